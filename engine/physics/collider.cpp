/*
 * Works out the world boxes of the box, sphere and capsule colliders, finds the body each collider
 * belongs to, and enters colliders into their World's physics scene on enable and takes them out
 * on disable. Each bounds() gets its pose from WorldFrame and applies the absolute world scale to
 * its sizes, so mirrored objects and negative sizes still give positive extents.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/physics_scene.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {

Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// World box of an oriented box given by its centre, rotation and half extents.
Bounds OrientedBounds(Vector3 c, Quaternion q, Vector3 h) {
    Vector3 ax = q * Vector3{h.x, 0, 0};
    Vector3 ay = q * Vector3{0, h.y, 0};
    Vector3 az = q * Vector3{0, 0, h.z};
    // Summing the absolute turned half axes gives the tightest box: half extents of 1 turned 45
    // degrees about z reach 0.707 + 0.707 = 1.414 along x and y.
    Vector3 e = Abs(ax) + Abs(ay) + Abs(az);
    Bounds b;
    b.center = c;
    b.extents = e;
    return b;
}

}  // namespace

Rigidbody* Collider::attachedRigidbody() const {
    if (!transform()) return nullptr;
    const World* w = &world();
    // A null result is kept as well, so a static collider does not walk its parents on each call.
    if (attachedWorld_ != w || attachedVersion_ != w->hierarchyVersion()) {
        attached_ = FindAttachedRigidbody();
        attachedWorld_ = w;
        attachedVersion_ = w->hierarchyVersion();
    }
    return attached_;
}

Rigidbody* Collider::FindAttachedRigidbody() const {
    // Starts at the own object, so the nearest body wins; a dead or disabled one is passed over
    // and the walk goes on upwards.
    for (const Transform* t = transform(); t; t = t->parent())
        for (Rigidbody* rb : t->gameObject()->GetComponents<Rigidbody>())
            if (rb->alive() && rb->enabled()) return rb;
    return nullptr;
}

void Collider::WorldFrame(Vector3 center, Vector3& position, Quaternion& rotation) const {
    position = transform()->TransformPoint(center);
    rotation = transform()->rotation();
}

Vector3 Collider::ClosestPointOnBounds(Vector3 p) const {
    Bounds b = bounds();
    return Vector3::Min(Vector3::Max(p, b.min()), b.max());
}

void Collider::OnEnable() {
    PhysicsScene::Of(world()).Add(this);
}

void Collider::OnDisable() {
    if (PhysicsScene* s = world().Find<PhysicsScene>()) s->Remove(this);
}

Bounds BoxCollider::bounds() const {
    Vector3 p;
    Quaternion q;
    WorldFrame(center, p, q);
    Vector3 h = Vector3::Scale(Abs(size), Abs(transform()->lossyScale())) * 0.5f;
    return OrientedBounds(p, q, h);
}

Bounds SphereCollider::bounds() const {
    Vector3 p;
    Quaternion q;
    WorldFrame(center, p, q);
    Vector3 s = Abs(transform()->lossyScale());
    // A sphere stays round under uneven scale by taking the largest axis: radius 0.5 at scale (1,
    // 2, 3) gives 1.5.
    float r = std::fabs(radius) * std::max({s.x, s.y, s.z});
    Bounds b;
    b.center = p;
    b.extents = {r, r, r};
    return b;
}

Bounds CapsuleCollider::bounds() const {
    Vector3 p;
    Quaternion q;
    WorldFrame(center, p, q);
    Vector3 s = Abs(transform()->lossyScale());
    int axis = direction == 0 || direction == 2 ? direction : 1;
    float across =
        axis == 0 ? std::max(s.y, s.z) : (axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
    float r = std::fabs(radius) * across;
    // Never shorter than its two caps: radius 0.5 with height 0.6 at scale 1 counts as height 1, a
    // sphere.
    float h = std::max(std::fabs(height) * s[axis], 2.0f * r);
    Vector3 he{r, r, r};
    he[axis] = h * 0.5f;
    return OrientedBounds(p, q, he);
}

}  // namespace engine
