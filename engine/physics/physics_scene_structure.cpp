// Bringing Bullet up to date with the objects: which body each collider belongs to, shapes,
// bodies and their compounds, standalone objects, poses, joints, and the forces and velocities
// handed over before a step and read back after it.
#include <algorithm>
#include <cmath>

#include "BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h"
#include "engine/physics/body_origin.h"
#include "engine/physics/physics_scene_impl.h"
#include "engine/physics/scene_broadphase.h"

namespace engine {

using namespace physics_detail;

// Prepare assigns each collider to the nearest body above it, rebuilds what changed, updates poses
// and readies joints; ApplyBodies then hands over velocities and gathered forces. After the step,
// ReadBack copies results to the transforms, and ProjectJoints places bodies held by one-way
// joints. Solid colliders under a body become children of its compound, while triggers and
// colliders without a body get their own collision objects. Records keep what was last built or
// written, and comparing against them decides which work is skipped. Bullet holds plain pointers
// to bodies and shapes, so removal from the world and deletion follow a strict order.
PhysicsScene::Impl::Impl() {
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<SceneBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    dyn = std::make_unique<SceneDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                               config.get());
    dyn->getPairCache()->setOverlapFilterCallback(&filter);
    // Bullet now refreshes bounding boxes during a step only for active objects. Static colliders
    // are put to sleep in BuildStandalone, so Prepare has to call updateSingleAabb itself whenever
    // it moves one.
    dyn->setForceUpdateAllAabbs(false);
    // World gravity stays at zero because ApplyBodies gives each body its own, according to
    // useGravity.
    dyn->setGravity(btVector3(0, 0, 0));
}

// Constraints leave the world first because they refer to bodies, then bodies and standalone
// objects. The world itself is destroyed while the records still own whatever was registered in
// it.
PhysicsScene::Impl::~Impl() {
    for (auto& j : joints)
        if (j->constraint) dyn->removeConstraint(j->constraint.get());
    // Riders were never added to the world, so they are not removed from it either.
    for (auto& b : bodies)
        if (b->body && !b->rider) dyn->removeRigidBody(b->body.get());
    for (auto& c : cols)
        if (c->obj) dyn->removeCollisionObject(c->obj.get());
    joints.clear();
    dyn.reset();
    bodies.clear();
    cols.clear();
}

// The walk starts at the collider's own object and stops at the first registered body. With bodies
// on both a car and its door, a collider under the door goes to the door. Null means no body above
// it, which makes the collider static.
PhysicsScene::Impl::BodyRec* PhysicsScene::Impl::ResolveBody(const Collider* c) const {
    for (const Transform* t = c->transform(); t; t = t->parent()) {
        auto it = bodyByObject.find(t->gameObject());
        if (it != bodyByObject.end()) return it->second;
    }
    return nullptr;
}

// Only `want` is written for colliders; Prepare later compares it with `body` to notice a change
// of owner. Wheels get their owner at once, and each body collects positions in `wheels`, so a
// change to that vector needs this pass to run again before the indices are used.
void PhysicsScene::Impl::ResolveOwners() {
    if (!resolveDirty && world && world->hierarchyVersion() == resolvedHierarchy) return;
    for (auto& r : cols)
        r->want = ResolveBody(r->c);
    for (auto& b : bodies)
        b->wheelIndices.clear();
    for (size_t i = 0; i < wheels.size(); ++i) {
        WheelRec& wr = wheels[i];
        wr.owner = ResolveBody(wr.w);
        if (wr.owner) wr.owner->wheelIndices.push_back(static_cast<int>(i));
    }
    // Without a world there is no hierarchy version to compare, so the owners are resolved again
    // on the next call.
    resolveDirty = world == nullptr;
    if (world) resolvedHierarchy = world->hierarchyVersion();
}

// Turns a Bullet object and child index into a collider record. Standalone objects carry their
// record in the tag; for a body the index selects a child, relying on `children` having the same
// order as the compound. An index of -1 is accepted only with a single child: with three children
// it gives null, as the hit one cannot be told.
PhysicsScene::Impl::ColRec* PhysicsScene::Impl::Resolve(const btCollisionObject* o,
                                                        int index) const {
    auto* tag = static_cast<ObjTag*>(o->getUserPointer());
    if (!tag) return nullptr;
    if (tag->col) return tag->col;
    if (!tag->body) return nullptr;
    auto& ch = tag->body->children;
    if (index >= 0 && index < static_cast<int>(ch.size())) return ch[static_cast<size_t>(index)];
    if (index < 0 && ch.size() == 1) return ch[0];
    return nullptr;
}

// The key holds what decides the Bullet shape, with scale already applied, so an equal key means
// the shape can be kept. The centre is left out since it only affects placement. Absolute values
// make mirrored scales harmless: a box of size (2, 1, 1) under scale (-3, 1, 1) gets half extents
// (3, 0.5, 0.5).
PhysicsScene::Impl::ShapeKey PhysicsScene::Impl::MakeKey(const Collider* c) {
    ShapeKey k;
    k.type = c->shapeType();
    k.trigger = c->isTrigger;
    Vector3 s = AbsV(c->transform()->lossyScale());
    switch (k.type) {
        case ColliderShape::Box: {
            auto* b = static_cast<const BoxCollider*>(c);
            Vector3 h = Vector3::Scale(AbsV(b->size), s) * 0.5f;
            k.dims = Vector3::Max(h, {1e-4f, 1e-4f, 1e-4f});
            break;
        }
        case ColliderShape::Sphere: {
            auto* sp = static_cast<const SphereCollider*>(c);
            // A sphere cannot be stretched, so the largest axis wins: radius 0.5 under scale (1,
            // 2, 3) becomes 1.5.
            float m = std::max({s.x, s.y, s.z});
            k.dims = {std::max(std::fabs(sp->radius) * m, 1e-4f), 0, 0};
            break;
        }
        case ColliderShape::Capsule: {
            auto* cp = static_cast<const CapsuleCollider*>(c);
            // Directions other than 0 and 2 count as the y axis, which also keeps the index into
            // `s` within range.
            int axis = cp->direction == 0 || cp->direction == 2 ? cp->direction : 1;
            float along = s[axis];
            float across = axis == 0 ? std::max(s.y, s.z)
                                     : (axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
            float r = std::max(std::fabs(cp->radius) * across, 1e-4f);
            // The height includes both caps, so it can't be less than the diameter. Radius 0.5 and
            // height 2 under scale (1, 3, 1) along y give r = 0.5 and h = 6; a height of 0.2 there
            // gives 0.6, raised to 1, which is a plain ball.
            float h = std::max(std::fabs(cp->height) * along, 2.0f * r);
            k.dims = {r, h, static_cast<float>(axis)};
            break;
        }
        case ColliderShape::Wheel:
            break;
    }
    return k;
}

// Returns null for wheels, which have no shape here. The box dimensions are half extents, as
// Bullet expects.
std::unique_ptr<btCollisionShape> PhysicsScene::Impl::BuildShape(const ShapeKey& k) {
    switch (k.type) {
        case ColliderShape::Box:
            return std::make_unique<btBoxShape>(ToBt(k.dims));
        case ColliderShape::Sphere:
            return std::make_unique<btSphereShape>(k.dims.x);
        case ColliderShape::Capsule: {
            // Bullet wants only the length of the cylinder between the caps: a total height of 2
            // with radius 0.5 leaves 1. The clamp keeps rounding from producing a negative length.
            float r = k.dims.x, cyl = std::max(0.0f, k.dims.y - 2.0f * r);
            int axis = static_cast<int>(k.dims.z);
            if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cyl);
            if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cyl);
            return std::make_unique<btCapsuleShape>(r, cyl);
        }
        case ColliderShape::Wheel:
            break;
    }
    return nullptr;
}

// Serves as the weight of a collider in the automatic centre of mass. The factor 8 comes from half
// extents, and 4.18879 is four thirds of pi. A capsule is its cylinder plus one full ball for the
// two caps: r = 0.5 and h = 2 give about 0.785 + 0.524 = 1.309.
float PhysicsScene::Impl::Volume(const ShapeKey& k) {
    switch (k.type) {
        case ColliderShape::Box:
            return 8.0f * k.dims.x * k.dims.y * k.dims.z;
        case ColliderShape::Sphere:
            return 4.18879f * k.dims.x * k.dims.x * k.dims.x;
        case ColliderShape::Capsule: {
            float r = k.dims.x, cyl = std::max(0.0f, k.dims.y - 2.0f * r);
            return Mathf::PI * r * r * cyl + 4.18879f * r * r * r;
        }
        case ColliderShape::Wheel:
            break;
    }
    return 0.0f;
}

Vector3 PhysicsScene::Impl::ColliderCenter(const Collider* c) {
    switch (c->shapeType()) {
        case ColliderShape::Box:
            return static_cast<const BoxCollider*>(c)->center;
        case ColliderShape::Sphere:
            return static_cast<const SphereCollider*>(c)->center;
        case ColliderShape::Capsule:
            return static_cast<const CapsuleCollider*>(c)->center;
        case ColliderShape::Wheel:
            return static_cast<const WheelCollider*>(c)->center;
    }
    return {};
}

// Copies the collider's raw fields so that Prepare can compare them cheaply with the previous
// copy. Scale is not included, which is why Prepare also checks the transform's stamp and the
// scale version.
PhysicsScene::Impl::ShapeInputs PhysicsScene::Impl::InputsOf(const Collider* c,
                                                             ColliderShape type) {
    ShapeInputs in;
    in.trigger = c->isTrigger ? 1u : 0u;
    switch (type) {
        case ColliderShape::Box: {
            auto* b = static_cast<const BoxCollider*>(c);
            in.center = b->center;
            in.dims = b->size;
            break;
        }
        case ColliderShape::Sphere: {
            auto* sp = static_cast<const SphereCollider*>(c);
            in.center = sp->center;
            in.dims = {sp->radius, 0, 0};
            break;
        }
        case ColliderShape::Capsule: {
            auto* cp = static_cast<const CapsuleCollider*>(c);
            in.center = cp->center;
            in.dims = {cp->radius, cp->height, 0};
            in.direction = cp->direction;
            break;
        }
        case ColliderShape::Wheel:
            break;
    }
    return in;
}

// Reads `inputs.center`, so `inputs` must be filled before the call; Prepare stores it ahead of
// BuildStandalone for this reason.
void PhysicsScene::Impl::WorldFrameOf(const ColRec* r, Vector3& p, Quaternion& q) {
    // The centre as this step's check read it from the collider.
    p = r->t->TransformPoint(r->inputs.center);
    q = r->t->rotation();
}

// Gives the collider's frame relative to its body, whose record must be set. Bullet body
// transforms carry no scale, so the body's scale is multiplied into the offset: (1, 0, 0) under a
// body scaled by 2 becomes (2, 0, 0).
void PhysicsScene::Impl::RelativeFrameOf(const ColRec* r, Vector3& p, Quaternion& q) {
    const Transform* bt = r->body->t;
    Vector3 local;
    RelativeToAncestor(r->t, bt, ColliderCenter(r->c), local, q);
    p = Vector3::Scale(bt->lossyScale(), local);
}

// Bullet places a body by its centre of mass, not by the object's origin. `com` already contains
// scale, so it is only rotated: position (5, 0, 0), turned 90 degrees about z, with com (0, 1, 0)
// gives (4, 0, 0). WriteBack does the reverse.
btTransform PhysicsScene::Impl::BodyWorldTransform(const BodyRec* b) const {
    const Transform* t = b->t;
    Quaternion q = t->rotation();
    return MakeBt(t->position() + q * b->com, q);
}

// Takes the collider's object out of the world but keeps it and the shape in the dead lists,
// because a body's old compound may still point at that shape until RebuildBody replaces it.
// Clearing `built` and `posed` forces a new build and a new pose.
void PhysicsScene::Impl::Bury(ColRec* r) {
    if (r->obj) {
        dyn->removeCollisionObject(r->obj.get());
        deadObjects.push_back(std::move(r->obj));
    }
    if (r->shape) deadShapes.push_back(std::move(r->shape));
    r->built = false;
    r->posed = false;
}

// Must run while the body still exists, since constraints refer to it and joints are matched by
// the pointer they were built with. Clearing `captured` makes PrepareJoints capture the relative
// pose again against the new body.
void PhysicsScene::Impl::DetachJoints(const BodyRec* b) {
    const btRigidBody* body = b->body.get();
    if (!body) return;
    for (auto& j : joints) {
        if (j->builtOwn != body && j->builtConnected != body) continue;
        if (j->constraint) {
            dyn->removeConstraint(j->constraint.get());
            j->constraint.reset();
        }
        j->builtOwn = j->builtConnected = nullptr;
        j->captured = false;
    }
}

// The order matters: joints first, then the world, then the body, and its compound last. `rider`
// still has its value from the last build here, which tells whether the body was ever added to the
// world.
void PhysicsScene::Impl::RemoveBodyObject(BodyRec* b) {
    if (!b->body) return;
    DetachJoints(b);
    if (!b->rider) dyn->removeRigidBody(b->body.get());
    b->body.reset();
    if (b->compound) deadCompounds.push_back(std::move(b->compound));
}

// Builds the Bullet body from scratch out of the records, starting by dropping the old one. It
// expects Prepare to have settled the colliders' shapes and owners, and GatherRides to have set
// the joint flags that Rides reads.
void PhysicsScene::Impl::RebuildBody(BodyRec* b) {
    Rigidbody* rb = b->rb;
    RemoveBodyObject(b);
    b->children.clear();
    for (auto& r : cols)
        if (r->inCompound && r->body == b && r->shape) b->children.push_back(r.get());

    // Centre of mass: volume-weighted centre of the solid colliders unless set.
    Vector3 com;
    std::vector<std::pair<Vector3, Quaternion>> frames;
    frames.reserve(b->children.size());
    float volume = 0.0f;
    for (ColRec* r : b->children) {
        Vector3 p;
        Quaternion q;
        RelativeFrameOf(r, p, q);
        // Kept uncorrected for the centre of mass, so that CheckCompoundFrame can compare it
        // directly with a fresh RelativeFrameOf.
        r->relPos = p;
        r->relRot = q;
        frames.emplace_back(p, q);
        float v = Volume(r->key);
        com += p * v;
        volume += v;
    }
    if (rb->automaticCenterOfMass()) {
        // A volume of 1 at x = 0 and one of 3 at x = 4 give 12 / 4 = 3. With no solid collider the
        // sum is zero, and the object's origin is used instead of dividing by it.
        com = volume > 0.0f ? com / volume : Vector3::zero();
        rb->SetResolvedCenterOfMass(com);
    } else {
        com = rb->centerOfMass();
    }
    b->com = com;
    // Read after SetResolvedCenterOfMass, so a version raised by that call would not make Prepare
    // rebuild this body again.
    b->comVersion = rb->comVersion();
    b->autoCom = rb->automaticCenterOfMass();

    b->compound = std::make_unique<btCompoundShape>(false);
    for (size_t i = 0; i < b->children.size(); ++i) {
        b->children[i]->childIndex = static_cast<int>(i);
        // Children are shifted so that the centre of mass lands on the compound's origin: offset
        // (1, 0, 0) with com (3, 0, 0) is stored as (-2, 0, 0). The child index equals the
        // position in `children`, which Resolve depends on.
        b->compound->addChildShape(MakeBt(frames[i].first - com, frames[i].second),
                                   b->children[i]->shape.get());
    }

    b->kinematic = rb->isKinematic;
    // Bullet takes a mass of zero as immovable, so a dynamic body keeps a tiny positive mass; only
    // kinematic bodies pass zero below.
    b->mass = std::max(rb->mass, 1e-6f);
    btVector3 inertia(0, 0, 0);
    float mass = b->kinematic ? 0.0f : b->mass;
    if (!b->kinematic) inertia = Inertia(b, mass);
    btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, b->compound.get(), inertia);
    ci.m_friction = 0.6f;
    ci.m_restitution = 0.0f;
    b->body = std::make_unique<btRigidBody>(ci);
    btRigidBody* body = b->body.get();
    body->setUserPointer(&b->tag);
    // Keeps addRigidBody from overwriting the body's gravity with that of the world.
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (b->kinematic)
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    // The body never falls asleep, so Bullet keeps simulating it and refreshing its bounds even
    // when it is at rest.
    body->setActivationState(DISABLE_DEACTIVATION);
    btTransform tr = BodyWorldTransform(b);
    body->setWorldTransform(tr);
    // Both transforms start out equal, so Bullet sees no movement, and derives no velocity for a
    // kinematic body, from its having been built here.
    body->setInterpolationWorldTransform(tr);
    body->setLinearVelocity(ToBt(rb->velocity));
    body->setAngularVelocity(ToBt(rb->angularVelocity));
    b->lastPos = b->t->position();
    b->lastRot = b->t->rotation();
    b->posed = true;
    // Decided only now because it depends on `children` and the kinematic state. A rider keeps a
    // body object for its joint to place but stays out of the world.
    b->rider = Rides(b);
    if (!b->rider) dyn->addRigidBody(body);
    b->dirty = false;
}

// True for a dynamic body that a one-way joint locks on every axis, with no solid colliders and no
// joint that the solver handles. Contacts and constraints have nothing to do for such a body, and
// ProjectJoints sets its pose.
bool PhysicsScene::Impl::Rides(const BodyRec* b) {
    return b->lockedRide && !b->solvedJoint && !b->rb->isKinematic && b->children.empty();
}

// Clears the flags and collects them again from the joints, so it must run before Prepare's body
// loop calls Rides. One solved joint at either end is enough to keep a body from riding, whatever
// its other joints say.
void PhysicsScene::Impl::GatherRides() {
    for (auto& b : bodies)
        b->lockedRide = b->solvedJoint = b->carries = false;
    for (auto& up : joints) {
        JointRec* jr = up.get();
        BodyRec* own;
        BodyRec* conn;
        JointBodies(jr, own, conn);
        if (!own) continue;
        if (conn) conn->carries = true;
        // A connected mass scale of zero or less means one-way: the connected body moves the
        // joint's own body and is never pushed back.
        if (jr->j->connectedMassScale <= 0.0f) {
            if (jr->j->allLocked()) own->lockedRide = true;
        } else {
            own->solvedJoint = true;
            if (conn) conn->solvedJoint = true;
        }
    }
}

btVector3 PhysicsScene::Impl::Inertia(const BodyRec* b, float mass) const {
    btVector3 inertia(0, 0, 0);
    if (!b->children.empty()) {
        b->compound->calculateLocalInertia(mass, inertia);
    } else {
        // Two fifths of mass times radius squared, so that a body without colliders can still
        // turn: a mass of 2 gives 0.2 on each axis.
        float i = 0.4f * mass * 0.25f;  // a ball of radius 0.5
        inertia.setValue(i, i, i);
    }
    // Bullet treats zero inertia as an axis that cannot rotate, hence the floor. The negated
    // comparison also catches NaN, which a plain less-than test would let through.
    for (int k = 0; k < 3; ++k)
        if (!(inertia[k] > 1e-9f)) inertia[k] = 1e-9f;
    return inertia;
}

// Used for triggers and for colliders without a body. `body`, `key`, `shape` and `inputs` must
// already be set.
void PhysicsScene::Impl::BuildStandalone(ColRec* r) {
    r->obj = std::make_unique<btCollisionObject>();
    r->narrowRevision = -1;
    btCollisionObject* o = r->obj.get();
    o->setCollisionShape(r->shape.get());
    o->setUserPointer(&r->tag);
    int flags = o->getCollisionFlags();
    if (r->key.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // A trigger attached to a body moves with it, so it is kinematic and stays active. Without a
    // body the object is static and asleep, and a step leaves its bounds alone.
    if (r->body) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        o->setActivationState(DISABLE_DEACTIVATION);
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        o->setActivationState(ISLAND_SLEEPING);
    }
    o->setCollisionFlags(flags);
    o->setFriction(0.6f);
    Vector3 p;
    Quaternion q;
    WorldFrameOf(r, p, q);
    o->setWorldTransform(MakeBt(p, q));
    r->pos = p;
    r->rot = q;
    r->posed = true;
    // Added last, because Bullet computes the initial bounds from the shape and transform set
    // above.
    dyn->addCollisionObject(o);
}

// Dead records are first gathered into separate lists and then removed, so Remove is free to
// change the containers without disturbing a loop over them. The scan is skipped while nothing is
// marked dirty and the hierarchy version stands.
void PhysicsScene::Impl::PurgeDead(PhysicsScene& owner) {
    if (!purgeDirty && world && world->hierarchyVersion() == purgedHierarchy) return;
    // Taken before the removals: a callback they raise may destroy more, found next time.
    purgeDirty = world == nullptr;
    if (world) purgedHierarchy = world->hierarchyVersion();
    std::vector<Collider*> deadCols;
    for (auto& r : cols)
        if (!r->ref) deadCols.push_back(r->c);
    for (const WheelRec& wr : wheels)
        if (!wr.w->alive()) deadCols.push_back(wr.w);
    for (Collider* c : deadCols)
        owner.Remove(c);
    std::vector<Rigidbody*> deadBodies;
    for (auto& b : bodies)
        if (!b->ref) deadBodies.push_back(b->rb);
    for (Rigidbody* rb : deadBodies)
        owner.Remove(rb);
    std::vector<ConfigurableJoint*> deadJoints;
    for (auto& j : joints)
        if (!j->ref) deadJoints.push_back(j->j);
    for (ConfigurableJoint* j : deadJoints)
        owner.Remove(j);
}

// Marks the body for a rebuild if the collider has shifted by more than 1e-5 units (1e-10 squared)
// or turned by roughly a twentieth of a degree. The absolute value is needed because q and -q are
// the same rotation.
void PhysicsScene::Impl::CheckCompoundFrame(ColRec* r) {
    Vector3 p;
    Quaternion q;
    RelativeFrameOf(r, p, q);
    if ((p - r->relPos).sqrMagnitude() > 1e-10f ||
        std::fabs(Quaternion::Dot(q, r->relRot)) < 1.0f - 1e-7f)
        r->body->dirty = true;
}

// The stages build on each other: owners, collider shapes, joint flags, body rebuilds, poses, and
// joints last, since those capture the bodies' final transforms.
void PhysicsScene::Impl::Prepare() {
    ResolveOwners();
    // Colliders: attachment, shape and kind. A collider whose own values are those of its last
    // check keeps its key while its transform's stamp or the World's scale version stands (the
    // key's scale is the lossy one), and its frame in its body and its pose while the stamp
    // stands (every local value between it and the body is at or above its transform). Only
    // fields are compared: the game writes a collider's values straight into it.
    const std::uint64_t scales = world ? world->scaleVersion() : 0;
    for (auto& up : cols) {
        ColRec* r = up.get();
        BodyRec* want = r->want;
        const Transform* t = r->t;
        const std::uint64_t stamp = t->poseStamp();
        const ShapeInputs in = InputsOf(r->c, r->type);
        const bool same = r->built && in == r->inputs;
        // Used again in the pose loop below, where it lets an unmoved standalone object skip
        // working out its frame.
        r->still = same && stamp == r->poseStamp;
        const bool keyKept = r->still || (same && world && scales == r->scaleVersion);
        r->inputs = in;
        r->poseStamp = stamp;
        r->scaleVersion = scales;
        if (keyKept && want == r->body) {
            // Built for this key and body, so it is in the compound exactly when solid and
            // attached. Its frame there moves only with what lies between it and the body.
            if (r->inCompound && !r->body->dirty && !r->still && t != r->body->t)
                CheckCompoundFrame(r);
            continue;
        }
        ShapeKey k = MakeKey(r->c);
        bool solidAttached = want && !k.trigger;
        if (!r->built || want != r->body || !(k == r->key) || solidAttached != r->inCompound) {
            // The body being left needs a rebuild too, as its compound still points at the shape
            // about to be buried. This has to happen before `body` is replaced.
            if (r->inCompound && r->body) r->body->dirty = true;
            Bury(r);
            r->body = want;
            r->key = k;
            r->trigger = k.trigger;
            r->shape = BuildShape(k);
            r->built = true;
            r->inCompound = solidAttached;
            if (solidAttached)
                want->dirty = true;
            else
                BuildStandalone(r);
        } else if (r->inCompound && !r->body->dirty) {
            // The key says nothing about the centre, so a collider whose centre alone was edited
            // arrives here with an equal key and has its frame checked.
            CheckCompoundFrame(r);
        }
    }
    // Bodies: kind, mass, centre of mass and riding changes, then rebuilds.
    GatherRides();
    for (auto& up : bodies) {
        BodyRec* b = up.get();
        Rigidbody* rb = b->rb;
        // A changed mass is not tested here, because ApplyBodies can update it without a rebuild.
        if (!b->body || rb->isKinematic != b->kinematic || rb->comVersion() != b->comVersion ||
            b->rider != Rides(b))
            b->dirty = true;
        if (b->dirty) RebuildBody(b);
    }
    // Old compounds hold plain pointers to their child shapes, so buried shapes wait until the
    // dirty bodies above have new compounds.
    deadShapes.clear();
    deadObjects.clear();
    deadCompounds.clear();

    // Poses of standalone objects: one whose transform and centre are as at its last posing
    // keeps its pose.
    for (auto& up : cols) {
        ColRec* r = up.get();
        if (!r->obj || (r->posed && r->still)) continue;
        Vector3 p;
        Quaternion q;
        WorldFrameOf(r, p, q);
        if (!r->posed || !SamePose(p, q, r->pos, r->rot)) {
            r->obj->setWorldTransform(MakeBt(p, q));
            dyn->updateSingleAabb(r->obj.get());
            r->pos = p;
            r->rot = q;
            r->posed = true;
        }
    }
    // Poses of bodies: kinematic ones follow their transform, dynamic ones are teleported
    // when their transform was moved since we last wrote it.
    for (auto& up : bodies) {
        BodyRec* b = up.get();
        const Transform* t = b->t;
        Vector3 p = t->position();
        Quaternion q = t->rotation();
        // Asked before the pose check, so the call is made for each body on each pass, moved or
        // not.
        bool move = b->rb->TakeMoveRequest();
        if (b->posed && SamePose(p, q, b->lastPos, b->lastRot)) continue;
        btTransform tr = MakeBt(CentreOfMass(p, q, b->com), q);
        b->body->setWorldTransform(tr);
        // Bullet derives a kinematic body's velocity from the gap between these two transforms. A
        // requested move keeps the old one: 0.1 units in a step of 0.02 gives 5 units per second,
        // which can push other bodies. Otherwise the gap is closed and the jump carries no
        // velocity.
        if (!(b->kinematic && move)) b->body->setInterpolationWorldTransform(tr);
        // A rider has no entry in the broadphase, so there are no bounds to update.
        if (!b->rider) dyn->updateSingleAabb(b->body.get());
        b->lastPos = p;
        b->lastRot = q;
        b->posed = true;
    }
    PrepareJoints();
}

// Bullet reads equal limits as locked and a lower limit above the upper one as free. Together with
// LinHi, Locked gives 0 to 0, Limited with 2 gives -2 to 2, and a free axis gives 1 to -1. The
// angular axes use the same pair, in radians.
btScalar PhysicsScene::Impl::LinLo(ConfigurableJointMotion m, float lim) {
    return m == ConfigurableJointMotion::Locked    ? 0.0f
           : m == ConfigurableJointMotion::Limited ? -std::fabs(lim)
                                                   : 1.0f;
}

btScalar PhysicsScene::Impl::LinHi(ConfigurableJointMotion m, float lim) {
    return m == ConfigurableJointMotion::Locked    ? 0.0f
           : m == ConfigurableJointMotion::Limited ? std::fabs(lim)
                                                   : -1.0f;
}

// Packs two bits per axis plus bit 12 for collision, so one integer comparison shows whether the
// joint's setup changed. Motion values 1 for x and 2 for y, with zeros elsewhere, give 1 + 8 = 9.
// The motion values must stay within 0 to 3, or neighbouring fields would overlap.
int PhysicsScene::Impl::MotionsSig(const ConfigurableJoint* j) {
    auto m = [](ConfigurableJointMotion v) { return static_cast<int>(v); };
    return m(j->xMotion) | m(j->yMotion) << 2 | m(j->zMotion) << 4 | m(j->angularXMotion) << 6 |
           m(j->angularYMotion) << 8 | m(j->angularZMotion) << 10 |
           (j->enableCollision ? 1 << 12 : 0);
}

PhysicsScene::Impl::BodyRec* PhysicsScene::Impl::BodyOf(const Rigidbody* rb) const {
    if (!rb) return nullptr;
    for (auto& b : bodies)
        if (b->rb == rb) return b.get();
    return nullptr;
}

// Caches both ends of the joint, as BodyOf searches the whole list. The pointers are looked up
// again when `bodiesGeneration` or the connected Rigidbody changes, so adding or removing bodies
// has to change the generation. `conn` is null if nothing is connected or the connected Rigidbody
// has no record.
void PhysicsScene::Impl::JointBodies(JointRec* jr, BodyRec*& own, BodyRec*& conn) {
    const Rigidbody* key = jr->j->connectedBody.get();
    if (jr->resolvedGeneration != bodiesGeneration || jr->connectedKey != key) {
        auto it = bodyByObject.find(jr->j->gameObject());
        jr->own = it == bodyByObject.end() ? nullptr : it->second;
        jr->connected = BodyOf(key);
        jr->connectedKey = key;
        jr->resolvedGeneration = bodiesGeneration;
    }
    own = jr->own;
    conn = jr->connected;
}

// Runs after the poses are set and rebuilds a joint only if its bodies, direction or signature
// differ from the last capture. A solved joint gets a Bullet constraint; a one-way joint only
// stores its relative pose.
void PhysicsScene::Impl::PrepareJoints() {
    for (auto& up : joints) {
        JointRec* jr = up.get();
        ConfigurableJoint* j = jr->j;
        BodyRec* own;
        BodyRec* conn;
        JointBodies(jr, own, conn);
        if (!own) {
            if (!jr->warnedNoBody && log())
                log()->Warning("ConfigurableJoint on '" + j->gameObject()->name() +
                               "' has no Rigidbody on its object; it does nothing");
            jr->warnedNoBody = true;
            if (jr->constraint) {
                dyn->removeConstraint(jr->constraint.get());
                jr->constraint.reset();
            }
            jr->captured = false;
            continue;
        }
        // A joint connected to its own body is treated as attached to the world.
        if (conn == own) conn = nullptr;
        bool oneWay = j->connectedMassScale <= 0.0f;
        const btRigidBody* ob = own->body.get();
        const btRigidBody* cb = conn ? conn->body.get() : nullptr;
        int sig = MotionsSig(j);
        if (jr->captured && jr->builtOwn == ob && jr->builtConnected == cb &&
            jr->builtOneWay == oneWay && jr->motionsSig == sig)
            continue;
        if (jr->constraint) {
            dyn->removeConstraint(jr->constraint.get());
            jr->constraint.reset();
        }
        btTransform ownT = own->body->getWorldTransform();
        btTransform connT = cb ? cb->getWorldTransform() : btTransform::getIdentity();
        // The own body's pose as seen from the connected one, or from the world if there is none.
        // With the connected body at x = 1 and the own body at x = 3, both unrotated, it is an
        // offset of 2 along x.
        jr->relative = connT.inverse() * ownT;
        jr->builtOwn = ob;
        jr->builtConnected = cb;
        jr->builtOneWay = oneWay;
        jr->motionsSig = sig;
        jr->captured = true;
        if (oneWay) continue;
        std::unique_ptr<btGeneric6DofSpring2Constraint> c;
        // The joint sits at the own body's centre of mass. Using `relative` as the other frame
        // makes the two coincide now, so the constraint starts with no error to correct. Without a
        // connected body, Bullet fixes the other frame where the body currently stands.
        btTransform frameA = btTransform::getIdentity();
        if (cb)
            c = std::make_unique<btGeneric6DofSpring2Constraint>(*own->body, *conn->body, frameA,
                                                                 jr->relative);
        else
            c = std::make_unique<btGeneric6DofSpring2Constraint>(*own->body, frameA);
        c->setLinearLowerLimit(btVector3(LinLo(j->xMotion, j->linearLimit),
                                         LinLo(j->yMotion, j->linearLimit),
                                         LinLo(j->zMotion, j->linearLimit)));
        c->setLinearUpperLimit(btVector3(LinHi(j->xMotion, j->linearLimit),
                                         LinHi(j->yMotion, j->linearLimit),
                                         LinHi(j->zMotion, j->linearLimit)));
        float a = j->angularLimit * Mathf::Deg2Rad;
        c->setAngularLowerLimit(btVector3(LinLo(j->angularXMotion, a), LinLo(j->angularYMotion, a),
                                          LinLo(j->angularZMotion, a)));
        c->setAngularUpperLimit(btVector3(LinHi(j->angularXMotion, a), LinHi(j->angularYMotion, a),
                                          LinHi(j->angularZMotion, a)));
        // Bullet's flag means "disable collisions between the linked bodies", hence the negation.
        dyn->addConstraint(c.get(), !j->enableCollision);
        jr->constraint = std::move(c);
    }
}

// Enforces one-way joints by moving the own body directly, leaving the connected one untouched.
// Joints run in list order, so one whose connected body was placed earlier in this loop already
// sees its new pose.
void PhysicsScene::Impl::ProjectJoints() {
    for (auto& up : joints) {
        JointRec* jr = up.get();
        ConfigurableJoint* j = jr->j;
        BodyRec* own;
        BodyRec* conn;
        if (!Projected(jr, own, conn)) continue;
        btTransform connT =
            conn && conn->body ? conn->body->getWorldTransform() : btTransform::getIdentity();
        const bool rotLocked = j->angularXMotion == ConfigurableJointMotion::Locked &&
                               j->angularYMotion == ConfigurableJointMotion::Locked &&
                               j->angularZMotion == ConfigurableJointMotion::Locked;
        const bool posLocked = j->xMotion == ConfigurableJointMotion::Locked &&
                               j->yMotion == ConfigurableJointMotion::Locked &&
                               j->zMotion == ConfigurableJointMotion::Locked;
        // Locked on every axis, every part of where it drifted to is replaced by the captured
        // frame (the fourth lane of the origin, which the product below never reads, aside).
        btTransform rel = jr->relative;
        if (!(rotLocked && posLocked)) {
            rel = connT.inverse() * own->body->getWorldTransform();  // where it drifted to
            btVector3 o = rel.getOrigin();
            const btVector3& want = jr->relative.getOrigin();
            // Locked axes return to the captured offset while the others keep their drift,
            // measured in the connected body's frame. With only x locked at 2, a drift to (2.3,
            // 0.5, 0) becomes (2, 0.5, 0).
            if (j->xMotion == ConfigurableJointMotion::Locked) o.setX(want.x());
            if (j->yMotion == ConfigurableJointMotion::Locked) o.setY(want.y());
            if (j->zMotion == ConfigurableJointMotion::Locked) o.setZ(want.z());
            rel.setOrigin(o);
            if (rotLocked) rel.setBasis(jr->relative.getBasis());
        }
        btTransform fixed = connT * rel;
        own->body->setWorldTransform(fixed);
        own->body->setInterpolationWorldTransform(fixed);
        if (conn && conn->body) {
            // The body takes the velocity of the point it occupies on the connected body,
            // including its spin: an angular velocity of (0, 0, 2) at offset (3, 0, 0) adds (0, 6,
            // 0).
            btVector3 r = fixed.getOrigin() - connT.getOrigin();
            btVector3 v =
                conn->body->getLinearVelocity() + conn->body->getAngularVelocity().cross(r);
            own->body->setLinearVelocity(v);
            if (rotLocked) own->body->setAngularVelocity(conn->body->getAngularVelocity());
        } else {
            own->body->setLinearVelocity(btVector3(0, 0, 0));
            if (rotLocked) own->body->setAngularVelocity(btVector3(0, 0, 0));
        }
        WriteBack(own);
    }
}

// Copies a body's pose and velocities from Bullet to its object, turning the centre of mass back
// into the object's origin.
void PhysicsScene::Impl::WriteBack(BodyRec* b) {
    const btTransform& tr = b->body->getWorldTransform();
    Quaternion q = FromBt(tr.getRotation());
    Vector3 p = TransformOrigin(FromBt(tr.getOrigin()), q, b->com);
    Transform* t = b->t;
    t->set_position(p);
    t->set_rotation(q);
    // Read back from the transform instead of storing p and q, since passing through a parent may
    // round them. Prepare compares against these values, and a mismatch would look like a move
    // made by the game.
    b->lastPos = t->position();
    b->lastRot = t->rotation();
    b->rb->velocity = FromBt(b->body->getLinearVelocity());
    Vector3 w = FromBt(b->body->getAngularVelocity());
    float maxW = std::max(0.0f, b->rb->maxAngularVelocity);
    // Shortens the spin without changing its axis: a length of 10 with a limit of 7 becomes 7. A
    // negative limit counts as zero and stops the spin.
    if (w.magnitude() > maxW) w = w.normalized() * maxW;
    b->rb->angularVelocity = w;
}

// One warning covers the whole scene, whatever the kind of value, so bad input on every step does
// not flood the log.
void PhysicsScene::Impl::ReportNonFinite(const std::string& what) {
    if (warnedNonFinite || !log()) return;
    warnedNonFinite = true;
    log()->Warning("Physics: non-finite " + what + " ignored");
}

// Needs the bodies built by Prepare. Pushes gathered since the last call are used up here or
// dropped; kinematic bodies ignore them.
void PhysicsScene::Impl::ApplyBodies(float dt) {
    for (auto& up : bodies) {
        BodyRec* b = up.get();
        Rigidbody* rb = b->rb;
        btRigidBody* body = b->body.get();
        auto& acc = rb->accumulated();
        b->preVelocity = b->kinematic ? FromBt(body->getLinearVelocity()) : rb->velocity;
        if (b->kinematic) {
            acc = {};
            continue;
        }
        float mass = std::max(rb->mass, 1e-6f);
        if (!Finite(rb->velocity)) {
            ReportNonFinite("velocity");
            rb->velocity = {};
        }
        if (!Finite(rb->angularVelocity)) {
            ReportNonFinite("angular velocity");
            rb->angularVelocity = {};
        }
        if (b->rider && !b->carries) {
            // Out of Bullet's world, placed by its joint after the step, which also sets both
            // its velocities before anything reads them: what would be handed to Bullet here is
            // never read. (A body that another joint is connected to is read by that joint.)
            if (acc.any &&
                !(Finite(acc.force) && Finite(acc.torque) && Finite(acc.angularImpulse) &&
                  Finite(acc.angularDeltaV) && Finite(acc.angularAccel)))
                ReportNonFinite("force");
            acc = {};
            continue;
        }
        if (mass != b->mass || !std::isfinite(mass)) {
            // A NaN or infinite mass falls back to the last one applied, so it never reaches
            // Bullet.
            if (!std::isfinite(mass)) mass = b->mass;
            b->mass = mass;
            body->setMassProps(mass, Inertia(b, mass));
            // Refreshes the world-space inverse inertia, which the angular acceleration below is
            // converted with.
            body->updateInertiaTensor();
        }
        // The damping values depend on the step length as well as the drags, so a different dt
        // also makes them stale.
        if (rb->drag != b->dampDrag || rb->angularDrag != b->dampAngularDrag || dt != b->dampDt) {
            b->dampDrag = rb->drag;
            b->dampAngularDrag = rb->angularDrag;
            b->dampDt = dt;
            b->linearDamping = BulletDamping(rb->drag, dt);
            b->angularDamping = BulletDamping(rb->angularDrag, dt);
        }
        body->setDamping(b->linearDamping, b->angularDamping);
        body->setGravity(rb->useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
        int c = rb->constraints;
        // A factor of 0 blocks pushes along a frozen axis. Bullet applies the factors at the
        // moment a force or torque is added, so they must be set before those calls.
        body->setLinearFactor(btVector3(c & RigidbodyConstraints::FreezePositionX ? 0.f : 1.f,
                                        c & RigidbodyConstraints::FreezePositionY ? 0.f : 1.f,
                                        c & RigidbodyConstraints::FreezePositionZ ? 0.f : 1.f));
        body->setAngularFactor(btVector3(c & RigidbodyConstraints::FreezeRotationX ? 0.f : 1.f,
                                         c & RigidbodyConstraints::FreezeRotationY ? 0.f : 1.f,
                                         c & RigidbodyConstraints::FreezeRotationZ ? 0.f : 1.f));
        // Frozen axes hold still: their velocity is dropped, not only future pushes.
        Vector3 v = rb->velocity;
        if (c & RigidbodyConstraints::FreezePositionX) v.x = 0;
        if (c & RigidbodyConstraints::FreezePositionY) v.y = 0;
        if (c & RigidbodyConstraints::FreezePositionZ) v.z = 0;
        body->setLinearVelocity(ToBt(v));
        Vector3 w = rb->angularVelocity;
        if (acc.any) {
            if (Finite(acc.force) && Finite(acc.torque) && Finite(acc.angularImpulse) &&
                Finite(acc.angularDeltaV) && Finite(acc.angularAccel)) {
                w += acc.angularDeltaV;
                body->applyCentralForce(ToBt(acc.force));
                btVector3 torque = ToBt(acc.torque);
                // Bullet accepts torque, not angular acceleration, so it is multiplied by the
                // world-space inertia: an acceleration of 3 about an axis with inertia 2 needs a
                // torque of 6.
                if (acc.angularAccel.sqrMagnitude() > 0.0f)
                    torque += body->getInvInertiaTensorWorld().inverse() * ToBt(acc.angularAccel);
                body->applyTorque(torque);
                // The velocity is handed over first so that the impulse adds to it, then read back
                // so the speed limit below covers the impulse too.
                body->setAngularVelocity(ToBt(w));
                body->applyTorqueImpulse(ToBt(acc.angularImpulse));
                w = FromBt(body->getAngularVelocity());
            } else {
                // One bad value discards all the forces gathered for this body, including the
                // finite ones.
                ReportNonFinite("force");
            }
        }
        float maxW = std::max(0.0f, rb->maxAngularVelocity);
        if (w.magnitude() > maxW) w = w.normalized() * maxW;
        // Freezing comes after the limit, and the order affects the result: (0, 6, 8) limited to 5
        // is (0, 3, 4), and freezing z leaves (0, 3, 0). Freezing first would leave (0, 5, 0).
        if (c & RigidbodyConstraints::FreezeRotationX) w.x = 0;
        if (c & RigidbodyConstraints::FreezeRotationY) w.y = 0;
        if (c & RigidbodyConstraints::FreezeRotationZ) w.z = 0;
        body->setAngularVelocity(ToBt(w));
        acc = {};
    }
}

// Tells whether ProjectJoints will place the joint's own body. `own` and `conn` may be left unset
// when this returns false, so callers use them only on true.
bool PhysicsScene::Impl::Projected(JointRec* jr, BodyRec*& own, BodyRec*& conn) {
    if (!jr->captured || !jr->builtOneWay) return false;
    JointBodies(jr, own, conn);
    return own && own->body && !own->kinematic;
}

void PhysicsScene::Impl::ReadBack() {
    // A body that a one-way joint puts in place is written back once, after ProjectJoints
    // placed it: what it would write now is all written again there.
    for (auto& up : joints) {
        BodyRec* own;
        BodyRec* conn;
        // Stamping the step number avoids a flag that would have to be cleared: the mark stops
        // matching once `steps` moves on.
        if (Projected(up.get(), own, conn)) own->projectedStep = steps;
    }
    for (auto& up : bodies) {
        BodyRec* b = up.get();
        // A kinematic body's transform is the source of its motion and is not written. Only the
        // velocities Bullet holds for it are reported back.
        if (b->kinematic) {
            b->rb->velocity = FromBt(b->body->getLinearVelocity());
            b->rb->angularVelocity = FromBt(b->body->getAngularVelocity());
            continue;
        }
        if (b->projectedStep != steps) WriteBack(b);
    }
}

}  // namespace engine
