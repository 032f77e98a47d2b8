#pragma once
// Exact ray and sphere casts against the scene's primitive shapes, in the shape's own frame.
// Bullet's broadphase picks the candidates; these do the narrow phase, because Bullet's
// GJK-based ray cast drifts by tenths of a unit against large boxes (a ground plane of a few
// kilometres), which is too coarse for suspension rays and camera casts.
#include "engine/math/math.h"

namespace engine::shape_cast {

struct Hit {
    float t = 0.0f;  // distance along the (unit) direction
    Vector3 normal;  // surface normal at the hit, shape frame
    Vector3 point;   // contact point on the shape, shape frame
};

// `o` origin, `d` unit direction, `maxT` length; all in the shape's frame. A cast that starts
// inside the (inflated) shape finds nothing. `r` is the sphere radius, 0 for a ray.
bool Box(Vector3 o, Vector3 d, float maxT, Vector3 halfExtents, float r, Hit& hit);
bool Sphere(Vector3 o, Vector3 d, float maxT, float radius, float r, Hit& hit);
// Capsule along `axis` (0 x, 1 y, 2 z) with a cylinder of half length `halfLength`.
bool Capsule(Vector3 o, Vector3 d, float maxT, int axis, float halfLength, float radius, float r,
             Hit& hit);

}  // namespace engine::shape_cast
