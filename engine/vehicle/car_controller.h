#pragma once
// The driving package's car controller: on a car's root object with its Rigidbody and the
// package's wheels below it. Each physics step it takes the inputs (the player's, or those set
// by an external controller such as a network copy), runs a simple automatic drivetrain
// (engine RPM from the driven wheels, gears with a shifting pause, a torque curve, rev and
// speed limits, reverse by holding the brake at a stop) and gives the engine wheels their
// motor, brake and steering. Speeds are in km/h, signed (negative when rolling backwards).
//
// Audio: the controller keeps its own engine sources under a child "All Audio Sources"
// ("Engine Sound High AudioSource", "Engine Sound High Off AudioSource", "Engine Sound Idle
// AudioSource", "Engine Sound Low AudioSource", "Reverse Sound AudioSource"), created when the
// car wakes, and drives their pitch and volume from RPM and throttle according to its audio
// mode. A source without a clip stays silent.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/hierarchy_cache.h"
#include "engine/core/object.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/vehicle/car_wheel_collider.h"

namespace engine {

class CarController final : public Component {
    ENGINE_COMPONENT(CarController)
public:
    enum class WheelDrive { FWD, RWD, AWD };
    enum class AudioType { OneSource, TwoSource, ThreeSource, Off };

    // --- parts ------------------------------------------------------------------------------
    Ref<Rigidbody> rigid;  // found on the object when empty
    Ref<CarWheelCollider> FrontLeftWheelCollider;
    Ref<CarWheelCollider> FrontRightWheelCollider;
    Ref<CarWheelCollider> RearLeftWheelCollider;
    Ref<CarWheelCollider> RearRightWheelCollider;
    std::vector<Ref<CarWheelCollider>> ExtraRearWheelsCollider;

    // --- drivetrain (editor values) ----------------------------------------------------------
    WheelDrive wheelTypeChoise = WheelDrive::RWD;
    float maxspeed = 220.0f;        // km/h forwards
    float maxReverseSpeed = 45.0f;  // km/h backwards
    float engineTorque = 320.0f;    // newton metres at the torque peak
    float minEngineRPM = 800.0f;
    float maxEngineRPM = 7000.0f;
    std::vector<float> gearRatios{3.4f, 2.2f, 1.55f, 1.2f, 0.98f, 0.82f};
    float reverseGearRatio = 3.2f;
    float finalRatio = 3.6f;
    float gearShiftingDelay = 0.25f;  // seconds without drive while a gear changes
    float gearShiftUpRPM = 6200.0f;
    float gearShiftDownRPM = 2600.0f;
    bool automaticGear = true;
    bool autoReverse = true;            // holding the brake at a stop engages reverse
    float reverseDelay = 0.3f;          // seconds the brake must be held at a stop before reverse
    float brakeTorque = 2600.0f;        // per wheel at full brake
    float handbrakeTorque = 6000.0f;    // per rear wheel at full handbrake
    float steerAngle = 38.0f;           // full lock at low speed, degrees
    float highspeedsteerAngle = 12.0f;  // full lock from highspeedsteerAngleAtspeed on
    float highspeedsteerAngleAtspeed = 130.0f;  // km/h
    float engineBrake = 0.12f;  // share of engineTorque that holds the car back off throttle
    float downForce = 0.5f;     // newtons per (m/s)^2
    float airDrag = 0.35f;      // newtons per (m/s)^2

    // --- state ------------------------------------------------------------------------------
    bool runEngineAtAwake = true;
    bool engineRunning = false;
    float speed = 0.0f;  // km/h along the car's forward axis
    float engineRPM = 0.0f;
    float throttleInput = 0.0f;   // 0..1
    float brakeInput = 0.0f;      // 0..1
    float steerInput = 0.0f;      // -1..1
    float handbrakeInput = 0.0f;  // 0..1
    float clutchInput = 0.0f;     // 0..1
    int direction = 1;            // 1 forwards, -1 in reverse
    int currentGear = 0;          // index into gearRatios
    bool changingGear = false;
    // External control: the inputs, gear and direction are written by someone else (a copy of
    // another player's car) and taken as they are. Otherwise, while canControl is set, the
    // player's input is read; with neither, the car is left with no throttle, no steering and
    // the handbrake on.
    bool externalController = false;
    bool canControl = true;
    bool hasDoors = false;

    // --- audio ------------------------------------------------------------------------------
    AudioType audioType = AudioType::ThreeSource;
    AudioClipPtr engineClipHigh;
    AudioClipPtr engineClipHighOff;
    AudioClipPtr engineClipLow;
    AudioClipPtr engineClipIdle;
    AudioClipPtr reversingClip;
    float minEngineSoundPitch = 0.75f;
    float maxEngineSoundPitch = 1.8f;
    float minEngineSoundVolume = 0.05f;
    float maxEngineSoundVolume = 0.85f;
    Ref<AudioSource> engineSoundHigh;
    Ref<AudioSource> engineSoundHighOff;
    Ref<AudioSource> engineSoundLow;
    Ref<AudioSource> engineSoundIdle;
    Ref<AudioSource> reversingSound;

    // Raised when this car starts touching something solid while it is the active player car.
    Event<const Collision&> onPlayerCollision;

    CarController() = default;

    void KillEngine();
    void StartEngine();
    void KillOrStartEngine();
    void SetCanControl(bool state) { canControl = state; }
    void SetExternalController(bool state) { externalController = state; }

    // Every package wheel of the car: the four named ones first, then the extra rear ones,
    // then any other found below the car, each once. Found again only after the hierarchy or
    // the named wheels changed; the list stays valid until then.
    const std::vector<CarWheelCollider*>& AllWheelColliders() const;
    bool IsFrontWheel(const CarWheelCollider* w) const {
        return w && (w == FrontLeftWheelCollider.get() || w == FrontRightWheelCollider.get());
    }
    // Rotation speed of the driven wheels, averaged, rpm (signed).
    float poweredWheelRPM() const { return wheelRPM_; }
    bool isGrounded() const;
    // Claims the active-player-vehicle slot when the package is told this car is the local
    // player's (see VehicleSettings::isLocalPlayerObject).
    void TryClaimActive();

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;

private:
    void ReadInputs();
    void CreateAudio();
    void Drivetrain(float dt);
    float TorqueCurve(float rpm) const;

    float steerAngleNow_ = 0.0f;
    float stoppedFor_ = 0.0f;
    float shiftTimer_ = 0.0f;
    int pendingGear_ = 0;
    float wheelRPM_ = 0.0f;
    bool claimed_ = false;
    bool warnedInput_ = false;
    mutable HierarchyCache<CarWheelCollider*> wheels_;
    mutable std::array<const Object*, 4> wheelsNamed_{};
    mutable size_t wheelsExtra_ = 0;
    // Moves every time the wheel list is made again (a copied controller makes it again too).
    mutable std::uint64_t wheelsBuild_ = 0;
    // Per wheel of the list: its engine collider, whether it steers and whether it is driven.
    // Worked out again when the list was made again or the drive layout changed; the engine
    // collider of a wheel can only change with the hierarchy, which makes the list again.
    struct StepWheel {
        CarWheelCollider* wheel = nullptr;
        WheelCollider* collider = nullptr;
        bool front = false;
        bool power = false;
    };
    void PlanWheels(const std::vector<CarWheelCollider*>& wheels);
    std::vector<StepWheel> stepWheels_;
    int poweredWheels_ = 0;
    std::uint64_t planBuild_ = 0;
    const void* planList_ = nullptr;
    WheelDrive planDrive_ = WheelDrive::RWD;
};

}  // namespace engine
