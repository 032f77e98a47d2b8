#include "engine/vehicle/car_wheel_collider.h"

#include "engine/core/world.h"
#include "engine/vehicle/car_controller.h"

namespace engine {

WheelCollider* CarWheelCollider::wheelCollider() const {
    if (!gameObject()) return nullptr;
    return wheel_.Get(world(), [this] { return GetComponent<WheelCollider>(); });
}

float CarWheelCollider::steerAngle() const {
    WheelCollider* w = wheelCollider();
    return w ? w->steerAngle : 0.0f;
}

void CarWheelCollider::Awake() {
    if (!wheelCollider()) gameObject()->AddComponent<WheelCollider>();
    if (CarController* car = GetComponentInParent<CarController>(true)) Bind(car);
}

void CarWheelCollider::Bind(CarController* car) {
    car_ = car;
    if (!car) return;
    Vector3 local = car->transform()->InverseTransformPoint(transform()->position());
    side_ = local.x < 0.0f ? 1.0f : -1.0f;
}

void CarWheelCollider::SetSidewaysGrip(float factor) {
    if (WheelCollider* w = wheelCollider()) SetSidewaysGrip(*w, factor);
}

void CarWheelCollider::SetSidewaysGrip(WheelCollider& w, float factor) {
    if (baseSideStiffness_ < 0.0f) baseSideStiffness_ = w.sidewaysFriction.stiffness;
    w.sidewaysFriction.stiffness = baseSideStiffness_ * factor;
}

void CarWheelCollider::LateUpdate() {
    Transform* model = wheelModel.get();
    WheelCollider* w = wheelCollider();
    if (!model || !w) return;
    Vector3 p;
    Quaternion q;
    w->GetWorldPose(p, q);
    // Camber tilts the wheel about its rolling direction, mirrored between the two sides.
    const Transform* t = transform();
    Quaternion steer = t->rotation() * Quaternion::Euler(0.0f, w->steerAngle, 0.0f);
    Quaternion roll = Quaternion::Inverse(steer) * q;
    model->set_position(p);
    model->set_rotation(steer * Quaternion::Euler(0.0f, 0.0f, -camber * side_) * roll);
}

}  // namespace engine
