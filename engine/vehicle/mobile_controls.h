#pragma once
// The on-screen driving controls of a driving scene. When they start they apply the stored
// control scheme "ControllType" to the package's mobile control mode (0 steering wheel, 1 touch
// buttons, 2 tilt; any other value leaves the mode as it was, with a warning) and read the
// throttle mode "GasType" (0 the default gas pedal, fully on while pressed; 1 the analog
// pedal). Every frame they turn what the player does with the controls of the current mode
// into the player's driving input (VehicleInput).
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/vehicle/vehicle_settings.h"

namespace engine {

class MobileControls final : public Component {
    ENGINE_COMPONENT(MobileControls)
public:
    // Control groups shown for their mode (any may be empty).
    Ref<GameObject> steeringWheelControls;
    Ref<GameObject> touchButtonControls;
    Ref<GameObject> tiltControls;
    // The two throttle controls, shown for their throttle mode (may be empty).
    Ref<GameObject> gasDefault;
    Ref<GameObject> gasAnalog;

    float steeringWheelMaxAngle = 270.0f;  // degrees of the on-screen wheel for full lock
    float buttonSteerSpeed = 4.0f;         // how fast the steer buttons reach full lock, per s
    float tiltSensitivity = 2.0f;          // steer per unit of sideways tilt
    float tiltDeadZone = 0.05f;

    MobileControls() = default;

    // Applies a stored control scheme to the World's package settings; false (and a warning)
    // for a value that is not a scheme, which leaves the mode unchanged.
    static bool ApplyControllType(World& world, int value);

    int gasType() const { return gasType_; }
    // Switches the throttle mode while driving (0 the default pedal, 1 the analog one), shown at
    // once; another value is refused with a warning and the mode stays.
    bool SetGasType(int gasType);
    MobileControlMode mode() const;

    // What the player does with the controls.
    void SetGasPressed(bool down) { gasDown_ = down; }
    void SetBrakePressed(bool down) { brakeDown_ = down; }
    void SetHandbrakePressed(bool down) { handbrakeDown_ = down; }
    void SetLeftPressed(bool down) { leftDown_ = down; }
    void SetRightPressed(bool down) { rightDown_ = down; }
    void SetAnalogGas(float value);         // 0..1, the analog pedal
    void SetSteeringWheelAngle(float deg);  // the on-screen wheel, negative to the left
    void SetTilt(float sideways);           // the device's sideways tilt, -1..1

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void ShowForMode();
    int gasType_ = 0;
    bool gasDown_ = false, brakeDown_ = false, handbrakeDown_ = false;
    bool leftDown_ = false, rightDown_ = false;
    float analogGas_ = 0.0f;
    float wheelAngle_ = 0.0f;
    float tilt_ = 0.0f;
    float buttonSteer_ = 0.0f;
};

}  // namespace engine
