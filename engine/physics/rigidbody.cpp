/*
 * Gives a body its pose, centre of mass and force input. Pose calls go straight to the object's
 * transform, while forces and torques collect in `acc_` for the physics scene to use at its next
 * step. Linear impulses and velocity changes skip that queue and alter `velocity` at once.
 * Enabling the component adds it to its world's scene, and disabling removes it.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/world.h"
#include "engine/physics/physics_scene.h"

namespace engine {

// `acc_` and `moveRequested_` are left out, so a copy starts with no pending forces and no move
// request, even if the source has some.
Rigidbody::Rigidbody(const Rigidbody& o)
    : Component(o),
      mass(o.mass),
      drag(o.drag),
      angularDrag(o.angularDrag),
      useGravity(o.useGravity),
      isKinematic(o.isKinematic),
      detectCollisions(o.detectCollisions),
      interpolation(o.interpolation),
      constraints(o.constraints),
      maxAngularVelocity(o.maxAngularVelocity),
      velocity(o.velocity),
      angularVelocity(o.angularVelocity),
      com_(o.com_),
      autoCom_(o.autoCom_),
      comVersion_(o.comVersion_) {}

Vector3 Rigidbody::position() const {
    return transform()->position();
}
Quaternion Rigidbody::rotation() const {
    return transform()->rotation();
}
void Rigidbody::set_position(Vector3 p) {
    if (p.IsFinite()) transform()->set_position(p);
}
void Rigidbody::set_rotation(Quaternion q) {
    if (q.IsFinite()) transform()->set_rotation(q);
}
void Rigidbody::MovePosition(Vector3 p) {
    // Returning before the flag is set means a NaN or infinite target leaves neither a changed
    // pose nor a move request.
    if (!p.IsFinite()) return;
    transform()->set_position(p);
    moveRequested_ = true;
}
void Rigidbody::MoveRotation(Quaternion q) {
    if (!q.IsFinite()) return;
    transform()->set_rotation(q);
    moveRequested_ = true;
}

void Rigidbody::set_centerOfMass(Vector3 local) {
    com_ = local;
    // From here `SetResolvedCenterOfMass` is ignored, so the scene's computed centre can't
    // overwrite this one.
    autoCom_ = false;
    ++comVersion_;
}
void Rigidbody::ResetCenterOfMass() {
    // `com_` keeps its old value until the scene next calls `SetResolvedCenterOfMass`.
    autoCom_ = true;
    ++comVersion_;
}
Vector3 Rigidbody::worldCenterOfMass() const {
    // Only rotation and position are applied, so `com_` is an offset in world-sized units,
    // unaffected by the object's scale.
    return transform()->position() + transform()->rotation() * com_;
}

void Rigidbody::AddForce(Vector3 f, ForceMode mode) {
    // The floor keeps the division below finite for a zero or negative mass.
    float m = mass > 1e-6f ? mass : 1e-6f;
    switch (mode) {
        case ForceMode::Force:
            acc_.force += f;
            break;
        case ForceMode::Acceleration:
            // Stored as a force: with mass 2, an acceleration of 3 adds 6.
            acc_.force += f * m;
            break;
        case ForceMode::Impulse:
            if (!isKinematic) velocity += f / m;
            break;
        case ForceMode::VelocityChange:
            if (!isKinematic) velocity += f;
            break;
    }
    acc_.any = true;
}

void Rigidbody::AddRelativeForce(Vector3 f, ForceMode mode) {
    AddForce(transform()->TransformDirection(f), mode);
}

void Rigidbody::AddTorque(Vector3 t, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            acc_.torque += t;
            break;
        case ForceMode::Acceleration:
            acc_.angularAccel += t;
            break;
        case ForceMode::Impulse:
            // Unlike a linear impulse, this waits for the step and leaves `angularVelocity`
            // unchanged until then.
            acc_.angularImpulse += t;
            break;
        case ForceMode::VelocityChange:
            acc_.angularDeltaV += t;
            break;
    }
    acc_.any = true;
}

void Rigidbody::AddRelativeTorque(Vector3 t, ForceMode mode) {
    AddTorque(transform()->TransformDirection(t), mode);
}

void Rigidbody::AddForceAtPosition(Vector3 f, Vector3 p, ForceMode mode) {
    AddForceAtPositionAbout(worldCenterOfMass(), f, p, mode);
}

void Rigidbody::AddForceAtPositionAbout(Vector3 worldCom, Vector3 f, Vector3 p, ForceMode mode) {
    Vector3 r = p - worldCom;
    AddForce(f, mode);
    float m = mass > 1e-6f ? mass : 1e-6f;
    switch (mode) {
        case ForceMode::Force:
            AddTorque(Vector3::Cross(r, f), ForceMode::Force);
            break;
        case ForceMode::Acceleration:
            // The torque needs a real force, hence the mass factor: mass 2, f (0,3,0) and r
            // (1,0,0) give torque (0,0,6).
            AddTorque(Vector3::Cross(r, f * m), ForceMode::Force);
            break;
        case ForceMode::Impulse:
            AddTorque(Vector3::Cross(r, f), ForceMode::Impulse);
            break;
        case ForceMode::VelocityChange:
            AddTorque(Vector3::Cross(r, f * m), ForceMode::Impulse);
            break;
    }
}

Vector3 Rigidbody::GetPointVelocity(Vector3 p) const {
    return PointVelocityAbout(worldCenterOfMass(), p);
}

Vector3 Rigidbody::GetRelativePointVelocity(Vector3 local) const {
    return GetPointVelocity(transform()->TransformPoint(local));
}

void Rigidbody::OnEnable() {
    PhysicsScene::Of(world()).Add(this);
}

void Rigidbody::OnDisable() {
    // With no physics scene in the world there is nothing to leave, so a null result is skipped.
    if (PhysicsScene* s = world().Find<PhysicsScene>()) s->Remove(this);
}

}  // namespace engine
