/*
 * Locks or tests all six axes of a joint together, and enters the joint into its World's physics
 * scene while it is enabled.
 */
#include "engine/physics/configurable_joint.h"

#include "engine/core/world.h"
#include "engine/physics/physics_scene.h"

namespace engine {

void ConfigurableJoint::LockAll() {
    xMotion = yMotion = zMotion = ConfigurableJointMotion::Locked;
    angularXMotion = angularYMotion = angularZMotion = ConfigurableJointMotion::Locked;
}

bool ConfigurableJoint::allLocked() const {
    auto l = ConfigurableJointMotion::Locked;
    return xMotion == l && yMotion == l && zMotion == l && angularXMotion == l &&
           angularYMotion == l && angularZMotion == l;
}

void ConfigurableJoint::OnEnable() {
    PhysicsScene::Of(world()).Add(this);
}

// Looks the scene up with Find and checks for null, as a World without a physics scene has nothing
// to remove from.
void ConfigurableJoint::OnDisable() {
    if (PhysicsScene* s = world().Find<PhysicsScene>()) s->Remove(this);
}

}  // namespace engine
