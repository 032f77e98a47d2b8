#pragma once
// Colliders: the shapes of the physics scene. A collider is solid or a trigger, takes its pose
// from its object's transform (plus its centre, in the object's scaled local space) and its
// layer from its object. It belongs to the nearest enabled Rigidbody on its object or a parent
// (its attached rigid body); without one it is static.
//
// Editor values are plain fields; the physics scene picks up every change (size, centre,
// isTrigger, scale, parenting) at its next step or query.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/physics/bounds.h"

namespace engine {

class Rigidbody;
class PhysicsScene;

enum class ColliderShape { Box, Sphere, Capsule, Wheel };

// The physics scene reads a collider's own values every step: aligned to a cache line, they
// share the object's third line (the found body's note, kept first, fills the space after the
// component's fields).
class alignas(64) Collider : public Component {
    mutable const World* attachedWorld_ = nullptr;
    mutable std::uint64_t attachedVersion_ = 0;
    mutable Rigidbody* attached_ = nullptr;

public:
    bool isTrigger = false;

    virtual ColliderShape shapeType() const = 0;

    // The nearest enabled Rigidbody on this object or its parents, or null. Found again only
    // when the World's hierarchy changed since (every change it depends on moves it).
    Rigidbody* attachedRigidbody() const;
    // World-space box around the collider.
    virtual Bounds bounds() const = 0;
    // The point of the collider closest to `p` (p itself when inside); approximated by the
    // collider's world box for rotated shapes other than spheres.
    Vector3 ClosestPointOnBounds(Vector3 p) const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider() = default;
    // A copy finds its own body.
    Collider(const Collider& o) : Component(o), isTrigger(o.isTrigger) {}
    // World pose of the collider's own frame (its object's pose moved by the scaled centre).
    void WorldFrame(Vector3 center, Vector3& position, Quaternion& rotation) const;

private:
    Rigidbody* FindAttachedRigidbody() const;
};

class BoxCollider final : public Collider {
    ENGINE_COMPONENT(BoxCollider)
public:
    Vector3 center;
    Vector3 size = Vector3::one();

    BoxCollider() = default;
    ColliderShape shapeType() const override { return ColliderShape::Box; }
    Bounds bounds() const override;
};

class SphereCollider final : public Collider {
    ENGINE_COMPONENT(SphereCollider)
public:
    Vector3 center;
    float radius = 0.5f;

    SphereCollider() = default;
    ColliderShape shapeType() const override { return ColliderShape::Sphere; }
    Bounds bounds() const override;
};

class CapsuleCollider final : public Collider {
    ENGINE_COMPONENT(CapsuleCollider)
public:
    Vector3 center;
    float radius = 0.5f;
    float height = 2.0f;  // end to end, the caps included
    int direction = 1;    // axis of the capsule: 0 x, 1 y, 2 z (out of range reads as y)

    CapsuleCollider() = default;
    ColliderShape shapeType() const override { return ColliderShape::Capsule; }
    Bounds bounds() const override;
};

}  // namespace engine
