/*
 * Forwards queries and settings to the physics scene of a World. The forms without a World look up
 * the current one, and those that take a World turn the trigger option into a plain yes or no
 * before calling the scene. With no current World, queries find nothing, setters do nothing and
 * getters return fixed defaults.
 */
#include "engine/physics/physics.h"

#include "engine/core/world.h"
#include "engine/physics/physics_scene.h"

namespace engine {

namespace {

// UseGlobal reads the scene's setting at the moment of the query, so a change of
// queriesHitTriggers counts from the next call on. Of the other two options, Collide gives true
// and Ignore false.
bool Resolve(PhysicsScene& s, QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::UseGlobal ? s.queriesHitTriggers
                                                   : q == QueryTriggerInteraction::Collide;
}

// Null only when no World is current; callers test for that before they touch the scene.
PhysicsScene* Current() {
    World* w = World::Current();
    return w ? &PhysicsScene::Of(*w) : nullptr;
}

}  // namespace

// The body is looked up when asked for, not stored with the hit: if the collider was moved under
// another body since the query, the new body is returned. A collider no longer alive gives null.
Rigidbody* RaycastHit::rigidbody() const {
    return IsAlive(collider) ? collider->attachedRigidbody() : nullptr;
}

// For a collider on a child object of a body this is the body's transform, not the child's. Code
// that needs the very object that was hit must go through `collider`.
Transform* RaycastHit::transform() const {
    if (!IsAlive(collider)) return nullptr;
    if (Rigidbody* rb = collider->attachedRigidbody()) return rb->transform();
    return collider->transform();
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    World* w = World::Current();
    // The && keeps `w` from being dereferenced when null; in that case `hit` is left as the caller
    // passed it.
    return w && Raycast(*w, origin, direction, hit, maxDistance, layerMask, triggers);
}

// Goes straight to the scene with a null hit, since the caller only wants to know whether anything
// is in the way.
bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    PhysicsScene* s = Current();
    return s &&
           s->Raycast(origin, direction, maxDistance, layerMask, Resolve(*s, triggers), nullptr);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers) {
    World* w = World::Current();
    if (!w) return {};
    return RaycastAll(*w, origin, direction, maxDistance, layerMask, triggers);
}

// The ray is cut to the length of the segment, so nothing beyond `end` is reported: from (0, 0, 0)
// to (0, 3, 4) it runs 5 units along (0, 0.6, 0.8).
bool Physics::Linecast(Vector3 start, Vector3 end, RaycastHit& hit, int layerMask,
                       QueryTriggerInteraction triggers) {
    Vector3 d = end - start;
    float len = d.magnitude();
    // Written as a negated comparison so that a NaN length is turned away along with zero, before
    // the division below.
    if (!(len > 0.0f)) return false;
    return Raycast(start, d / len, hit, len, layerMask, triggers);
}

bool Physics::Raycast(World& world, Vector3 origin, Vector3 direction, RaycastHit& hit,
                      float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    PhysicsScene& s = PhysicsScene::Of(world);
    // The trigger option must be resolved against the same scene that runs the query, as each
    // scene has its own setting.
    return s.Raycast(origin, direction, maxDistance, layerMask, Resolve(s, triggers), &hit);
}

std::vector<RaycastHit> Physics::RaycastAll(World& world, Vector3 origin, Vector3 direction,
                                            float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    PhysicsScene& s = PhysicsScene::Of(world);
    return s.RaycastAll(origin, direction, maxDistance, layerMask, Resolve(s, triggers));
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    World* w = World::Current();
    return w && SphereCast(*w, origin, radius, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance,
                         int layerMask, QueryTriggerInteraction triggers) {
    return SphereCast(ray.origin, radius, ray.direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::SphereCast(World& world, Vector3 origin, float radius, Vector3 direction,
                         RaycastHit& hit, float maxDistance, int layerMask,
                         QueryTriggerInteraction triggers) {
    PhysicsScene& s = PhysicsScene::Of(world);
    return s.SphereCast(origin, radius, direction, maxDistance, layerMask, Resolve(s, triggers),
                        &hit);
}

std::vector<Collider*> Physics::OverlapBox(Vector3 center, Vector3 halfExtents,
                                           Quaternion orientation, int layerMask,
                                           QueryTriggerInteraction triggers) {
    World* w = World::Current();
    if (!w) return {};
    return OverlapBox(*w, center, halfExtents, orientation, layerMask, triggers);
}

// Collects the full list of overlaps and only tests whether it is empty, so it costs as much as
// OverlapBox. Its default mask leaves out the Ignore Raycast layer, while OverlapBox defaults to
// all layers, so the two can disagree when called without a mask.
bool Physics::CheckBox(Vector3 center, Vector3 halfExtents, Quaternion orientation, int layerMask,
                       QueryTriggerInteraction triggers) {
    return !OverlapBox(center, halfExtents, orientation, layerMask, triggers).empty();
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    World* w = World::Current();
    if (!w) return {};
    return OverlapSphere(*w, center, radius, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapBox(World& world, Vector3 center, Vector3 halfExtents,
                                           Quaternion orientation, int layerMask,
                                           QueryTriggerInteraction triggers) {
    PhysicsScene& s = PhysicsScene::Of(world);
    return s.OverlapBox(center, halfExtents, orientation, layerMask, Resolve(s, triggers));
}

std::vector<Collider*> Physics::OverlapSphere(World& world, Vector3 center, float radius,
                                              int layerMask, QueryTriggerInteraction triggers) {
    PhysicsScene& s = PhysicsScene::Of(world);
    return s.OverlapSphere(center, radius, layerMask, Resolve(s, triggers));
}

void Physics::SyncTransforms() {
    if (PhysicsScene* s = Current()) s->SyncTransforms();
}

void Physics::SyncTransforms(World& world) {
    PhysicsScene::Of(world).SyncTransforms();
}

Vector3 Physics::gravity() {
    PhysicsScene* s = Current();
    // The fallback lets code that computes with gravity run outside any World; a gravity set on a
    // scene is not seen there.
    return s ? s->gravity : Vector3{0.0f, -9.81f, 0.0f};
}

void Physics::set_gravity(Vector3 g) {
    // A NaN or infinite component rejects the whole vector and the earlier gravity stays, since
    // such a value would spread into whatever is computed from it.
    if (!g.IsFinite()) return;
    if (PhysicsScene* s = Current()) s->gravity = g;
}

bool Physics::queriesHitTriggers() {
    PhysicsScene* s = Current();
    // True matches the scene's own default, so the answer is the same before any World is entered.
    return s ? s->queriesHitTriggers : true;
}

void Physics::set_queriesHitTriggers(bool v) {
    if (PhysicsScene* s = Current()) s->queriesHitTriggers = v;
}

}  // namespace engine
