/*
 * Turns look drags and the car's slide into a view angle for a rig that rides on a mount inside
 * the car. Input adds to raw orbit angles, Update smooths them, and LateUpdate settles whether the
 * player or the slide owns the yaw before it writes the rotation. Both owners write orbitX_, and
 * changedRotation_ tells whose it is. Smoothing comes first, so a yaw set in LateUpdate shows one
 * frame later. The mount ties its joint to the car's body on waking, and a marker records the
 * local player's car.
 */
#include "game/cameras/car_fps_camera.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "net/bridge/network_view.h"

namespace game {

// ------------------------------------------------------------------------------ target

float CarFPSCamera::CameraTarget::Speed() const {
    engine::CarController* v = playerVehicle.get();
    return v ? v->speed : 0.0f;
}

// In the result z is forward and x sideways, however the car is turned. A controller that holds no
// body falls back to the one on its object, and without either the velocity is zero.
engine::Vector3 CarFPSCamera::CameraTarget::Velocity() const {
    engine::CarController* v = playerVehicle.get();
    if (!v) return engine::Vector3::zero();
    engine::Rigidbody* body = v->rigid.get();
    if (!body) body = v->GetComponent<engine::Rigidbody>();
    if (!body) return engine::Vector3::zero();
    return v->transform()->InverseTransformDirection(body->velocity);
}

CarFPSAdditional* CarFPSCamera::CameraTarget::HoodCamera() {
    engine::CarController* v = playerVehicle.get();
    if (!v) return nullptr;
    // The flag is set even when the search finds nothing, so a car without a mount is searched
    // only once per CameraTarget.
    if (!looked_) {
        hood_ = v->GetComponentInChildren<CarFPSAdditional>(true);
        looked_ = true;
    }
    return hood_.get();
}

// ------------------------------------------------------------------------------ rig

void CarFPSCamera::Awake() {
    cameraTarget.playerVehicle = GetComponentInParent<engine::CarController>(true);
    actualCamera = GetComponentInChildren<engine::Camera>(true);
    // A pivot assigned beforehand is kept as it is. Otherwise a child named "Pivot" is found or
    // made and centred on the rig, and the camera goes under it with its world pose kept.
    if (pivot) return;
    engine::Transform* p = transform()->Find("Pivot");
    if (!p) p = world().CreateObject("Pivot")->transform();
    p->SetParent(transform(), true);
    p->set_localPosition(engine::Vector3::zero());
    p->set_localRotation(engine::Quaternion::identity());
    pivot = p->gameObject();
    if (engine::Camera* cam = actualCamera.get()) cam->transform()->SetParent(p, true);
}

// Only the raw angles are zeroed; the smoothed ones keep their values and Update eases them
// towards the new look.
void CarFPSCamera::ResetView() {
    if (engine::Camera* cam = actualCamera.get()) {
        cam->transform()->set_localPosition(engine::Vector3::zero());
        cam->transform()->set_localRotation(engine::Quaternion::identity());
        cam->orthographic = false;
    }
    if (engine::GameObject* p = pivot.get()) {
        p->transform()->set_localPosition(engine::Vector3::zero());
        p->transform()->set_localRotation(engine::Quaternion::identity());
    }
    orbitX_ = 0.0f;
    orbitY_ = 0.0f;
    orbitResetTimer = 0.0f;
}

void CarFPSCamera::OnEnable() {
    ResetView();
}

void CarFPSCamera::SetTarget(engine::CarController* vehicle) {
    if (!vehicle) return;
    // Built aside, so that a car without a mount leaves the present target and parent untouched.
    CameraTarget target;
    target.playerVehicle = vehicle;
    CarFPSAdditional* mount = target.HoodCamera();
    if (!mount) {
        world().log().Warning("Hood camera: the car " + vehicle->gameObject()->name() +
                              " has no hood camera mount");
        return;
    }
    cameraTarget = target;
    ResetView();
    transform()->SetParent(mount->transform(), false);
    transform()->set_localPosition(engine::Vector3::zero());
    transform()->set_localRotation(engine::Quaternion::identity());
    mount->FixShake();
}

// The rig keeps its world pose. The fresh CameraTarget also drops the remembered mount, and
// without a vehicle Update and LateUpdate return at once.
void CarFPSCamera::RemoveTarget() {
    transform()->SetParent(nullptr, true);
    cameraTarget = CameraTarget{};
}

// At orbitXSpeed 100 a drag of 50 pixels adds 50 * 100 / 1000 = 5 degrees. Clearing the timer does
// not end the look: IdleCheck sees the changed angle and restarts the wait before it tests for the
// reset.
void CarFPSCamera::OnDrag(const engine::PointerEventData& data) {
    orbitX_ += data.delta.x * orbitXSpeed / 1000.0f;
    orbitY_ -= data.delta.y * orbitYSpeed / 1000.0f;
    orbitResetTimer = 0.0f;
    changedRotation_ = true;
}

// Has a hundred times the gain of the pointer version: 0.5 at speed 100 adds 5 degrees.
void CarFPSCamera::OnDrag(float x, float y) {
    orbitX_ += x * orbitXSpeed / 10.0f;
    orbitY_ -= y * orbitYSpeed / 10.0f;
    orbitResetTimer = 0.0f;
    changedRotation_ = true;
}

// Calls add up until an Update with a vehicle applies and clears them.
void CarFPSCamera::MoveCamera(float x, float y) {
    xOrbit += x;
    yOrbit += y;
}

void CarFPSCamera::Update() {
    if (!cameraTarget.playerVehicle) return;
    orbitX_ += xOrbit;
    orbitY_ -= yOrbit;
    if (xOrbit != 0.0f && yOrbit != 0.0f) changedRotation_ = true;
    // The limit acts on the raw angle, so dragging past the stop builds up no surplus that would
    // have to be dragged back.
    orbitY_ = engine::Mathf::Clamp(orbitY_, minOrbitY, maxOrbitY);
    // The share of the gap closed this frame: at orbitSmooth 40 a frame of 0.01 s closes 0.4 of
    // it. From 0.025 s on the clamp gives 1, so a slow frame cannot overshoot.
    const float t = engine::Mathf::Clamp01(world().deltaTime() * orbitSmooth);
    orbitX_Smoothed += (orbitX_ - orbitX_Smoothed) * t;
    orbitY_Smoothed += (orbitY_ - orbitY_Smoothed) * t;
    xOrbit = 0.0f;
    yOrbit = 0.0f;
}

// A change in either angle leaves the timer at 2 s less dt. A sideways change sets the full 2 and
// the vertical test then takes dt off; a vertical change sets the reduced value directly.
void CarFPSCamera::IdleCheck(float dt) {
    if (orbitX_ != oldOrbitX) {
        oldOrbitX = orbitX_;
        orbitResetTimer = kResetSeconds;
    }
    if (orbitY_ != oldOrbitY) {
        oldOrbitY = orbitY_;
        orbitResetTimer = kResetSeconds - dt;
    } else if (orbitResetTimer > 0.0f) {
        orbitResetTimer -= dt;
    }
    // Below kResetSpeed the look stays however long it rests. Clearing changedRotation_ lets
    // DriftFollow, called right after this, take the yaw in the same frame.
    if (cameraTarget.Speed() >= kResetSpeed && orbitResetTimer <= 0.0f) {
        orbitX_ = 0.0f;
        orbitY_ = 0.0f;
        changedRotation_ = false;
    }
}

// While the player's look holds, driftAngle_ is frozen, and the follow later resumes from that
// angle.
void CarFPSCamera::DriftFollow(float dt) {
    if (changedRotation_) return;
    const engine::Vector3 v = cameraTarget.Velocity();
    float target = 0.0f;
    // Reversing, near standstill or below minSpeedForWork the target stays 0, which eases the view
    // back to straight ahead.
    if (v.z > 0.0f && v.x * v.x + v.y * v.y + v.z * v.z > 0.2f &&
        cameraTarget.Speed() >= minSpeedForWork) {
        const float flat = v.z * v.z + v.x * v.x;
        float angle = 0.0f;
        // A nearly vertical velocity has no horizontal part to divide by and keeps 0. Otherwise x
        // = 3, z = 4 gives acos(4 / 5), about 36.9 degrees; x = -4, z = 3 gives -53.1, which the
        // default left limit cuts to -40.
        if (flat >= 1e-30f)
            angle = std::acos(engine::Mathf::Clamp(v.z / std::sqrt(flat), -1.0f, 1.0f)) *
                    engine::Mathf::Rad2Deg;
        target = v.x < 0.0f ? -angle : angle;
    }
    target = engine::Mathf::Clamp(target, maxLeftRotation, maxRightRotation);
    const float smooth =
        std::fabs(driftAngle_) > std::fabs(target) ? rotationSpeedBack : rotationSpeed;
    driftAngle_ = engine::Mathf::SmoothDamp(driftAngle_, target, driftAngleVelocity, smooth,
                                            kDriftMaxSpeed, dt);
    orbitX_ = driftAngle_;
}

void CarFPSCamera::LateUpdate() {
    engine::CarController* v = cameraTarget.playerVehicle.get();
    if (!v || !v->gameObject()->activeInHierarchy() || world().timeScale() <= 0.0f) return;
    const float dt = world().deltaTime();
    const engine::Quaternion car = v->transform()->rotation();
    if (useOrbitInHoodCameraMode) {
        IdleCheck(dt);
        DriftFollow(dt);
        // This sets the world rotation: the mount supplies the rig's position, but its own tilt on
        // the joint is replaced. The car's rotation stands first in the product so that the look
        // turns about the car's axes.
        transform()->set_rotation(car *
                                  engine::Quaternion::Euler(orbitY_Smoothed, orbitX_Smoothed, 0));
    } else {
        transform()->set_rotation(car);
    }
}

// ------------------------------------------------------------------------------ mount

void CarFPSAdditional::Awake() {
    auto* joint = GetComponent<engine::ConfigurableJoint>();
    if (!joint || joint->connectedBody) return;
    if (auto* car = GetComponentInParent<engine::CarController>(true)) {
        engine::Rigidbody* body = car->rigid.get();
        if (!body) body = car->GetComponent<engine::Rigidbody>();
        joint->connectedBody = body;
        return;
    }
    world().log().Error("Hood camera of the " + transform()->root()->gameObject()->name() +
                        " has configurable joint with no connected body! Disabling rigid and "
                        "joint of the camera.");
    // The joint works on the rigid body of this same object, so it is destroyed first.
    world().Destroy(joint);
    if (auto* body = GetComponent<engine::Rigidbody>()) world().Destroy(body);
}

void CarFPSAdditional::FixShake() {
    if (!GetComponent<engine::Rigidbody>() || !gameObject()->activeInHierarchy()) return;
    StartCoroutine(FixShakeRoutine());
}

engine::Coroutine CarFPSAdditional::FixShakeRoutine() {
    co_await engine::WaitForFixedUpdate{};
    // The body is looked up again after each wait, as it may have been destroyed in between.
    if (auto* body = GetComponent<engine::Rigidbody>())
        body->interpolation = engine::RigidbodyInterpolation::None;
    co_await engine::WaitForFixedUpdate{};
    if (auto* body = GetComponent<engine::Rigidbody>())
        body->interpolation = engine::RigidbodyInterpolation::Interpolate;
}

// ------------------------------------------------------------------------------ marker

namespace {

// Held per World, so one world's marker is not seen from another.
struct FpsMarkerStatics {
    engine::Ref<fpsCameraLogic> instance;
};

}  // namespace

fpsCameraLogic* fpsCameraLogic::Instance(engine::World& world) {
    return world.Get<FpsMarkerStatics>().instance.get();
}

void fpsCameraLogic::Start() {
    engine::CarController* car = GetComponentInParent<engine::CarController>(true);
    if (!car) return;
    auto* view = car->GetComponent<net::NetworkView>();
    // A car without a network view does not register, and a later match replaces an earlier one.
    if (view && view->IsMine()) world().Get<FpsMarkerStatics>().instance = this;
}

}  // namespace game
