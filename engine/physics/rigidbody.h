#pragma once
// A rigid body: puts its object (and the colliders on it and below it) under the physics
// scene's control. Dynamic bodies are moved by the scene, which writes their pose back into
// the transform after every step; kinematic bodies follow their transform and push dynamic
// bodies out of the way.
//
// Editor values and velocities are plain fields. The velocities are the body's state between
// steps: the scene reads them before a step and writes them after, so setting `velocity`
// takes effect at the next step.
#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

enum class ForceMode {
    Force,           // continuous, mass-dependent (newtons); applied over the next step
    Acceleration,    // continuous, mass-independent
    Impulse,         // instant, mass-dependent
    VelocityChange,  // instant, mass-independent
};

enum class RigidbodyInterpolation { None, Interpolate, Extrapolate };

// Bit flags of `Rigidbody::constraints`.
namespace RigidbodyConstraints {
constexpr int None = 0;
constexpr int FreezePositionX = 1 << 1;
constexpr int FreezePositionY = 1 << 2;
constexpr int FreezePositionZ = 1 << 3;
constexpr int FreezeRotationX = 1 << 4;
constexpr int FreezeRotationY = 1 << 5;
constexpr int FreezeRotationZ = 1 << 6;
constexpr int FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
constexpr int FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
constexpr int FreezeAll = FreezePosition | FreezeRotation;
}  // namespace RigidbodyConstraints

class Rigidbody final : public Component {
    ENGINE_COMPONENT(Rigidbody)
public:
    float mass = 1.0f;
    float drag = 0.0f;          // linear damping per second
    float angularDrag = 0.05f;  // angular damping per second
    bool useGravity = true;
    bool isKinematic = false;
    bool detectCollisions = true;  // off: its colliders make no contacts (casts still hit)
    // Kept for code that switches it (nothing is drawn between steps, so poses are the same).
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
    int constraints = RigidbodyConstraints::None;
    float maxAngularVelocity = 7.0f;  // radians per second
    Vector3 velocity;                 // world space, units per second
    Vector3 angularVelocity;          // world space, radians per second

    Rigidbody() = default;
    Rigidbody(const Rigidbody& o);

    // Pose of the body: its object's world pose.
    Vector3 position() const;
    Quaternion rotation() const;
    // Teleports the body (no velocity is implied).
    void set_position(Vector3 p);
    void set_rotation(Quaternion q);
    // Moves a kinematic body to the pose over the next step, so that it pushes what it meets
    // with the implied velocity; a dynamic body is teleported.
    void MovePosition(Vector3 p);
    void MoveRotation(Quaternion q);

    // Centre of mass in the body's local space: worked out from the solid colliders (their
    // volume-weighted centre) unless set.
    Vector3 centerOfMass() const { return com_; }
    void set_centerOfMass(Vector3 local);
    void ResetCenterOfMass();
    bool automaticCenterOfMass() const { return autoCom_; }
    Vector3 worldCenterOfMass() const;

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
    // Velocity of the body at a world point, angular part included.
    Vector3 GetPointVelocity(Vector3 worldPoint) const;
    Vector3 GetRelativePointVelocity(Vector3 localPoint) const;

    // Bodies never sleep here; these exist for code written against sleeping bodies.
    void Sleep() {}
    void WakeUp() {}
    bool IsSleeping() const { return false; }

    void OnEnable() override;
    void OnDisable() override;

    // --- used by the physics scene ---------------------------------------------------------
    struct Accumulated {
        Vector3 force;           // world, about the centre of mass
        Vector3 torque;          // world
        Vector3 angularImpulse;  // world torque impulse, applied at the next step
        Vector3 angularDeltaV;   // world angular velocity change, applied at the next step
        Vector3 angularAccel;    // world angular acceleration over the next step
        bool any = false;
    };
    Accumulated& accumulated() { return acc_; }
    void SetResolvedCenterOfMass(Vector3 local) {
        if (autoCom_) com_ = local;
    }
    // Set by MovePosition/MoveRotation, read and cleared by the scene.
    bool TakeMoveRequest() {
        bool m = moveRequested_;
        moveRequested_ = false;
        return m;
    }
    int comVersion() const { return comVersion_; }
    // AddForceAtPosition and GetPointVelocity about a world centre of mass already worked out
    // (the wheels of a body use one for all their forces of a step).
    void AddForceAtPositionAbout(Vector3 worldCom, Vector3 force, Vector3 position, ForceMode mode);
    // The same as a ForceMode::Force, inline: each wheel adds two every step.
    void AddForceAtPositionAbout(Vector3 worldCom, Vector3 force, Vector3 position) {
        acc_.force += force;
        acc_.torque += Vector3::Cross(position - worldCom, force);
        acc_.any = true;
    }
    Vector3 PointVelocityAbout(Vector3 worldCom, Vector3 worldPoint) const {
        return velocity + Vector3::Cross(angularVelocity, worldPoint - worldCom);
    }

private:
    Vector3 com_;
    bool autoCom_ = true;
    int comVersion_ = 0;
    bool moveRequested_ = false;
    Accumulated acc_;
};

}  // namespace engine
