#pragma once
// A joint between the Rigidbody on its own object and a connected body (or the world when it
// has none). Each of the six axes is locked, limited or free; the joint holds the relative
// pose the two bodies had when it was first stepped (or when its connected body changed).
//
// `connectedMassScale` 0 makes the joint one-way: the connected body does not feel the joint
// at all, and the own body is put back onto the joint's locked axes after every step (used by
// mounts that must ride rigidly with a car without disturbing it). Otherwise the joint is
// solved by the physics engine with both bodies' masses; `massScale` and a non-zero
// `connectedMassScale` are kept as editor values.
//
// A joint on an object without a Rigidbody does nothing and says so in the log once.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/physics/rigidbody.h"

namespace engine {

enum class ConfigurableJointMotion { Locked, Limited, Free };

class ConfigurableJoint final : public Component {
    ENGINE_COMPONENT(ConfigurableJoint)
public:
    Ref<Rigidbody> connectedBody;
    ConfigurableJointMotion xMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion yMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion zMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularXMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularYMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularZMotion = ConfigurableJointMotion::Free;
    float linearLimit = 0.0f;   // half range of every limited linear axis, units
    float angularLimit = 0.0f;  // half range of every limited angular axis, degrees
    float massScale = 1.0f;
    float connectedMassScale = 1.0f;
    bool enableCollision = false;

    ConfigurableJoint() = default;
    ConfigurableJoint(const ConfigurableJoint& o) = default;

    // All six axes locked.
    void LockAll();
    bool allLocked() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
