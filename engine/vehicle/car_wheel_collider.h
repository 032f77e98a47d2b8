#pragma once
// The driving package's wheel: sits on a wheel object of a car next to the engine's
// WheelCollider (added when missing), carries the wheel's alignment (camber, written by the
// tuning; caster, read by the caliper pose) and what the drivetrain does with it, and poses
// the wheel's visual model every frame.
#include "engine/core/component.h"
#include "engine/core/hierarchy_cache.h"
#include "engine/core/object.h"
#include "engine/physics/wheel_collider.h"

namespace engine {

class CarController;

class CarWheelCollider final : public Component {
    ENGINE_COMPONENT(CarWheelCollider)
public:
    float camber = 0.0f;        // degrees, mirrored between the left and right wheels
    float caster = 0.0f;        // degrees
    Ref<Transform> wheelModel;  // the visual wheel, posed each frame; may be empty

    // Set by the controller from the wheel's place on the car.
    bool canPower = false;
    bool canSteer = false;
    bool canBrake = true;
    bool canHandbrake = false;

    CarWheelCollider() = default;

    // The engine's wheel collider on the same object (found again after the hierarchy
    // changed).
    WheelCollider* wheelCollider() const;
    // The engine wheel's current steer angle, degrees.
    float steerAngle() const;
    // +1 for a wheel on the car's left (negative local x), -1 on its right.
    float side() const { return side_; }
    CarController* carController() const { return car_.get(); }
    // Ties the wheel to its car (done by the car; works out the wheel's side).
    void Bind(CarController* car);
    // Grip multiplier of the tyre's sideways friction set by the controller each step.
    void SetSidewaysGrip(float factor);
    // The same for the wheel's engine collider already at hand.
    void SetSidewaysGrip(WheelCollider& w, float factor);

    void Awake() override;
    void LateUpdate() override;

private:
    // Poses the model from the local poses between it and this wheel; false (nothing written)
    // where they share no parent near enough or the shared one's world scale is stretched.
    bool PoseModelLocally(Transform& model, WheelCollider& w) const;

    Ref<CarController> car_;
    float side_ = 1.0f;
    float baseSideStiffness_ = -1.0f;
    mutable HierarchyFind<WheelCollider> wheel_;
};

}  // namespace engine
