#include "engine/physics/wheel_collider.h"

#include <cmath>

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
