#pragma once
// The physics scene of one World: every enabled collider, rigid body, wheel and joint of the
// World, simulated by Bullet behind this interface. It lives in the World's per-world holder
// (`PhysicsScene::Of(world)`) and steps inside each fixed step of the World (FixedStep hook,
// registered on first use), after FixedUpdate.
//
// One step:
//  1. the scene is brought up to date with the objects: colliders and bodies that appeared,
//     went, changed shape, size, scale, trigger flag or parent; transforms of static and
//     kinematic objects, and of dynamic bodies moved by their transform (teleported);
//  2. wheels cast their suspension and add their forces;
//  3. Bullet integrates one fixed step;
//  4. dynamic bodies' poses and velocities are written back into their transforms and fields;
//     one-way joints put their bodies back onto their locked axes;
//  5. contacts and trigger overlaps are compared with the previous step and the callbacks are
//     raised (see below).
//
// Callbacks. Contacts and overlaps are tracked per pair of colliders. A pair is reported when
// at least one of its colliders has a rigid body (kinematic counts); a solid pair only when one
// body is dynamic. Trigger pairs give OnTriggerEnter (first step of the overlap), OnTriggerStay
// (each later step) and OnTriggerExit; solid pairs give OnCollisionEnter/Stay/Exit. Each side
// is told with the other collider: every component on the collider's object, and also every
// component on its rigid body's object when that is another object. Components receive the
// calls whether enabled or not, as long as they and their object are alive and active. The
// callbacks of a step are collected first and raised afterwards, in a fixed order (pairs by
// the instance ids of their colliders; Exit after Enter and Stay), from a snapshot: a call
// that destroys or deactivates objects is safe: enter and stay calls of a collider that left
// meanwhile are dropped, exits still reach the side that remains.
//
// Leaving. A collider that leaves the scene (component disabled or destroyed, object
// deactivated or destroyed) ends its pairs, raising OnTriggerExit / OnCollisionExit on each
// side whose object is still alive and active (so the partner always hears of it): at once
// from its OnDisable when disabled, deactivated or destroyed immediately; for Destroy, at the
// next physics step or the end of the frame, whichever comes first. A collider that is switched to
// a trigger (or back) while overlapping ends its old pair with an exit and starts the new kind with
// an enter at the next step; so does one that is switched on or created inside a trigger.
//
// Layers filter queries only: every layer meets every other in contacts and triggers.
//
// Determinism: the same objects created in the same order with the same inputs give the same
// results, step for step.
#include <functional>
#include <memory>
#include <vector>

#include "engine/math/math.h"

namespace engine {

class World;
class Collider;
class Rigidbody;
class WheelCollider;
class ConfigurableJoint;
struct RaycastHit;

class PhysicsScene {
public:
    PhysicsScene();
    ~PhysicsScene();
    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;

    // The World's scene, bound to the World's fixed step on first use.
    static PhysicsScene& Of(World& world);

    // Settings.
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers = true;
    // Solid contacts count from this separation on (the engine's contact offset).
    float contactOffset = 0.01f;

    // One fixed step of `dt` seconds (the World calls it; tests may too).
    void Step(float dt);
    // Brings Bullet up to date with the objects (structure and transforms) without stepping.
    void SyncTransforms();
    // Builds colliders and bodies added (and drops those removed) since the last step or sync,
    // at their current poses; done by every query.
    void SyncStructure();
    long long stepCount() const;

    // Queries (see Physics in physics.h for the rules). `mask` is a layer mask; `hitTriggers`
    // already resolved.
    // `ignore`: a body whose colliders the ray passes through.
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int mask, bool hitTriggers,
                 RaycastHit* hit, const Rigidbody* ignore = nullptr);
    std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                       int mask, bool hitTriggers);
    bool SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance, int mask,
                    bool hitTriggers, RaycastHit* hit);
    std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation,
                                      int mask, bool hitTriggers);
    std::vector<Collider*> OverlapSphere(Vector3 center, float radius, int mask, bool hitTriggers);

    // Counts, for tests and diagnostics.
    int colliderCount() const;
    int bodyCount() const;
    int pairCount() const;

    // --- used by the components ----------------------------------------------------------
    void Add(Collider* c);
    void Remove(Collider* c);
    void Add(Rigidbody* rb);
    void Remove(Rigidbody* rb);
    void Add(ConfigurableJoint* j);
    void Remove(ConfigurableJoint* j);

private:
    struct Impl;
    // A collider, body, wheel or joint came or went.
    void MarkStructure();
    std::unique_ptr<Impl> impl_;
    World* world_ = nullptr;
    int hook_ = 0;
    bool structureDirty_ = true;
};

}  // namespace engine
