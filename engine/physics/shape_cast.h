#pragma once
// Exact ray and sphere casts against the scene's primitive shapes, in the shape's own frame.
// Bullet's broadphase picks the candidates; these do the narrow phase, because Bullet's
// GJK-based ray cast drifts by tenths of a unit against large boxes (a ground plane of a few
// kilometres), which is too coarse for suspension rays and camera casts.
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/math/math.h"

namespace engine::shape_cast {

// Most shapes stand unturned (the ground), and their rotation's matrix is the unit one by
// value: ones on the diagonal, zeros of either sign elsewhere. Such a matrix gives a vector back
// to the bit when every coordinate is finite and none is -0: each coordinate of the product is
// 1 * v plus products of zeros with finite numbers, which is v when v is not zero and +0 when v
// is +0 (a sum of zeros that holds a +0 is +0).
inline bool KeptByUnit(Vector3 v) {
    auto bad = [](float f) {
        std::uint32_t u = std::bit_cast<std::uint32_t>(f);
        return static_cast<unsigned>((u & 0x7f800000u) == 0x7f800000u) |
               static_cast<unsigned>(u == 0x80000000u);
    };
    return (bad(v.x) | bad(v.y) | bad(v.z)) == 0;
}

// Whether Matrix3::Rotation(q) is the unit matrix by value: a rotation of no turn (zeros of
// either sign, a finite w) makes each diagonal entry 1 - (+0 + +0) and each other one a
// difference of zeros.
inline bool TurnsNothing(Quaternion q) {
    return q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && std::isfinite(q.w);
}

struct Hit {
    float t = 0.0f;  // distance along the (unit) direction
    Vector3 normal;  // surface normal at the hit, shape frame
    Vector3 point;   // contact point on the shape, shape frame
    // A box's face was met: the normal is that face's axis, exactly +-1 on one coordinate and +0
    // on the other two.
    bool face = false;
};

// `o` origin, `d` unit direction, `maxT` length; all in the shape's frame. A cast that starts
// inside the (inflated) shape finds nothing. `r` is the sphere radius, 0 for a ray.
bool Box(Vector3 o, Vector3 d, float maxT, Vector3 halfExtents, float r, Hit& hit);
bool Sphere(Vector3 o, Vector3 d, float maxT, float radius, float r, Hit& hit);
// Capsule along `axis` (0 x, 1 y, 2 z) with a cylinder of half length `halfLength`.
bool Capsule(Vector3 o, Vector3 d, float maxT, int axis, float halfLength, float radius, float r,
             Hit& hit);

}  // namespace engine::shape_cast
