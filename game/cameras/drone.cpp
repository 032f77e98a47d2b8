/*
 * Flies the drone camera and switches the interface between driving and drone mode.
 * DroneController reads the axes in Update, keeps the resulting direction, and turns it into force
 * on the body in FixedUpdate. SliderNew moves its value while held and reports each step through
 * onValueChanged, and CarUiManager has handlers that pass such values on to the drone. Whether
 * drone mode is on is read from the drone object's active flag, while the other toggles are kept
 * as flags in CarUiManager. References may be unset, so they are tested before use.
 */
#include "game/cameras/drone.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/input/virtual_input.h"
#include "engine/physics/physics.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_registry.h"
#include "game/cameras/shown.h"

namespace game {

using cameras::Show;

// ------------------------------------------------------------------------------ drone

void DroneController::Start() {
    // Without gravity the body stays at its height when no force acts, the drag brings it to rest
    // once the stick is released, and the frozen rotation keeps collisions from tipping it.
    // Looking around turns rotTarget, not the body.
    engine::Rigidbody* b = body.get();
    if (!b) return;
    b->constraints = engine::RigidbodyConstraints::FreezeRotation;
    b->useGravity = false;
    b->mass = 0.1f;
    b->drag = 10.0f;
}

void DroneController::ChangeRotation(float x) {
    if (engine::VirtualCamera* v = virtualCamera.get()) v->lens.roll = x;
}

void DroneController::ChangeFOV(float fov) {
    if (engine::VirtualCamera* v = virtualCamera.get()) v->lens.fieldOfView = fov;
}

// The look angles grow with the frame time, so the turning speed does not depend on the frame
// rate: at sensitivity 5 a full axis of 1 held for 0.1 s adds 0.5 degrees.
void DroneController::Update() {
    const auto& input = engine::VirtualInput::Of(world());
    const float dt = world().deltaTime();
    rotX += input.GetAxis("WW") * sensitivity * dt;
    rotY -= input.GetAxis("SS") * sensitivity * dt;
    if (engine::Transform* pivot = rotTarget.get())
        pivot->set_localRotation(engine::Quaternion::Euler(rotY, rotX, 0.0f));
    const engine::Vector3 stick{input.GetAxis("Horizontal"), 0.0f, input.GetAxis("Vertical")};
    // The stick is turned by the camera's full rotation, pitch included, so pushing forward while
    // looking down also descends. Without a camera the stick acts along the world axes.
    engine::Camera* cam = mainCamera.get();
    direction = cam ? cam->transform()->rotation() * stick : stick;
}

void DroneController::FixedUpdate() {
    engine::Rigidbody* b = body.get();
    if (!b) return;
    // kMinDirection also keeps the division away from a zero length. With the default speed 1.5
    // and acceleration 10 the force has a magnitude of 15, however far the stick is pushed.
    const float length = direction.magnitude();
    // Any deflection of the stick gives the full force.
    if (length > kMinDirection) b->AddForce(direction / length * speed * acceleration);
    engine::Vector3 v = b->velocity;
    // Each axis is limited on its own, so a diagonal flight can be faster than speed: 1.5 on all
    // three axes makes about 2.6 in total. The limit on y also bounds what ChangeHeight adds.
    auto limit = [this](float c) { return std::fabs(c) > speed ? (c >= 0 ? speed : -speed) : c; };
    v.x = limit(v.x);
    v.z = limit(v.z);
    v.y = limit(v.y);
    b->velocity = v;
}

void DroneController::TargetLook(engine::Transform* target) {
    engine::VirtualCamera* v = virtualCamera.get();
    if (!v) return;
    v->lookAt = target;
    v->aim.trackedObjectOffset = engine::Vector3::zero();
}

// The view's angles are read before lookAt changes, and the pivot is turned at once instead of in
// the next Update. lookTarget, which turns with the pivot, is then already in place when the
// camera switches to it, and later axis input continues from these angles.
void DroneController::ClearTarget() {
    engine::VirtualCamera* v = virtualCamera.get();
    if (!v) return;
    const engine::Vector3 e = v->transform()->localEulerAngles();
    rotX = e.y;
    rotY = e.x;
    if (engine::Transform* pivot = rotTarget.get())
        pivot->set_localRotation(engine::Quaternion::Euler(rotY, rotX, 0.0f));
    v->aim.trackedObjectOffset = engine::Vector3::zero();
    v->lookAt = lookTarget;
}

// Undoes position and rotation only. For an unrotated transform at (10, 0, 0) with scale 2, the
// world point (14, 0, 0) gives (4, 0, 0), not (2, 0, 0). A null transform returns the point
// unchanged.
engine::Vector3 DroneController::InverseTransformPointNoScale(const engine::Transform* t,
                                                              engine::Vector3 worldPoint) {
    if (!t) return worldPoint;
    return engine::Quaternion::Inverse(t->rotation()) * (worldPoint - t->position());
}

// Works as a toggle: with a point held, the call releases it without casting a ray. A ray that
// meets nothing within kPickDistance leaves PointFlag false and returns to the free look.
void DroneController::PointLook() {
    if (PointFlag) {
        PointFlag = false;
        ClearTarget();
        return;
    }
    engine::VirtualCamera* v = virtualCamera.get();
    if (!v) return;
    engine::RaycastHit hit;
    const engine::Transform* t = v->transform();
    if (engine::Physics::Raycast(world(), t->position(), t->forward(), hit, kPickDistance,
                                 engine::Physics::AllLayers,
                                 engine::QueryTriggerInteraction::Ignore) &&
        hit.collider) {
        // The offset is kept in the picked object's own frame, so it names the same spot on that
        // object after it moves or turns.
        engine::Transform* picked = hit.collider->transform();
        v->lookAt = picked;
        v->aim.trackedObjectOffset = InverseTransformPointNoScale(picked, hit.point);
        PointFlag = true;
    } else {
        ClearTarget();
    }
}

// ------------------------------------------------------------------------------ slider

void SliderNew::StartDrag() {
    _startSlider = true;
}

// Springs the slider back to its rest position. With endRevert the value returns to startValue
// without invoking onValueChanged; otherwise it stays where the drag left it.
void SliderNew::StopSlider() {
    if (engine::Slider* s = slider.get()) s->set_value(0.0f);
    _startSlider = false;
    if (endRevert) value = startValue;
}

// Moves value a share of the remaining way to one limit, so it slows down as it gets closer. With
// value 60, maxValue 80 and a deflection of 1, t is 0.02 and value becomes 60.4; a deflection of
// 50 or more reaches the limit in one step. At deflection 0 the value holds, but the event still
// fires while the slider is held.
void SliderNew::Step() {
    if (!_startSlider) return;
    engine::Slider* sl = slider.get();
    const float s = sl ? sl->value() : 0.0f;
    bool towardsMax = s > 0.0f;
    if (invert) towardsMax = !towardsMax;
    const float goal = towardsMax ? maxValue : minValue;
    const float t = std::fmin(std::fabs(s * kRate), 1.0f);
    value = engine::Mathf::Clamp(value + (goal - value) * t, minValue, maxValue);
    onValueChanged.Invoke();
}

// Step runs from either Update or FixedUpdate, never both. It is not scaled by the frame time, so
// usePhysicsStep decides whether the speed follows the frame rate or the fixed step.
void SliderNew::Update() {
    if (!usePhysicsStep) Step();
}

void SliderNew::FixedUpdate() {
    if (usePhysicsStep) Step();
}

// ------------------------------------------------------------------------------ panel

namespace {

// Held per World and filled by Awake; if a second panel wakes in the same World, it replaces the
// first.
struct DroneStatics {
    engine::Ref<CarUiManager> instance;
};

}  // namespace

CarUiManager* CarUiManager::Instance(engine::World& world) {
    return world.Get<DroneStatics>().instance.get();
}

CarUiManager* CarUiManager::Instance() {
    engine::World* w = engine::World::Current();
    return w ? Instance(*w) : nullptr;
}

void CarUiManager::Awake() {
    world().Get<DroneStatics>().instance = this;
}

bool CarUiManager::Status() const {
    DroneController* d = MyDrone.get();
    return d && d->gameObject()->activeSelf();
}

void CarUiManager::SetIcon(const engine::Ref<engine::Image>& image, bool on) {
    if (engine::Image* i = image.get()) i->sprite = on ? activeDroneImage : inactiveDroneImage;
}

void CarUiManager::SetAlpha(const std::vector<engine::Ref<engine::CanvasGroup>>& groups,
                            float alpha) {
    for (const auto& g : groups)
        if (engine::CanvasGroup* group = g.get()) group->set_alpha(alpha);
}

void CarUiManager::ShowSliders(bool shown) {
    if (SliderNew* s = heightSliderNew.get()) s->gameObject()->SetActive(shown);
    if (SliderNew* s = fovSliderNew.get()) s->gameObject()->SetActive(shown);
}

// Hiding needs no car, launching does. The drone is placed and turned like the car before it is
// activated, so it is never active at its old place: a car at height 1 launches it at height 3.
bool CarUiManager::StatusDrone(bool status) {
    DroneController* d = MyDrone.get();
    if (!d) return false;
    if (!status) {
        d->gameObject()->SetActive(false);
        return true;
    }
    engine::CarController* car = engine::VehicleRegistry::Of(world()).activePlayerVehicle();
    if (!car) return false;
    engine::Transform* t = d->transform();
    t->set_rotation(car->transform()->rotation());
    t->set_position(car->transform()->position() + engine::Vector3{0.0f, kLaunchHeight, 0.0f});
    d->gameObject()->SetActive(true);
    return true;
}

void CarUiManager::Drone() {
    // Read before StatusDrone changes the active flag that Status() reports; the branches below
    // need the old state.
    const bool was = Status();
    // Without a car to launch from, drone mode stays off and the interface as it is.
    if (!StatusDrone(!was)) return;
    if (was) {
        // Also clears _hided, so panels hidden during the flight are visible again at the next
        // launch.
        ShowCanvas();
        Show(MainControllButtonsl, true);
        Show(panelDrone, false);
        Show(TchPad, false);
        SetAlpha(Knopki, 1.0f);
    } else {
        Show(MainControllButtonsl, false);
        Show(panelDrone, true);
        Show(TchPad, true);
        Show(droneJoystick, true);
        ShowSliders(true);
        // Each flight starts with the stick flying the drone, so the flag and icon of the car
        // input are reset to match the controls shown above.
        SetIcon(carInputImage, false);
        _statusCarInput = false;
        SetAlpha(Knopki, 0.0f);
    }
}

void CarUiManager::ChangeRotation(float angle) {
    if (DroneController* d = MyDrone.get()) d->ChangeRotation(angle);
}

void CarUiManager::ChangeFov(SliderNew* slider) {
    if (DroneController* d = MyDrone.get(); d && slider) d->ChangeFOV(slider->value);
}

void CarUiManager::ChangeSpeed(float speed) {
    if (DroneController* d = MyDrone.get()) d->speed = speed;
}

void CarUiManager::ChangeSpeedSamDrone(engine::Slider* slider) {
    if (DroneController* d = MyDrone.get(); d && slider) d->speed = slider->value();
}

void CarUiManager::ChangeSens(float sens) {
    if (DroneController* d = MyDrone.get()) d->sensitivity = sens;
}

// VelocityChange ignores the mass: a slider value of 1 adds 1 unit per second along the drone's up
// axis on each call.
void CarUiManager::ChangeHeight(SliderNew* slider) {
    DroneController* d = MyDrone.get();
    engine::Rigidbody* b = d ? d->body.get() : nullptr;
    if (!b || !slider) return;
    b->AddForce(d->transform()->up() * slider->value, engine::ForceMode::VelocityChange);
}

void CarUiManager::LookTarget() {
    DroneController* d = MyDrone.get();
    if (!d) return;
    if (_statusTarget) {
        _statusTarget = false;
        d->ClearTarget();
        SetIcon(lookCarImage, false);
        return;
    }
    engine::CarController* car = engine::VehicleRegistry::Of(world()).activePlayerVehicle();
    if (!car) return;  // nothing to look at: the look and its icon stay as they are
    _statusTarget = true;
    SetIcon(lookCarImage, true);
    d->TargetLook(car->transform());
    // Must follow TargetLook, which sets the offset to zero. It aims one unit above the car's
    // origin.
    if (engine::VirtualCamera* v = d->virtualCamera.get())
        v->aim.trackedObjectOffset = {0.0f, 1.0f, 0.0f};
}

void CarUiManager::LookPoint() {
    const bool was = _statusTarget;
    _statusTarget = !was;
    if (!was) {
        SetIcon(lookCarPointImage, true);
        return;
    }
    if (DroneController* d = MyDrone.get()) d->ClearTarget();
    SetIcon(lookCarPointImage, false);
}

// Swaps the drone's stick and sliders for the driving buttons and back while the drone stays
// active, so the car can be driven under the drone's view.
void CarUiManager::OnCarInput() {
    _statusCarInput = !_statusCarInput;
    Show(droneJoystick, !_statusCarInput);
    ShowSliders(!_statusCarInput);
    Show(MainControllButtonsl, _statusCarInput);
    SetIcon(carInputImage, _statusCarInput);
}

// Switches the camera noise, not the flying speed: both gains become kShakeGain or 0, and the
// drone's speed field is left alone.
void CarUiManager::ChangeSpeedDrone() {
    _statusSpeedDrone = !_statusSpeedDrone;
    const float gain = _statusSpeedDrone ? kShakeGain : 0.0f;
    if (DroneController* d = MyDrone.get())
        if (engine::VirtualCamera* v = d->virtualCamera.get()) {
            v->noise.amplitudeGain = gain;
            v->noise.frequencyGain = gain;
        }
    SetIcon(droneSpeedImage, _statusSpeedDrone);
}

void CarUiManager::ResetSliderValue() {
    if (engine::Slider* s = rotSlider.get()) s->set_value(0.0f);
    if (engine::Slider* s = ChangeSliderSpeed.get()) s->set_value(1.0f);
    if (engine::Slider* s = fovSlider.get()) s->set_value(60.0f);
    if (engine::Slider* s = speedSlider.get()) s->set_value(5.0f);
    if (engine::Slider* s = sensSlider.get()) s->set_value(6.0f);
    // value is a plain field, so assigning it tells nobody; UpdateValue invokes the event that
    // passes the new value on.
    if (SliderNew* s = fovSliderNew.get()) {
        s->value = 60.0f;
        s->UpdateValue();
    }
}

// Acts as a toggle: a second call brings the panels back.
void CarUiManager::HideCanvas() {
    if (_hided) {
        ShowCanvas();
        return;
    }
    SetAlpha(offPanelsDrone, 0.0f);
    _hided = true;
}

void CarUiManager::ShowCanvas() {
    SetAlpha(offPanelsDrone, 1.0f);
    _hided = false;
}

}  // namespace game
