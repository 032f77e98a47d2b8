#pragma once
// The hood camera of a car with a cockpit view. The rig (CarFPSCamera) takes the car's rotation
// every frame, turns its view into the direction of travel while the car slides (drift follow)
// and lets the player look around by dragging; the look snaps back to the drift follow two
// seconds after the last change once the car is fast enough. Its mount (CarFPSAdditional) is an
// object inside the car with a rigid body on a joint to the car's body, so that the rig rides
// with the body's motion.
//
//   CarFPSCamera object -> "Pivot" -> ... -> the camera (tagged "FPS_camera")
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/input/pointer.h"
#include "engine/math/math.h"
#include "engine/render/camera.h"
#include "engine/vehicle/car_controller.h"

namespace game {

class CarFPSAdditional;

class CarFPSCamera : public engine::Component {
    ENGINE_COMPONENT(CarFPSCamera)
public:
    CarFPSCamera() = default;

    // Speed from which a look that has rested for 2 s returns to straight ahead.
    static constexpr float kResetSpeed = 25.0f;
    static constexpr float kResetSeconds = 2.0f;
    static constexpr float kDriftMaxSpeed = 80.0f;

    // The followed car.
    class CameraTarget {
    public:
        engine::Ref<engine::CarController> playerVehicle;

        float Speed() const;               // the controller's speed; 0 without a vehicle
        engine::Vector3 Velocity() const;  // the body's velocity in the car's frame
        CarFPSAdditional* HoodCamera();    // the first mount in the car, looked up once

    private:
        engine::Ref<CarFPSAdditional> hood_;
        bool looked_ = false;
    };

    // --- editor values -----------------------------------------------------------------
    float rotationSpeed = 0.01f;       // smooth time of the drift yaw while it grows or holds
    float rotationSpeedBack = 0.004f;  // ... while it shrinks
    float maxLeftRotation = -40.0f;
    float maxRightRotation = 70.0f;
    float minSpeedForWork = 25.0f;
    CameraTarget cameraTarget;
    engine::Ref<engine::Camera> actualCamera;
    engine::Ref<engine::GameObject> pivot;
    bool useOrbitInHoodCameraMode = true;
    float minOrbitY = -15.0f;
    float maxOrbitY = 70.0f;
    float orbitXSpeed = 100.0f;
    float orbitYSpeed = 100.0f;
    float orbitSmooth = 40.0f;

    // Follow that car (does nothing for a car without a mount).
    void SetTarget(engine::CarController* vehicle);
    // Detaches the rig to the scene root and forgets the vehicle.
    void RemoveTarget();
    // Look drags: by a pointer's movement in pixels, or by two given amounts.
    void OnDrag(const engine::PointerEventData& data);
    void OnDrag(float x, float y);
    // Queues look amounts for the next frame.
    void MoveCamera(float x, float y);

    float orbitX() const { return orbitX_; }
    float orbitY() const { return orbitY_; }
    float driftAngle() const { return driftAngle_; }
    bool looking() const { return changedRotation_; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void LateUpdate() override;

private:
    void ResetView();
    void IdleCheck(float dt);
    void DriftFollow(float dt);

    float orbitX_ = 0.0f, orbitY_ = 0.0f;
    float orbitX_Smoothed = 0.0f, orbitY_Smoothed = 0.0f;
    float orbitResetTimer = 0.0f;
    float oldOrbitX = 0.0f, oldOrbitY = 0.0f;
    bool changedRotation_ = false;
    float driftAngle_ = 0.0f, driftAngleVelocity = 0.0f;
    float xOrbit = 0.0f, yOrbit = 0.0f;
};

// The hood camera's mount: a rigid body on a configurable joint to the car's body.
class CarFPSAdditional : public engine::Component {
    ENGINE_COMPONENT(CarFPSAdditional)
public:
    CarFPSAdditional() = default;

    // Switches the body's interpolation off for one physics step and back on.
    void FixShake();

    void Awake() override;

private:
    engine::Coroutine FixShakeRoutine();
};

// The marker of the local player's car: names the pivot and the camera that the cockpit presets
// act on.
class fpsCameraLogic : public engine::Component {
    ENGINE_COMPONENT(fpsCameraLogic)
public:
    fpsCameraLogic() = default;

    engine::Ref<engine::GameObject> pivotForFps;
    engine::Ref<engine::GameObject> fpsCamera;
    engine::Ref<CarFPSCamera> hoodCamera;  // the rig that camera sits in (for look drags)

    // The local player's car's marker; null once that car is gone.
    static fpsCameraLogic* Instance(engine::World& world);

    void Start() override;
};

}  // namespace game
