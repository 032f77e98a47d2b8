#include "engine/vehicle/car_wheel_collider.h"

#include "engine/core/world.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/local_pose.h"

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
    if (PoseModelLocally(*model, *w)) return;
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

bool CarWheelCollider::PoseModelLocally(Transform& model, WheelCollider& w) const {
    // The pose above, worked out in the space of the nearest transform above both the wheel
    // and its model (the car's wheel frame): the turn and scale of everything above it cancel.
    namespace lp = local_pose;
    const Transform* t = transform();
    lp::SharedParent chain;
    if (!lp::FindSharedParent(t, &model, chain)) return false;
    const Transform* space = chain.up[chain.shared];
    // A world length is this many units of that space; a stretched space would need its
    // whole map, and then the world path above does it.
    const float scale = lp::UniformWorldScale(space);
    if (scale == 0.0f) return false;

    // The suspended centre and the wheel's turn, as the wheel gives its world pose.
    Vector3 p = lp::IntoParentSpace(t, w.center);
    Quaternion turn = t->localRotation();
    for (std::size_t i = 0; i < chain.shared; ++i) {
        p = lp::IntoParentSpace(chain.up[i], p);
        turn = chain.up[i]->localRotation() * turn;
    }
    const WheelCollider::State& st = w.state();
    const float travel = w.suspensionDistance > 0.0f ? w.suspensionDistance : 0.0f;
    float drop = st.grounded ? travel - st.compression : travel;
    if (drop < 0.0f) drop = 0.0f;
    p = p - (turn * Vector3::up()) * (drop / scale);
    // Steering, then camber about the rolling direction (mirrored between the two sides),
    // then the roll. A turn by zero (the rear wheels' steering, a wheel without camber) would
    // multiply by the identity.
    Quaternion q = turn;
    if (w.steerAngle != 0.0f) q = q * Quaternion::Euler(0.0f, w.steerAngle, 0.0f);
    if (const float tilt = -camber * side_; tilt != 0.0f)
        q = q * Quaternion::Euler(0.0f, 0.0f, tilt);
    if (st.rollAngle != 0.0f) q = q * Quaternion::Euler(st.rollAngle, 0.0f, 0.0f);
    for (std::size_t i = chain.downCount; i-- > 0;) {
        p = lp::IntoOwnSpace(chain.down[i], p);
        q = Quaternion::Inverse(chain.down[i]->localRotation()) * q;
    }
    model.set_localPosition(p);
    model.set_localRotation(q);
    return true;
}

}  // namespace engine
