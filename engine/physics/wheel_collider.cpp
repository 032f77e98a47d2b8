#include "engine/physics/wheel_collider.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/world.h"

namespace engine {

WheelCollider::WheelCollider(const WheelCollider& o)
    : Collider(o),
      center(o.center),
      radius(o.radius),
      mass(o.mass),
      suspensionDistance(o.suspensionDistance),
      forceAppPointDistance(o.forceAppPointDistance),
      wheelDampingRate(o.wheelDampingRate),
      suspensionSpring(o.suspensionSpring),
      forwardFriction(o.forwardFriction),
      sidewaysFriction(o.sidewaysFriction),
      motorTorque(o.motorTorque),
      brakeTorque(o.brakeTorque),
      steerAngle(o.steerAngle) {}

Vector3 WheelCollider::suspensionOrigin() const {
    return transform()->TransformPoint(center);
}

namespace {

// The same tests the transforms make on the bits (see Transform::UpdatePose): a local rotation
// that is the identity, a parent rotation that the product with it gives back, and a scale that
// turns with the child (the same on every axis, neither zero nor NaN).
bool IsIdentity(Quaternion q) {
    constexpr Quaternion kIdentity = Quaternion::identity();
    return std::memcmp(&q, &kIdentity, sizeof q) == 0;
}

bool KeptByIdentityProduct(Quaternion p) {
    auto kept = [](float f) {
        const std::uint32_t u = std::bit_cast<std::uint32_t>(f);
        return (u & 0x7f800000u) != 0x7f800000u && u != 0x80000000u;
    };
    return kept(p.x) && kept(p.y) && kept(p.z) && kept(p.w);
}

bool Uniform(Vector3 s) {
    const std::uint32_t x = std::bit_cast<std::uint32_t>(s.x);
    const std::uint32_t y = std::bit_cast<std::uint32_t>(s.y);
    const std::uint32_t z = std::bit_cast<std::uint32_t>(s.z);
    return x == y && y == z && (x & 0x7fffffffu) - 1u < 0x7f800000u;
}

bool SameBits(Quaternion a, Quaternion b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

bool WheelCollider::FrameFromLocals(Frame& f, const Frame* like) const {
    // The parts from the wheel up to (not including) the root, each unturned in its parent.
    constexpr int kMaxDepth = 8;
    const Transform* chain[kMaxDepth];
    int n = 0;
    const Transform* root = transform();
    for (const Transform* up = root->parent(); up; up = up->parent()) {
        if (n == kMaxDepth || !IsIdentity(root->localRotation())) return false;
        chain[n++] = root;
        root = up;
    }
    // A root maps points with its quaternion, not with a matrix: its own path.
    if (n == 0) return false;
    const Quaternion q = root->localRotation();
    // Each part takes its parent's rotation as it is (and so the root's matrix).
    if (!KeptByIdentityProduct(q)) return false;
    // Each part's pose is its parent's map of its scaled local position plus the parent's
    // position; below an even scale the map is the rotation's matrix and the scales fold into
    // the child's. The sums are the transforms' own, in the same order.
    Vector3 position = root->localPosition();
    Vector3 scale = root->localScale();
    const bool shared = like && SameBits(like->rotation, q);
    const Matrix3 turn = shared ? like->turn : Matrix3::Rotation(q);
    for (int i = n - 1; i >= 0; --i) {
        if (!Uniform(scale)) return false;
        const Transform* part = chain[i];
        position = turn * Vector3::Scale(scale, part->localPosition()) + position;
        scale = part->localScale() * scale.x;
    }
    // suspensionOrigin(): the wheel's map of its scaled centre plus its position.
    f.origin = turn * Vector3::Scale(scale, center) + position;
    f.rotation = q;
    f.turn = turn;
    return true;
}

Bounds WheelCollider::bounds() const {
    Vector3 p;
    Quaternion q;
    GetWorldPose(p, q);
    float r = std::fabs(radius);
    Bounds b;
    b.center = p;
    b.extents = {r, r, r};
    return b;
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!st_.grounded) return false;
    hit = st_.hit;
    if (!st_.ground) hit.collider = nullptr;
    return true;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    const Transform* t = transform();
    Vector3 up = t->up();
    float travel = suspensionDistance > 0.0f ? suspensionDistance : 0.0f;
    float drop = st_.grounded ? travel - st_.compression : travel;
    if (drop < 0.0f) drop = 0.0f;
    position = suspensionOrigin() - up * drop;
    rotation = t->rotation() * Quaternion::Euler(0.0f, steerAngle, 0.0f) *
               Quaternion::Euler(st_.rollAngle, 0.0f, 0.0f);
}

}  // namespace engine
