#pragma once
// The engine's wheel: a ray-cast suspension with tyre friction, attached to a Rigidbody on its
// object or a parent. The wheel hangs along its transform's down axis; each physics step it
// casts from its centre over suspensionDistance + radius, pushes the body up with its spring
// and damper and applies the tyre forces (motor, brake, rolling, sideways grip) at the
// contact, limited by the friction curves. It is never hit by queries and makes no contacts.
//
// Steering turns the tyre about the wheel's up axis by steerAngle degrees (positive: to the
// right).
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/math/matrix3.h"
#include "engine/physics/collider.h"

namespace engine {

struct JointSpring {
    float spring = 35000.0f;      // newtons per unit of compression
    float damper = 4500.0f;       // newtons per unit per second
    float targetPosition = 0.5f;  // resting point: 0 fully extended, 1 fully compressed
};

// Grip as a function of slip: rises to the extremum, then falls to the asymptote while the
// tyre slides. Values are friction coefficients (times the load); stiffness scales them.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;
};

struct WheelHit {
    Vector3 point;
    Vector3 normal;
    Vector3 forwardDir;
    Vector3 sidewaysDir;
    float force = 0.0f;         // suspension load, newtons
    float forwardSlip = 0.0f;   // 0 rolling; towards +1 spinning, -1 locked
    float sidewaysSlip = 0.0f;  // slip angle in radians, positive when sliding to the right
    Collider* collider = nullptr;
};

class WheelCollider final : public Collider {
    ENGINE_COMPONENT(WheelCollider)
public:
    Vector3 center;  // wheel centre in the object's local space
    float radius = 0.35f;
    float mass = 20.0f;
    float suspensionDistance = 0.3f;
    float forceAppPointDistance = 0.0f;  // tyre forces act this far above the contact
    float wheelDampingRate = 0.25f;
    JointSpring suspensionSpring;
    WheelFrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    float motorTorque = 0.0f;  // newton metres, positive drives forwards
    float brakeTorque = 0.0f;  // newton metres, never negative
    float steerAngle = 0.0f;   // degrees

    WheelCollider() = default;
    WheelCollider(const WheelCollider& o);

    ColliderShape shapeType() const override { return ColliderShape::Wheel; }
    Bounds bounds() const override;

    bool isGrounded() const { return st_.grounded; }
    float rpm() const { return st_.rpm; }
    // Compression of the suspension from fully extended, units.
    float compression() const { return st_.compression; }
    // False, leaving `hit` as it was, while the wheel is in the air.
    bool GetGroundHit(WheelHit& hit) const;
    // Where the wheel's visual should be: the suspended centre, turned by steering and rolling.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;
    // Wheel centre at full extension, world space.
    Vector3 suspensionOrigin() const;

    // What the wheels below one root share when the physics step works their poses out from
    // the local values one after another: the root's rotation, the matrix of it (also by
    // columns, each padded to four floats) and the pose of the part right below the root.
    // Valid while no local value changes; the step keeps one for the wheels of one body.
    struct ChainBase {
        bool made = false;
        Quaternion rotation;
        Matrix3 turn;
        alignas(16) float columns[12];
        const Transform* top = nullptr;
        alignas(16) float topPosition[4];
        Vector3 topScale;
    };
    // suspensionOrigin() and the transform's world rotation to the bit as the transforms would
    // work them out, made from the local values up to the root without writing any pose (the
    // step reads a wheel's pose once, right after its body moved, and nothing else reads it
    // before the body moves again); `base` then holds the rotation's matrix. Only for a wheel
    // whose every part below the root sits unturned in its parent and below even scales (a
    // car's wheels); false otherwise, leaving `origin` and `rotation` as they were.
    bool FrameFromLocals(Vector3& origin, Quaternion& rotation, ChainBase& base) const;

    // --- used by the physics scene ---------------------------------------------------------
    struct State {
        bool grounded = false;
        float rpm = 0.0f;
        float compression = 0.0f;
        float lastCompression = 0.0f;
        bool hadContact = false;
        float rollAngle = 0.0f;  // degrees
        WheelHit hit;
        Ref<Collider> ground;
    };
    State& state() { return st_; }

private:
    State st_;
};

}  // namespace engine
