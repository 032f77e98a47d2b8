/*
 * Places cameras outside a car and feeds touch drags to the camera rig. The chase camera waits in
 * a coroutine for the player's car and binds to it. From then on Update works out the field of
 * view, the look point pos_ and the eased rotation, and LateUpdate places the camera from them,
 * closer in when something is in the way. The touch panel keeps the direction of one finger, and
 * the feeder passes it to the rig through an axis function that it installs at start and removes
 * when destroyed.
 */
#include "game/cameras/chase.h"

#include <cmath>

#include "engine/camerarig/rig_input.h"
#include "engine/core/world.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_registry.h"

namespace game {

// ------------------------------------------------------------------------------ chase

void SmoothFollow::Start() {
    StartCoroutine(StartRoutine());
}

// The car may appear long after the scene has started, so everything that depends on it is bound
// only after the second wait. A missing rig object or rig component is skipped, and the camera
// still follows.
engine::Coroutine SmoothFollow::StartRoutine() {
    cam_ = GetComponent<engine::Camera>();
    co_await engine::WaitForEndOfFrame{};
    auto& vehicles = engine::VehicleRegistry::Of(world());
    auto arrived = engine::WaitUntil{[&vehicles] { return vehicles.activePlayerVehicle(); }};
    co_await arrived;
    engine::CarController* car = vehicles.activePlayerVehicle();
    target = car->transform();
    if (engine::GameObject* gm = TargetGM.get()) {
        rig_ = gm->GetComponent<engine::FreeLook>();
        if (engine::FreeLook* r = rig_.get()) {
            r->lookAt = car->transform();
            r->follow = car->transform();
        }
    }
    carBody_ = car->GetComponent<engine::Rigidbody>();
    // Easing starts from the camera's present angles, so the view swings towards the car's heading
    // instead of jumping to it.
    wasRotation_ = transform()->eulerAngles();
}

void SmoothFollow::Update() {
    engine::Transform* t = target.get();
    engine::Rigidbody* body = carBody_.get();
    if (!t || !body) return;
    const float dt = world().deltaTime();
    const float v = body->velocity.magnitude();
    speed_ = v * kMph;
    if (engine::Camera* cam = cam_.get()) {
        const float k = engine::Mathf::Clamp01(dt * speedDamp);
        float fov = cam->fieldOfView;
        // The view widens by one degree for each 5 mph. At 20 m/s, about 44.7 mph, the default
        // minimum of 60 grows towards 68.9; the default cap of 74 is reached at 70 mph.
        fov += (minFov + std::fabs(speed_ / 5.0f) - fov) * k;
        cam->fieldOfView = engine::Mathf::Clamp(fov, minFov, maxFov);
    }
    pos_ = t->position() + t->rotation() * offset;
    // Overwrites the configured value every frame. The rate is 0 at rest, so the camera keeps its
    // angle around a standing car; 4 m/s gives 3 * 0.3 = 0.9, and from about 13.3 m/s it stays at
    // 3.
    rotationDamping = 3.0f * engine::Mathf::Clamp01(v * 3.0f / 40.0f);
    const engine::Vector3 carAngles = t->eulerAngles();
    // Turns the short way round. From 350 to 10 the remainder is -340, which becomes +20; from 10
    // to 350 it is 340, which becomes -20. Without the wrap the camera would swing nearly a full
    // circle whenever the car's heading passed north.
    auto ease = [dt](float angle, float to, float rate) {
        float d = std::fmod(to - angle, 360.0f);
        if (d < 0.0f) d += 360.0f;
        if (d > 180.0f) d -= 360.0f;
        return angle + d * engine::Mathf::Clamp01(rate * dt);
    };
    wasRotation_.y = ease(wasRotation_.y, carAngles.y, rotationDamping);
    // Pitch and roll follow at 0.4 of the yaw rate, which softens bumps and body lean in the view.
    wasRotation_.x = ease(wasRotation_.x, carAngles.x, 0.4f * rotationDamping);
    wasRotation_.z = ease(wasRotation_.z, carAngles.z, 0.4f * rotationDamping);
    currentRotation = engine::Quaternion::Euler(wasRotation_);
}

// Casts from a point one unit above the car towards the wanted place, so that the camera stops on
// the car's side of an obstacle. With a hit at 4 units it sits 3.9 along the way.
void SmoothFollow::LateUpdate() {
    engine::Transform* t = target.get();
    if (!t) return;
    const engine::Vector3 trailing = pos_ - currentRotation * engine::Vector3::forward() * distance;
    const engine::Vector3 wanted = trailing + engine::Vector3::up() * originHeight;
    const engine::Vector3 origin = t->position() + engine::Vector3::up();
    const engine::Vector3 way = wanted - origin;
    const float length = way.magnitude();
    engine::Vector3 at = wanted;
    if (length > 0.0f) {
        engine::Camera* cam = cam_.get();
        // The sphere grows with the near clip plane, which keeps some room between the camera and
        // a surface beside its path. The 0.3 stands in when the object has no camera.
        const float radius = 1.5f * (cam ? cam->nearClipPlane : 0.3f);
        engine::RaycastHit hit;
        if (engine::Physics::SphereCast(world(), origin, radius, way / length, hit, length,
                                        maskObstacles))
            // A wall closer than the margin holds the camera at the origin, never behind it.
            at = origin + way / length * std::fmax(hit.distance - 0.1f, 0.0f);
    }
    transform()->set_position(at);
    transform()->LookAt(pos_, engine::Vector3::up());
}

// ------------------------------------------------------------------------------ simple

void SimpleCamera::Start() {
    engine::Transform* t = target.get();
    if (!t) return;
    // The offset is stored in the target's frame, so the camera swings round with the target as it
    // turns. Without a target at this point started_ stays false, and one assigned later is not
    // followed.
    offset_ = t->InverseTransformPoint(transform()->position());
    started_ = true;
}

void SimpleCamera::Update() {
    engine::Transform* t = target.get();
    if (!t || !started_) return;
    // One share serves position and rotation: at speed 4 a frame of 0.02 s closes 0.08 of each
    // gap.
    const float k = engine::Mathf::Clamp01(speed * world().deltaTime());
    engine::Vector3 p = transform()->position();
    p += (t->TransformPoint(offset_) - p) * k;
    transform()->set_position(p);
    const engine::Vector3 look = t->position() - p;
    // With the camera practically on the target there is no direction to look in, so the rotation
    // is kept.
    if (look.sqrMagnitude() < 1e-10f) return;
    const engine::Quaternion wanted = engine::Quaternion::LookRotation(look);
    transform()->set_rotation(engine::Quaternion::Lerp(transform()->rotation(), wanted, k));
}

// ------------------------------------------------------------------------------ wall camera

void MyForCamera::Start() {
    if (engine::GameObject* player = world().FindWithTag("Player")) target = player->transform();
}

// The ray ends at the camera's present position, so a hit can only bring the camera nearer to the
// player.
void MyForCamera::Update() {
    engine::Transform* t = target.get();
    if (!t) return;
    const engine::Vector3 from = t->position();
    const engine::Vector3 way = transform()->position() - from;
    const float length = way.magnitude();
    engine::RaycastHit hit;
    // Without an obstacle on the way the camera stays where it is.
    if (length > 0.0f &&
        engine::Physics::Raycast(world(), from, way / length, hit, length, maskObstacles))
        transform()->set_position(hit.point);
    transform()->LookAt(t, engine::Vector3::up());
}

// ------------------------------------------------------------------------------ touch look

void UITouchPanel::OnPointerDown(const engine::PointerEventData& data) {
    if (_isPlayerTouchingPanel && data.pointerId != _touchID) return;  // a second finger
    OnDrag(data);
    // The finger that went down here, not the last touch on the screen: with one thumb
    // steering and one looking, the look must follow its own finger.
    _touchID = data.pointerId;
    _isPlayerTouchingPanel = true;
}

void UITouchPanel::OnDrag(const engine::PointerEventData& data) {
    if (_isPlayerTouchingPanel && data.pointerId != _touchID) return;
    // Only the direction is kept, so a slow and a fast drag give the same output. The sign is
    // reversed: a drag along +x gives -1 in x.
    _playerTouchVectorOutput = -data.delta.normalized();
}

void UITouchPanel::OnPointerUp(const engine::PointerEventData& data) {
    // Another finger lifting must not end the look of the one that owns the panel.
    if (_isPlayerTouchingPanel && data.pointerId != _touchID) return;
    _isPlayerTouchingPanel = false;
    _playerTouchVectorOutput = engine::Vector2::zero();
}

// A finger held still may send no further drag, which would leave the last direction turning the
// view. Any phase other than Moved therefore clears the output for the owning finger.
void UITouchPanel::FixedUpdate() {
    const auto& touches = engine::Input::Of(world()).touches();
    for (const engine::Touch& touch : touches) {
        _myTouch = touch;
        if (_isPlayerTouchingPanel && touch.fingerId == _touchID &&
            touch.phase != engine::TouchPhase::Moved)
            _playerTouchVectorOutput = engine::Vector2::zero();
    }
}

// The sensitivities are divisors: a larger value turns more slowly, and zero must not be used. At
// 3 a full direction of 1 gives about 0.33. Without a panel the two look axes read 0, while other
// names go to the normal input.
float TouchLookInputFeeder::GetInputAxis(const std::string& axisName) {
    UITouchPanel* panel = _touchInput.get();
    _lookInput = panel ? panel->PlayerJoystickOutputVector() : engine::Vector2::zero();
    if (axisName == kLookX) return _lookInput.x / _touchSpeedSensitivityX;
    if (axisName == kLookY) return _lookInput.y / _touchSpeedSensitivityY;
    return engine::Input::Of(world()).GetAxis(axisName);
}

void TouchLookInputFeeder::Start() {
    engine::World& w = world();
    engine::Ref<TouchLookInputFeeder> self(this);
    // Held weakly: once the feeder is gone the rig reads the plain input axes again.
    engine::RigInput::SetInputAxisFunction(w, [self, &w](const std::string& name) {
        if (TouchLookInputFeeder* f = self.get()) return f->GetInputAxis(name);
        return engine::Input::Of(w).GetAxis(name);
    });
    installed_ = true;
}

void TouchLookInputFeeder::OnDestroy() {
    // A feeder destroyed before its Start has installed nothing, so it leaves the present axis
    // function alone.
    if (installed_) engine::RigInput::ResetInputAxisFunction(world());
}

}  // namespace game
