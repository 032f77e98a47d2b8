#pragma once
// Settings of the driving package, one set per World: the mobile control mode, the
// driving-behaviour presets and the selected one, and the hooks through which the game tells
// the package what it cannot know itself (which car is the local player's, whether traffic
// may start). Also the player's driving input, which the on-screen controls (or a session
// script) write and the player's car controller reads.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class World;
class GameObject;

// The on-screen driving controls; the numbers are those stored under "ControllType".
enum class MobileControlMode { SteeringWheel = 0, TouchButtons = 1, Tilt = 2 };

// A driving-behaviour preset: how the package's helpers and tyres behave for every car.
struct DrivingBehavior {
    std::string name;
    float steerSensitivity = 1.0f;      // scales the steering angle
    float highSpeedSteerFactor = 1.0f;  // 1: the car's own high-speed steering limit; <1 less
    float steerSpeed = 4.0f;            // how fast the wheels follow the input, full locks per s
    float frontGrip = 1.0f;             // sideways grip of the front tyres (multiplier)
    float rearGrip = 1.0f;              // sideways grip of the rear tyres (multiplier)
    float handbrakeRearGrip = 0.5f;     // rear grip multiplier while the handbrake is on
    float yawStability = 0.0f;          // damps spinning: 0 none, 1 strong
    float tractionControl = 0.0f;       // cuts drive while the powered tyres spin: 0 none, 1 full
};

class VehicleSettings {
public:
    VehicleSettings();
    static VehicleSettings& Of(World& world);

    // On-screen controls.
    bool mobileControllerEnabled = true;
    MobileControlMode mobileController = MobileControlMode::TouchButtons;

    // Driving-behaviour presets, chosen by index. Index 0 is the package's default.
    std::vector<DrivingBehavior> behaviors;
    int behaviorSelectedIndex() const { return selected_; }
    // Selects a preset; an index outside the list is refused with a warning and the current
    // preset stays.
    bool SelectBehavior(int index);
    const DrivingBehavior& selectedBehavior() const;

    // Whether an object is the local player's own (its network view is the local player's).
    // Set by the multiplayer layer; unset, no car claims the active-car slot by itself.
    std::function<bool(const GameObject&)> isLocalPlayerObject;
    // Whether traffic may start now (the game allows it in offline play only). Unset: always.
    std::function<bool()> trafficAllowed;
    // Build index of the scene in which wheels make no tyre smoke.
    int noSmokeBuildIndex = 8;

private:
    World* world_ = nullptr;
    int selected_ = 0;
};

// The local player's driving input, written by the on-screen controls or a script.
struct VehicleInput {
    float throttle = 0.0f;   // 0..1
    float brake = 0.0f;      // 0..1
    float steer = 0.0f;      // -1 (left) .. 1 (right)
    float handbrake = 0.0f;  // 0..1
    float clutch = 0.0f;     // 0..1

    static VehicleInput& Of(World& world);
    void Clear() { *this = VehicleInput{}; }
};

}  // namespace engine
