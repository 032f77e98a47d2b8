/*
 * Turns touch, wheel and tilt input into steer, throttle, brake and handbrake values. The setters
 * only store the latest state, cleaned to its range, and Update converts it once a frame and
 * overwrites VehicleInput. The control mode lives in the World's VehicleSettings while the
 * throttle mode is kept per component. Start loads both from the preferences before it shows the
 * matching groups.
 */
#include "engine/vehicle/mobile_controls.h"

#include <cmath>
#include <string>

#include "engine/core/prefs.h"
#include "engine/core/world.h"

namespace engine {

namespace {

// Turns NaN and both infinities into 0, so an infinite reading centres the control instead of
// pinning it at a limit.
float Finite(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

void Show(const Ref<GameObject>& go, bool on) {
    if (GameObject* g = go.get()) g->SetActive(on);
}

}  // namespace

// Changes only the shared setting. Update steers by it from its next run, but the visible groups
// follow only when ShowForMode runs.
bool MobileControls::ApplyControllType(World& world, int value) {
    VehicleSettings& s = VehicleSettings::Of(world);
    switch (value) {
        case 0:
            s.mobileController = MobileControlMode::SteeringWheel;
            return true;
        case 1:
            s.mobileController = MobileControlMode::TouchButtons;
            return true;
        case 2:
            s.mobileController = MobileControlMode::Tilt;
            return true;
        default:
            world.log().Warning("ControllType " + std::to_string(value) +
                                " is not a control scheme; the controls stay as they are");
            return false;
    }
}

MobileControlMode MobileControls::mode() const {
    return VehicleSettings::Of(world()).mobileController;
}

void MobileControls::SetAnalogGas(float value) {
    analogGas_ = Mathf::Clamp01(Finite(value));
}

void MobileControls::SetSteeringWheelAngle(float deg) {
    wheelAngle_ = Mathf::Clamp(Finite(deg), -steeringWheelMaxAngle, steeringWheelMaxAngle);
}

void MobileControls::SetTilt(float sideways) {
    tilt_ = Mathf::Clamp(Finite(sideways), -1.0f, 1.0f);
}

void MobileControls::Start() {
    PlayerPrefs& prefs = world().prefs();
    ApplyControllType(world(), prefs.GetInt("ControllType", 0));
    int gas = prefs.GetInt("GasType", 0);
    if (gas != 0 && gas != 1) {
        world().log().Warning("GasType " + std::to_string(gas) +
                              " is not a throttle mode; using the default pedal");
        gas = 0;
    }
    gasType_ = gas;
    ShowForMode();
}

bool MobileControls::SetGasType(int gasType) {
    if (gasType != 0 && gasType != 1) {
        world().log().Warning("GasType " + std::to_string(gasType) +
                              " is not a throttle mode; the pedal stays as it is");
        return false;
    }
    gasType_ = gasType;
    ShowForMode();
    return true;
}

void MobileControls::ShowForMode() {
    MobileControlMode m = mode();
    Show(steeringWheelControls, m == MobileControlMode::SteeringWheel);
    Show(touchButtonControls, m == MobileControlMode::TouchButtons);
    Show(tiltControls, m == MobileControlMode::Tilt);
    Show(gasDefault, gasType_ == 0);
    Show(gasAnalog, gasType_ == 1);
}

void MobileControls::Update() {
    VehicleSettings& s = VehicleSettings::Of(world());
    // Returns before touching VehicleInput, so whatever it already holds stays.
    if (!s.mobileControllerEnabled) return;
    VehicleInput& in = VehicleInput::Of(world());
    float dt = world().deltaTime();
    float steer = 0.0f;
    switch (s.mobileController) {
        case MobileControlMode::SteeringWheel:
            // A wheel at 135 of 270 degrees steers 0.5. A maximum of 0 would divide by zero, so it
            // steers straight.
            steer = steeringWheelMaxAngle > 0.0f ? wheelAngle_ / steeringWheelMaxAngle : 0.0f;
            break;
        case MobileControlMode::TouchButtons: {
            float want = (rightDown_ ? 1.0f : 0.0f) - (leftDown_ ? 1.0f : 0.0f);
            // Both buttons together cancel to 0. At speed 4, centre to full lock takes 0.25 s, and
            // lock to lock 0.5 s.
            buttonSteer_ = Mathf::MoveTowards(buttonSteer_, want, buttonSteerSpeed * dt);
            steer = buttonSteer_;
            break;
        }
        case MobileControlMode::Tilt:
            // The dead zone is not subtracted: with the defaults a tilt of 0.04 gives 0, 0.05
            // gives 0.1, and 0.5 already reaches full lock.
            steer = std::fabs(tilt_) < tiltDeadZone ? 0.0f : tilt_ * tiltSensitivity;
            break;
    }
    in.steer = Mathf::Clamp(steer, -1.0f, 1.0f);
    in.throttle = gasType_ == 1 ? analogGas_ : (gasDown_ ? 1.0f : 0.0f);
    in.brake = brakeDown_ ? 1.0f : 0.0f;
    in.handbrake = handbrakeDown_ ? 1.0f : 0.0f;
}

void MobileControls::OnDisable() {
    // Hidden controls stop driving the car.
    if (gameObject() && gameObject()->alive()) VehicleInput::Of(world()).Clear();
}

}  // namespace engine
