#include "engine/vehicle/car_wheel_collider.h"

#include <cstring>

#include "engine/core/world.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/local_pose.h"

namespace engine {

WheelCollider* CarWheelCollider::FindWheelCollider() const {
    return GetComponent<WheelCollider>();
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

namespace {

bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

// Inlined into its one caller, which makes it on every frame.
[[gnu::always_inline]] inline bool CarWheelCollider::SameInputs(const ModelFrame& f,
                                                                const WheelCollider& w,
                                                                float scale) {
    if (!SameBits(f.scale, scale) || std::memcmp(&f.center, &w.center, sizeof f.center) != 0)
        return false;
    for (std::size_t i = 0; i < f.inputCount; ++i)
        if (!local_pose::LocalValues::Of(f.inputs[i].part).SameAs(f.inputs[i].values)) return false;
    return true;
}

bool CarWheelCollider::PoseModelLocally(Transform& model, WheelCollider& w) {
    // The pose above, worked out in the space of the nearest transform above both the wheel
    // and its model (the car's wheel frame): the turn and scale of everything above it cancel.
    namespace lp = local_pose;
    const Transform* t = transform();
    ModelFrame& f = frame_;
    if (f.stamp.Stale(world()) || f.model != &model) {
        f.found = lp::FindSharedParent(t, &model, f.chain);
        f.model = &model;
        f.filled = false;
        f.scaleKnown = false;
        f.stamp.Take(world());
    }
    if (!f.found) return false;
    // A world length is this many units of that space; a stretched space would need its
    // whole map, and then the world path above does it. Every scale write and every change of
    // parent moves the World's scale version, so the walk up to the root is made again only
    // then.
    if (!f.scaleKnown || f.scaleVersion != world().scaleVersion()) {
        f.worldScale = lp::UniformWorldScale(f.chain.up[f.chain.shared]);
        f.scaleVersion = world().scaleVersion();
        f.scaleKnown = true;
    }
    const float scale = f.worldScale;
    if (scale == 0.0f) return false;
    if (!f.filled || !SameInputs(f, w, scale)) Refresh(f, t, w, scale);
    // Steering, then camber about the rolling direction (mirrored between the two sides). A
    // turn by zero (the rear wheels' steering, a wheel without camber) would multiply by the
    // identity.
    const float tilt = -camber * side_;
    if (!f.steered || !SameBits(f.steer, w.steerAngle) || !SameBits(f.tilt, tilt)) {
        Quaternion q = f.turn;
        if (w.steerAngle != 0.0f) q = q * Quaternion::Euler(0.0f, w.steerAngle, 0.0f);
        if (tilt != 0.0f) q = q * Quaternion::Euler(0.0f, 0.0f, tilt);
        f.steered = true;
        f.steer = w.steerAngle;
        f.tilt = tilt;
        f.steeredTurn = q;
    }

    const WheelCollider::State& st = w.state();
    const float travel = w.suspensionDistance > 0.0f ? w.suspensionDistance : 0.0f;
    float drop = st.grounded ? travel - st.compression : travel;
    if (drop < 0.0f) drop = 0.0f;
    // The roll comes last: a turn about the wheel's own x axis, multiplied without the terms
    // that the turn's zero components cancel (the full product's value, up to the sign of a
    // zero).
    Quaternion q = f.steeredTurn;
    if (st.rollAngle != 0.0f) q = lp::TurnAboutX(q, st.rollAngle * Mathf::Deg2Rad * 0.5f);
    model.set_localPosition(f.at - f.dropWay * drop);
    model.set_localRotation(q);
    return true;
}

void CarWheelCollider::Refresh(ModelFrame& f, const Transform* t, const WheelCollider& w,
                               float scale) {
    namespace lp = local_pose;
    f.filled = true;
    f.steered = false;
    f.scale = scale;
    f.center = w.center;
    std::size_t n = 0;
    auto keep = [&f, &n](const Transform* part) {
        f.inputs[n++] = {part, lp::LocalValues::Of(part)};
    };
    keep(t);
    for (std::size_t i = 0; i < f.chain.shared; ++i)
        keep(f.chain.up[i]);
    const std::size_t firstDown = n;
    for (std::size_t i = 0; i < f.chain.downCount; ++i)
        keep(f.chain.down[i]);
    f.inputCount = n;

    // The suspended centre and the wheel's turn, as the wheel gives its world pose.
    Vector3 p = lp::IntoParentSpace(t, w.center);
    Quaternion turn = t->localRotation();
    for (std::size_t i = 0; i < f.chain.shared; ++i) {
        p = lp::IntoParentSpace(f.chain.up[i], p);
        turn = f.chain.up[i]->localRotation() * turn;
    }
    const Vector3 dropWay = (turn * Vector3::up()) / scale;
    // Down to the model's parent, in one map.
    lp::Affine down;
    for (std::size_t i = f.chain.downCount; i-- > 0;) {
        const lp::LocalValues& v = f.inputs[firstDown + i].values;
        down = lp::Affine::IntoOwn(v).After(down);
        turn = Quaternion::Inverse(v.rotation) * turn;
    }
    f.at = down(p);
    f.dropWay = down.linear * dropWay;
    f.turn = turn;
}

}  // namespace engine
