#include "engine/physics/physics_scene.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

#include "BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/shape_cast.h"

namespace engine {

namespace {

btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
Quaternion FromBt(const btQuaternion& q) {
    return Quaternion{q.x(), q.y(), q.z(), q.w()}.normalized();
}
btTransform MakeBt(Vector3 p, Quaternion q) {
    return btTransform(ToBt(q.normalized()), ToBt(p));
}

bool SamePose(Vector3 a, Quaternion qa, Vector3 b, Quaternion qb) {
    return a.x == b.x && a.y == b.y && a.z == b.z && qa.x == qb.x && qa.y == qb.y && qa.z == qb.z &&
           qa.w == qb.w;
}

// Pose of transform `t` in the frame of its ancestor `ancestor` (exclusive), composed from the
// local values so that it does not lose precision far from the origin. `point` is a point in
// t's local space; the result is in the ancestor's local space before the ancestor's own scale.
void RelativeToAncestor(const Transform* t, const Transform* ancestor, Vector3 point,
                        Vector3& outPos, Quaternion& outRot) {
    Vector3 p = point;
    Quaternion r = Quaternion::identity();
    for (const Transform* cur = t; cur && cur != ancestor; cur = cur->parent()) {
        p = cur->localRotation() * Vector3::Scale(cur->localScale(), p) + cur->localPosition();
        r = cur->localRotation() * r;
    }
    outPos = p;
    outRot = r;
}

Vector3 AbsV(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// Bullet damps with v *= (1 - d)^dt; the engine's drag behaves like v *= 1 / (1 + drag dt) per
// step. This finds the Bullet damping that matches the engine's at the fixed step.
float BulletDamping(float drag, float dt) {
    if (!(drag > 0.0f) || !(dt > 0.0f)) return 0.0f;
    float f = 1.0f / (1.0f + drag * dt);
    float d = 1.0f - std::pow(f, 1.0f / dt);
    return Mathf::Clamp(d, 0.0f, 1.0f);
}

struct ContactData {
    Vector3 point;
    Vector3 normal;  // towards the pair's first collider
    float separation = 0.0f;
    float impulse = 0.0f;
};

enum class CallKind {
    TriggerEnter,
    TriggerStay,
    TriggerExit,
    CollisionEnter,
    CollisionStay,
    CollisionExit
};

bool Receives(const GameObject* go) {
    return go && go->alive() && go->activeInHierarchy();
}

void CallOn(GameObject* go, CallKind kind, Collider& other, const LifeBlock& otherLife,
            const Collision& col) {
    std::vector<Ref<Component>> targets;
    targets.reserve(go->components().size());
    for (auto& c : go->components())
        if (dynamic_cast<Transform*>(c.get()) == nullptr) targets.emplace_back(c.get());
    for (auto& ref : targets) {
        Component* c = ref.get();
        // A callback may have freed the other collider (DestroyImmediate): stop there.
        if (!c || !Receives(go) || !otherLife.object) continue;
        try {
            switch (kind) {
                case CallKind::TriggerEnter:
                    c->OnTriggerEnter(other);
                    break;
                case CallKind::TriggerStay:
                    c->OnTriggerStay(other);
                    break;
                case CallKind::TriggerExit:
                    c->OnTriggerExit(other);
                    break;
                case CallKind::CollisionEnter:
                    c->OnCollisionEnter(col);
                    break;
                case CallKind::CollisionStay:
                    c->OnCollisionStay(col);
                    break;
                case CallKind::CollisionExit:
                    c->OnCollisionExit(col);
                    break;
            }
        } catch (const std::exception& e) {
            go->world().log().Exception(std::string("physics callback of ") + c->TypeName() + ": " +
                                        e.what());
        }
    }
}

// Tells one side (`self`) about `other`: its own object and its rigid body's object.
void Tell(Collider* self, Collider* other, CallKind kind, const Collision& col) {
    if (!IsAlive(self) || !other) return;
    std::shared_ptr<LifeBlock> otherLife = other->life();
    GameObject* go = self->gameObject();
    Rigidbody* rb = self->attachedRigidbody();
    GameObject* rbGo = rb ? rb->gameObject() : nullptr;
    Ref<GameObject> rbRef(rbGo);
    if (Receives(go)) CallOn(go, kind, *other, *otherLife, col);
    if (rbRef && rbGo != go && Receives(rbGo) && IsAlive(self) && otherLife->object)
        CallOn(rbGo, kind, *other, *otherLife, col);
}

Collision MakeCollision(Collider* self, Collider* other, bool selfFirst,
                        const std::vector<ContactData>* contacts, Vector3 velSelf,
                        Vector3 velOther) {
    Collision c;
    c.collider = other;
    c.rigidbody = other ? other->attachedRigidbody() : nullptr;
    c.gameObject =
        c.rigidbody ? c.rigidbody->gameObject() : (other ? other->gameObject() : nullptr);
    c.transform = c.gameObject ? c.gameObject->transform() : nullptr;
    c.relativeVelocity = velOther - velSelf;
    if (contacts) {
        c.contacts.reserve(contacts->size());
        for (auto& cd : *contacts) {
            ContactPoint p;
            p.point = cd.point;
            p.normal = selfFirst ? cd.normal : -cd.normal;
            p.separation = cd.separation;
            p.thisCollider = self;
            p.otherCollider = other;
            c.contacts.push_back(p);
            c.impulse += p.normal * cd.impulse;
        }
    }
    return c;
}

}  // namespace

// ------------------------------------------------------------------------------ records

struct PhysicsScene::Impl {
    struct ColRec;
    struct BodyRec;

    // User pointer of every Bullet object of the scene.
    struct ObjTag {
        ColRec* col = nullptr;    // standalone object: its collider
        BodyRec* body = nullptr;  // rigid body: its record
    };

    struct ShapeKey {
        ColliderShape type = ColliderShape::Box;
        Vector3 dims;  // box: half extents; sphere: x radius; capsule: x radius, y height, z axis
        bool trigger = false;
        bool operator==(const ShapeKey& o) const {
            return type == o.type && dims.x == o.dims.x && dims.y == o.dims.y &&
                   dims.z == o.dims.z && trigger == o.trigger;
        }
    };

    struct ColRec {
        Collider* c = nullptr;
        Ref<Collider> ref;
        int id = 0;
        BodyRec* body = nullptr;  // attached body, as built
        bool inCompound = false;  // solid and attached: a child of the body's compound
        int childIndex = -1;
        bool built = false;
        ShapeKey key;
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btCollisionObject> obj;  // standalone (static solid or any trigger)
        ObjTag tag;
        Vector3 pos;  // last pose given to the standalone object
        Quaternion rot;
        bool posed = false;
        Vector3 relPos;  // pose inside the compound, relative to the body's frame
        Quaternion relRot;
    };

    struct BodyRec {
        Rigidbody* rb = nullptr;
        Ref<Rigidbody> ref;
        GameObject* go = nullptr;
        int id = 0;
        std::unique_ptr<btRigidBody> body;
        std::unique_ptr<btCompoundShape> compound;
        std::vector<ColRec*> children;
        bool dirty = true;
        bool kinematic = false;
        float mass = 1.0f;
        Vector3 com;
        int comVersion = -1;
        bool autoCom = true;
        ObjTag tag;
        Vector3 lastPos;
        Quaternion lastRot;
        bool posed = false;
        Vector3 preVelocity;
    };

    struct JointRec {
        ConfigurableJoint* j = nullptr;
        Ref<ConfigurableJoint> ref;
        std::unique_ptr<btTypedConstraint> constraint;
        const btRigidBody* builtOwn = nullptr;
        const btRigidBody* builtConnected = nullptr;
        bool builtOneWay = false;
        bool captured = false;
        btTransform relative;  // own body frame in the connected body's (or world) frame
        bool warnedNoBody = false;
        int motionsSig = -1;
    };

    struct PairRec {
        Ref<Collider> a, b;  // a has the lower instance id
        Collider* pa = nullptr;
        Collider* pb = nullptr;
        std::shared_ptr<LifeBlock> la, lb;  // tell whether pa and pb are still in memory
        bool trigger = false;
        std::vector<ContactData> contacts;
        Vector3 velA, velB;  // body velocities before the step
    };

    // Decides which Bullet objects may meet: the engine's rules for contacts and triggers.
    struct Filter : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
            auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
            auto* t0 = static_cast<ObjTag*>(o0->getUserPointer());
            auto* t1 = static_cast<ObjTag*>(o1->getUserPointer());
            if (!t0 || !t1) return false;
            BodyRec* b0 = t0->body ? t0->body : t0->col->body;
            BodyRec* b1 = t1->body ? t1->body : t1->col->body;
            if (!b0 && !b1) return false;
            if (b0 && b0 == b1) return false;
            if (b0 && !b0->rb->detectCollisions) return false;
            if (b1 && !b1->rb->detectCollisions) return false;
            if (t0->body && t0->body->children.empty()) return false;
            if (t1->body && t1->body->children.empty()) return false;
            bool trig0 = t0->col && t0->col->key.trigger;
            bool trig1 = t1->col && t1->col->key.trigger;
            if (trig0 || trig1) return true;
            bool dyn0 = b0 && !b0->kinematic;
            bool dyn1 = b1 && !b1->kinematic;
            return dyn0 || dyn1;
        }
    };

    World* world = nullptr;
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> dyn;
    Filter filter;
    btEmptyShape emptyShape;

    std::vector<std::unique_ptr<ColRec>> cols;
    std::unordered_map<const Collider*, ColRec*> colIndex;
    std::vector<std::unique_ptr<BodyRec>> bodies;
    std::unordered_map<const GameObject*, BodyRec*> bodyByObject;
    std::vector<WheelCollider*> wheels;
    std::vector<std::unique_ptr<JointRec>> joints;
    std::map<std::pair<int, int>, PairRec> pairs;

    std::vector<std::unique_ptr<btCollisionShape>> deadShapes;
    std::vector<std::unique_ptr<btCollisionObject>> deadObjects;
    std::vector<std::unique_ptr<btCompoundShape>> deadCompounds;

    long long steps = 0;
    float lastDt = 0.02f;
    bool warnedNonFinite = false;

    Impl() {
        config = std::make_unique<btDefaultCollisionConfiguration>();
        dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
        broadphase = std::make_unique<btDbvtBroadphase>();
        solver = std::make_unique<btSequentialImpulseConstraintSolver>();
        dyn = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(),
                                                        solver.get(), config.get());
        dyn->getPairCache()->setOverlapFilterCallback(&filter);
        dyn->setForceUpdateAllAabbs(false);
        dyn->setGravity(btVector3(0, 0, 0));
    }

    ~Impl() {
        for (auto& j : joints)
            if (j->constraint) dyn->removeConstraint(j->constraint.get());
        for (auto& b : bodies)
            if (b->body) dyn->removeRigidBody(b->body.get());
        for (auto& c : cols)
            if (c->obj) dyn->removeCollisionObject(c->obj.get());
        joints.clear();
        dyn.reset();
        bodies.clear();
        cols.clear();
    }

    Log* log() { return world ? &world->log() : nullptr; }

    // ------------------------------------------------------------------------ resolution

    BodyRec* ResolveBody(const Collider* c) const {
        for (const Transform* t = c->transform(); t; t = t->parent()) {
            auto it = bodyByObject.find(t->gameObject());
            if (it != bodyByObject.end()) return it->second;
        }
        return nullptr;
    }

    ColRec* Resolve(const btCollisionObject* o, int index) const {
        auto* tag = static_cast<ObjTag*>(o->getUserPointer());
        if (!tag) return nullptr;
        if (tag->col) return tag->col;
        if (!tag->body) return nullptr;
        auto& ch = tag->body->children;
        if (index >= 0 && index < static_cast<int>(ch.size()))
            return ch[static_cast<size_t>(index)];
        if (index < 0 && ch.size() == 1) return ch[0];
        return nullptr;
    }

    static ShapeKey MakeKey(const Collider* c) {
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
                float m = std::max({s.x, s.y, s.z});
                k.dims = {std::max(std::fabs(sp->radius) * m, 1e-4f), 0, 0};
                break;
            }
            case ColliderShape::Capsule: {
                auto* cp = static_cast<const CapsuleCollider*>(c);
                int axis = cp->direction == 0 || cp->direction == 2 ? cp->direction : 1;
                float along = s[axis];
                float across = axis == 0 ? std::max(s.y, s.z)
                                         : (axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
                float r = std::max(std::fabs(cp->radius) * across, 1e-4f);
                float h = std::max(std::fabs(cp->height) * along, 2.0f * r);
                k.dims = {r, h, static_cast<float>(axis)};
                break;
            }
            case ColliderShape::Wheel:
                break;
        }
        return k;
    }

    static std::unique_ptr<btCollisionShape> BuildShape(const ShapeKey& k) {
        switch (k.type) {
            case ColliderShape::Box:
                return std::make_unique<btBoxShape>(ToBt(k.dims));
            case ColliderShape::Sphere:
                return std::make_unique<btSphereShape>(k.dims.x);
            case ColliderShape::Capsule: {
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

    static float Volume(const ShapeKey& k) {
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

    static Vector3 ColliderCenter(const Collider* c) {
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

    static void WorldFrameOf(const Collider* c, Vector3& p, Quaternion& q) {
        const Transform* t = c->transform();
        p = t->TransformPoint(ColliderCenter(c));
        q = t->rotation();
    }

    // Pose of a compound child in its body's frame (the body object's unscaled frame).
    static void RelativeFrameOf(const ColRec* r, Vector3& p, Quaternion& q) {
        const Transform* bt = r->body->go->transform();
        Vector3 local;
        RelativeToAncestor(r->c->transform(), bt, ColliderCenter(r->c), local, q);
        p = Vector3::Scale(bt->lossyScale(), local);
    }

    btTransform BodyWorldTransform(const BodyRec* b) const {
        const Transform* t = b->go->transform();
        Quaternion q = t->rotation();
        return MakeBt(t->position() + q * b->com, q);
    }

    // ------------------------------------------------------------------------ structure

    void Bury(ColRec* r) {
        if (r->obj) {
            dyn->removeCollisionObject(r->obj.get());
            deadObjects.push_back(std::move(r->obj));
        }
        if (r->shape) deadShapes.push_back(std::move(r->shape));
        r->built = false;
        r->posed = false;
    }

    void DetachJoints(const BodyRec* b) {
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

    void RemoveBodyObject(BodyRec* b) {
        if (!b->body) return;
        DetachJoints(b);
        dyn->removeRigidBody(b->body.get());
        b->body.reset();
        if (b->compound) deadCompounds.push_back(std::move(b->compound));
    }

    void RebuildBody(BodyRec* b) {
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
            r->relPos = p;
            r->relRot = q;
            frames.emplace_back(p, q);
            float v = Volume(r->key);
            com += p * v;
            volume += v;
        }
        if (rb->automaticCenterOfMass()) {
            com = volume > 0.0f ? com / volume : Vector3::zero();
            rb->SetResolvedCenterOfMass(com);
        } else {
            com = rb->centerOfMass();
        }
        b->com = com;
        b->comVersion = rb->comVersion();
        b->autoCom = rb->automaticCenterOfMass();

        b->compound = std::make_unique<btCompoundShape>(false);
        for (size_t i = 0; i < b->children.size(); ++i) {
            b->children[i]->childIndex = static_cast<int>(i);
            b->compound->addChildShape(MakeBt(frames[i].first - com, frames[i].second),
                                       b->children[i]->shape.get());
        }

        b->kinematic = rb->isKinematic;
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
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        if (b->kinematic)
            body->setCollisionFlags(body->getCollisionFlags() |
                                    btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setActivationState(DISABLE_DEACTIVATION);
        btTransform tr = BodyWorldTransform(b);
        body->setWorldTransform(tr);
        body->setInterpolationWorldTransform(tr);
        body->setLinearVelocity(ToBt(rb->velocity));
        body->setAngularVelocity(ToBt(rb->angularVelocity));
        b->lastPos = b->go->transform()->position();
        b->lastRot = b->go->transform()->rotation();
        b->posed = true;
        dyn->addRigidBody(body);
        b->dirty = false;
    }

    btVector3 Inertia(const BodyRec* b, float mass) const {
        btVector3 inertia(0, 0, 0);
        if (!b->children.empty()) {
            b->compound->calculateLocalInertia(mass, inertia);
        } else {
            float i = 0.4f * mass * 0.25f;  // a ball of radius 0.5
            inertia.setValue(i, i, i);
        }
        for (int k = 0; k < 3; ++k)
            if (!(inertia[k] > 1e-9f)) inertia[k] = 1e-9f;
        return inertia;
    }

    void BuildStandalone(ColRec* r) {
        r->obj = std::make_unique<btCollisionObject>();
        btCollisionObject* o = r->obj.get();
        o->setCollisionShape(r->shape.get());
        o->setUserPointer(&r->tag);
        int flags = o->getCollisionFlags();
        if (r->key.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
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
        WorldFrameOf(r->c, p, q);
        o->setWorldTransform(MakeBt(p, q));
        r->pos = p;
        r->rot = q;
        r->posed = true;
        dyn->addCollisionObject(o);
    }

    // Takes out what died without telling us yet (several fixed steps run before the end of
    // the frame, where the World frees destroyed objects and calls their OnDisable).
    void PurgeDead(PhysicsScene& owner) {
        std::vector<Collider*> deadCols;
        for (auto& r : cols)
            if (!r->ref) deadCols.push_back(r->c);
        for (WheelCollider* w : wheels)
            if (!w->alive()) deadCols.push_back(w);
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

    void Prepare() {
        // Colliders: attachment, shape and kind.
        for (auto& up : cols) {
            ColRec* r = up.get();
            BodyRec* want = ResolveBody(r->c);
            ShapeKey k = MakeKey(r->c);
            bool solidAttached = want && !k.trigger;
            if (!r->built || want != r->body || !(k == r->key) || solidAttached != r->inCompound) {
                if (r->inCompound && r->body) r->body->dirty = true;
                Bury(r);
                r->body = want;
                r->key = k;
                r->shape = BuildShape(k);
                r->built = true;
                r->inCompound = solidAttached;
                if (solidAttached)
                    want->dirty = true;
                else
                    BuildStandalone(r);
            } else if (r->inCompound && !r->body->dirty) {
                Vector3 p;
                Quaternion q;
                RelativeFrameOf(r, p, q);
                if ((p - r->relPos).sqrMagnitude() > 1e-10f ||
                    std::fabs(Quaternion::Dot(q, r->relRot)) < 1.0f - 1e-7f)
                    r->body->dirty = true;
            }
        }
        // Bodies: kind, mass and centre of mass changes, then rebuilds.
        for (auto& up : bodies) {
            BodyRec* b = up.get();
            Rigidbody* rb = b->rb;
            if (!b->body || rb->isKinematic != b->kinematic || rb->comVersion() != b->comVersion)
                b->dirty = true;
            if (b->dirty) RebuildBody(b);
        }
        deadShapes.clear();
        deadObjects.clear();
        deadCompounds.clear();

        // Poses of standalone objects.
        for (auto& up : cols) {
            ColRec* r = up.get();
            if (!r->obj) continue;
            Vector3 p;
            Quaternion q;
            WorldFrameOf(r->c, p, q);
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
            const Transform* t = b->go->transform();
            Vector3 p = t->position();
            Quaternion q = t->rotation();
            bool move = b->rb->TakeMoveRequest();
            if (b->posed && SamePose(p, q, b->lastPos, b->lastRot)) continue;
            btTransform tr = MakeBt(p + q * b->com, q);
            b->body->setWorldTransform(tr);
            if (!(b->kinematic && move)) b->body->setInterpolationWorldTransform(tr);
            dyn->updateSingleAabb(b->body.get());
            b->lastPos = p;
            b->lastRot = q;
            b->posed = true;
        }
        PrepareJoints();
    }

    // ------------------------------------------------------------------------ joints

    static btScalar LinLo(ConfigurableJointMotion m, float lim) {
        return m == ConfigurableJointMotion::Locked    ? 0.0f
               : m == ConfigurableJointMotion::Limited ? -std::fabs(lim)
                                                       : 1.0f;
    }
    static btScalar LinHi(ConfigurableJointMotion m, float lim) {
        return m == ConfigurableJointMotion::Locked    ? 0.0f
               : m == ConfigurableJointMotion::Limited ? std::fabs(lim)
                                                       : -1.0f;
    }
    static int MotionsSig(const ConfigurableJoint* j) {
        auto m = [](ConfigurableJointMotion v) { return static_cast<int>(v); };
        return m(j->xMotion) | m(j->yMotion) << 2 | m(j->zMotion) << 4 | m(j->angularXMotion) << 6 |
               m(j->angularYMotion) << 8 | m(j->angularZMotion) << 10 |
               (j->enableCollision ? 1 << 12 : 0);
    }

    BodyRec* BodyOf(const Rigidbody* rb) const {
        if (!rb) return nullptr;
        for (auto& b : bodies)
            if (b->rb == rb) return b.get();
        return nullptr;
    }

    void PrepareJoints() {
        for (auto& up : joints) {
            JointRec* jr = up.get();
            ConfigurableJoint* j = jr->j;
            auto it = bodyByObject.find(j->gameObject());
            BodyRec* own = it == bodyByObject.end() ? nullptr : it->second;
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
            BodyRec* conn = BodyOf(j->connectedBody.get());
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
            jr->relative = connT.inverse() * ownT;
            jr->builtOwn = ob;
            jr->builtConnected = cb;
            jr->builtOneWay = oneWay;
            jr->motionsSig = sig;
            jr->captured = true;
            if (oneWay) continue;
            std::unique_ptr<btGeneric6DofSpring2Constraint> c;
            btTransform frameA = btTransform::getIdentity();
            if (cb)
                c = std::make_unique<btGeneric6DofSpring2Constraint>(*own->body, *conn->body,
                                                                     frameA, jr->relative);
            else
                c = std::make_unique<btGeneric6DofSpring2Constraint>(*own->body, frameA);
            c->setLinearLowerLimit(btVector3(LinLo(j->xMotion, j->linearLimit),
                                             LinLo(j->yMotion, j->linearLimit),
                                             LinLo(j->zMotion, j->linearLimit)));
            c->setLinearUpperLimit(btVector3(LinHi(j->xMotion, j->linearLimit),
                                             LinHi(j->yMotion, j->linearLimit),
                                             LinHi(j->zMotion, j->linearLimit)));
            float a = j->angularLimit * Mathf::Deg2Rad;
            c->setAngularLowerLimit(btVector3(LinLo(j->angularXMotion, a),
                                              LinLo(j->angularYMotion, a),
                                              LinLo(j->angularZMotion, a)));
            c->setAngularUpperLimit(btVector3(LinHi(j->angularXMotion, a),
                                              LinHi(j->angularYMotion, a),
                                              LinHi(j->angularZMotion, a)));
            dyn->addConstraint(c.get(), !j->enableCollision);
            jr->constraint = std::move(c);
        }
    }

    void ProjectJoints() {
        for (auto& up : joints) {
            JointRec* jr = up.get();
            if (!jr->captured || !jr->builtOneWay) continue;
            ConfigurableJoint* j = jr->j;
            auto it = bodyByObject.find(j->gameObject());
            if (it == bodyByObject.end()) continue;
            BodyRec* own = it->second;
            if (!own->body || own->kinematic) continue;
            BodyRec* conn = BodyOf(j->connectedBody.get());
            btTransform connT =
                conn && conn->body ? conn->body->getWorldTransform() : btTransform::getIdentity();
            btTransform cur = own->body->getWorldTransform();
            btTransform rel = connT.inverse() * cur;  // where it drifted to
            btVector3 o = rel.getOrigin();
            const btVector3& want = jr->relative.getOrigin();
            if (j->xMotion == ConfigurableJointMotion::Locked) o.setX(want.x());
            if (j->yMotion == ConfigurableJointMotion::Locked) o.setY(want.y());
            if (j->zMotion == ConfigurableJointMotion::Locked) o.setZ(want.z());
            rel.setOrigin(o);
            bool rotLocked = j->angularXMotion == ConfigurableJointMotion::Locked &&
                             j->angularYMotion == ConfigurableJointMotion::Locked &&
                             j->angularZMotion == ConfigurableJointMotion::Locked;
            if (rotLocked) rel.setBasis(jr->relative.getBasis());
            btTransform fixed = connT * rel;
            own->body->setWorldTransform(fixed);
            own->body->setInterpolationWorldTransform(fixed);
            if (conn && conn->body) {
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

    // ------------------------------------------------------------------------ stepping

    void WriteBack(BodyRec* b) {
        const btTransform& tr = b->body->getWorldTransform();
        Quaternion q = FromBt(tr.getRotation());
        Vector3 p = FromBt(tr.getOrigin()) - q * b->com;
        Transform* t = b->go->transform();
        t->set_position(p);
        t->set_rotation(q);
        b->lastPos = t->position();
        b->lastRot = t->rotation();
        b->rb->velocity = FromBt(b->body->getLinearVelocity());
        Vector3 w = FromBt(b->body->getAngularVelocity());
        float maxW = std::max(0.0f, b->rb->maxAngularVelocity);
        if (w.magnitude() > maxW) w = w.normalized() * maxW;
        b->rb->angularVelocity = w;
    }

    bool Finite(Vector3 v) { return v.IsFinite(); }

    void ReportNonFinite(const std::string& what) {
        if (warnedNonFinite || !log()) return;
        warnedNonFinite = true;
        log()->Warning("Physics: non-finite " + what + " ignored");
    }

    void ApplyBodies(float dt) {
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
            if (mass != b->mass || !std::isfinite(mass)) {
                if (!std::isfinite(mass)) mass = b->mass;
                b->mass = mass;
                body->setMassProps(mass, Inertia(b, mass));
                body->updateInertiaTensor();
            }
            body->setDamping(BulletDamping(rb->drag, dt), BulletDamping(rb->angularDrag, dt));
            body->setGravity(rb->useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
            int c = rb->constraints;
            body->setLinearFactor(btVector3(c & RigidbodyConstraints::FreezePositionX ? 0.f : 1.f,
                                            c & RigidbodyConstraints::FreezePositionY ? 0.f : 1.f,
                                            c & RigidbodyConstraints::FreezePositionZ ? 0.f : 1.f));
            body->setAngularFactor(
                btVector3(c & RigidbodyConstraints::FreezeRotationX ? 0.f : 1.f,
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
                    if (acc.angularAccel.sqrMagnitude() > 0.0f)
                        torque +=
                            body->getInvInertiaTensorWorld().inverse() * ToBt(acc.angularAccel);
                    body->applyTorque(torque);
                    body->setAngularVelocity(ToBt(w));
                    body->applyTorqueImpulse(ToBt(acc.angularImpulse));
                    w = FromBt(body->getAngularVelocity());
                } else {
                    ReportNonFinite("force");
                }
            }
            float maxW = std::max(0.0f, rb->maxAngularVelocity);
            if (w.magnitude() > maxW) w = w.normalized() * maxW;
            if (c & RigidbodyConstraints::FreezeRotationX) w.x = 0;
            if (c & RigidbodyConstraints::FreezeRotationY) w.y = 0;
            if (c & RigidbodyConstraints::FreezeRotationZ) w.z = 0;
            body->setAngularVelocity(ToBt(w));
            acc = {};
        }
    }

    void ReadBack() {
        for (auto& up : bodies) {
            BodyRec* b = up.get();
            if (b->kinematic) {
                b->rb->velocity = FromBt(b->body->getLinearVelocity());
                b->rb->angularVelocity = FromBt(b->body->getAngularVelocity());
                continue;
            }
            WriteBack(b);
        }
    }

    // ------------------------------------------------------------------------ queries

    bool AcceptCollider(const ColRec* r, int mask, bool triggers) const {
        if (!r || !r->ref) return false;
        if (r->key.trigger && !triggers) return false;
        return LayerMask::Contains(mask, r->c->gameObject()->layer());
    }

    static bool Ignored(const ObjTag* tag, const BodyRec* ignore) {
        if (!ignore || !tag) return false;
        return tag->body == ignore || (tag->col && tag->col->body == ignore);
    }

    // Objects whose broadphase box the cast (a ray, or a sphere of `inflate`) crosses.
    struct BroadphaseCollect : btBroadphaseRayCallback {
        std::vector<const btCollisionObject*> objects;
        bool process(const btBroadphaseProxy* proxy) override {
            objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            return true;
        }
    };

    struct CastHit {
        ColRec* col;
        float t;
        Vector3 normal;
        Vector3 point;
    };

    static bool CastInputsOk(Vector3 origin, Vector3 direction, float maxDistance) {
        return origin.IsFinite() && direction.IsFinite() && !std::isnan(maxDistance) &&
               maxDistance > 0.0f && direction.sqrMagnitude() > 1e-12f;
    }

    // Bullet's broadphase finds the candidates, shape_cast does the exact narrow phase.
    std::vector<CastHit> Cast(Vector3 origin, Vector3 dir, float length, float radius, int mask,
                              bool triggers, const BodyRec* ignore, bool all) const {
        std::vector<CastHit> hits;
        btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
        BroadphaseCollect cb;
        btVector3 rayDir = ToBt(dir);
        for (int i = 0; i < 3; ++i) {
            cb.m_rayDirectionInverse[i] = rayDir[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / rayDir[i];
            cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0.0f;
        }
        cb.m_lambda_max = rayDir.dot(to - from);
        btVector3 grow(radius, radius, radius);
        broadphase->rayTest(from, to, cb, -grow, grow);
        auto test = [&](ColRec* c, const btTransform& tr) {
            if (!AcceptCollider(c, mask, triggers)) return;
            Quaternion q = FromBt(tr.getRotation());
            Vector3 p = FromBt(tr.getOrigin());
            Quaternion inv = Quaternion::Inverse(q);
            Vector3 lo = inv * (origin - p), ld = inv * dir;
            shape_cast::Hit h;
            bool ok = false;
            const Vector3& k = c->key.dims;
            switch (c->key.type) {
                case ColliderShape::Box:
                    ok = shape_cast::Box(lo, ld, length, k, radius, h);
                    break;
                case ColliderShape::Sphere:
                    ok = shape_cast::Sphere(lo, ld, length, k.x, radius, h);
                    break;
                case ColliderShape::Capsule:
                    ok = shape_cast::Capsule(lo, ld, length, static_cast<int>(k.z),
                                             std::max(0.0f, k.y * 0.5f - k.x), k.x, radius, h);
                    break;
                case ColliderShape::Wheel:
                    break;
            }
            if (ok) hits.push_back({c, h.t, (q * h.normal).normalized(), p + q * h.point});
        };
        for (const btCollisionObject* o : cb.objects) {
            auto* tag = static_cast<const ObjTag*>(o->getUserPointer());
            if (!tag || Ignored(tag, ignore)) continue;
            if (tag->col) {
                test(tag->col, o->getWorldTransform());
            } else if (tag->body && tag->body->compound) {
                const BodyRec* b = tag->body;
                for (size_t i = 0; i < b->children.size(); ++i)
                    test(b->children[i], o->getWorldTransform() *
                                             b->compound->getChildTransform(static_cast<int>(i)));
            }
        }
        std::sort(hits.begin(), hits.end(), [](const CastHit& a, const CastHit& b) {
            return a.t != b.t ? a.t < b.t : a.col->id < b.col->id;
        });
        if (!all && hits.size() > 1) hits.resize(1);
        return hits;
    }

    std::vector<RaycastHit> CastRay(Vector3 origin, Vector3 direction, float maxDistance, int mask,
                                    bool triggers, const BodyRec* ignore, bool all) const {
        std::vector<RaycastHit> out;
        if (!CastInputsOk(origin, direction, maxDistance)) return out;
        Vector3 dir = direction.normalized();
        float length = std::min(maxDistance, Physics::kMaxQueryDistance);
        for (auto& h : Cast(origin, dir, length, 0.0f, mask, triggers, ignore, all)) {
            RaycastHit r;
            r.collider = h.col->c;
            r.distance = h.t;
            r.point = origin + dir * h.t;
            r.normal = h.normal;
            out.push_back(r);
        }
        return out;
    }

    bool Sweep(Vector3 origin, float radius, Vector3 direction, float maxDistance, int mask,
               bool triggers, RaycastHit* hit) const {
        if (!CastInputsOk(origin, direction, maxDistance) || !std::isfinite(radius) ||
            radius < 0.0f)
            return false;
        Vector3 dir = direction.normalized();
        float length = std::min(maxDistance, Physics::kMaxQueryDistance);
        auto hits = Cast(origin, dir, length, radius, mask, triggers, nullptr, false);
        if (hits.empty()) return false;
        if (hit) {
            hit->collider = hits[0].col->c;
            hit->distance = hits[0].t;
            hit->point = hits[0].point;
            hit->normal = hits[0].normal;
        }
        return true;
    }

    struct OverlapCb : btCollisionWorld::ContactResultCallback {
        const Impl* im;
        const btCollisionObject* probe;
        int mask;
        bool triggers;
        std::vector<ColRec*> found;
        OverlapCb(const Impl* i, const btCollisionObject* p, int m, bool t)
            : im(i), probe(p), mask(m), triggers(t) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            return o != probe && o->getUserPointer() != nullptr;
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int,
                                 int index0, const btCollisionObjectWrapper* w1, int,
                                 int index1) override {
            if (cp.getDistance() > 1e-5f) return 0;
            bool probeIs0 = w0->getCollisionObject() == probe;
            const btCollisionObject* other =
                probeIs0 ? w1->getCollisionObject() : w0->getCollisionObject();
            int idx = probeIs0 ? index1 : index0;
            ColRec* c = im->Resolve(other, idx);
            if (!im->AcceptCollider(c, mask, triggers)) return 0;
            if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
            return 0;
        }
    };

    std::vector<Collider*> Overlap(btCollisionShape& shape, Vector3 center, Quaternion rot,
                                   int mask, bool triggers) {
        btCollisionObject probe;
        probe.setCollisionShape(&shape);
        probe.setWorldTransform(MakeBt(center, rot));
        OverlapCb cb(this, &probe, mask, triggers);
        dyn->contactTest(&probe, cb);
        std::sort(cb.found.begin(), cb.found.end(),
                  [](const ColRec* a, const ColRec* b) { return a->id < b->id; });
        std::vector<Collider*> out;
        out.reserve(cb.found.size());
        for (ColRec* c : cb.found)
            out.push_back(c->c);
        return out;
    }

    // ------------------------------------------------------------------------ wheels

    void SimulateWheels(float dt) {
        // How many wheels carry each body, for the share of its mass a tyre works against.
        std::unordered_map<const BodyRec*, int> perBody;
        std::vector<BodyRec*> owner(wheels.size(), nullptr);
        for (size_t i = 0; i < wheels.size(); ++i) {
            owner[i] = ResolveBody(wheels[i]);
            if (owner[i]) ++perBody[owner[i]];
        }
        for (size_t i = 0; i < wheels.size(); ++i)
            SimulateWheel(wheels[i], owner[i], owner[i] ? perBody[owner[i]] : 1, dt);
    }

    static float CurveGrip(const WheelFrictionCurve& f, float slip) {
        // Grip coefficient along the friction curve for a slip measure.
        float s = std::fabs(slip);
        float ex = std::max(f.extremumSlip, 1e-4f);
        float as = std::max(f.asymptoteSlip, ex + 1e-4f);
        float v;
        if (s <= ex)
            v = f.extremumValue * (s / ex);
        else if (s < as)
            v = f.extremumValue + (f.asymptoteValue - f.extremumValue) * ((s - ex) / (as - ex));
        else
            v = f.asymptoteValue;
        return std::max(0.0f, v * f.stiffness);
    }

    void SimulateWheel(WheelCollider* w, BodyRec* b, int share, float dt) {
        auto& st = w->state();
        const Transform* t = w->transform();
        Vector3 up = t->up();
        Vector3 origin = w->suspensionOrigin();
        float radius = std::max(w->radius, 1e-3f);
        float travel = std::max(w->suspensionDistance, 0.0f);
        float length = travel + radius;
        auto hits = CastRay(origin, -up, length, Physics::DefaultRaycastLayers, false, b, false);
        float inertia = std::max(0.5f * w->mass * radius * radius, 1e-3f);
        float omega = st.rpm * (2.0f * Mathf::PI / 60.0f);
        if (hits.empty()) {
            st.grounded = false;
            st.hadContact = false;
            st.compression = 0.0f;
            st.lastCompression = 0.0f;
            st.ground = nullptr;
            // A free wheel spins up with the motor and slows with brakes and damping.
            float torque = w->motorTorque - Mathf::Sign(omega) * std::max(0.0f, w->brakeTorque);
            omega += torque / inertia * dt;
            omega *= 1.0f / (1.0f + w->wheelDampingRate * dt);
            if (!std::isfinite(omega)) omega = 0.0f;
            st.rpm = omega * 60.0f / (2.0f * Mathf::PI);
            st.rollAngle = Mathf::Repeat(st.rollAngle + st.rpm * 6.0f * dt, 360.0f);
            return;
        }
        const RaycastHit& h = hits[0];
        float compression = Mathf::Clamp(length - h.distance, 0.0f, length);
        float rate = st.hadContact ? (compression - st.lastCompression) / dt : 0.0f;
        st.lastCompression = compression;
        st.hadContact = true;
        st.compression = std::min(compression, travel);
        st.grounded = true;
        st.ground = h.collider;

        const JointSpring& sp = w->suspensionSpring;
        float target = Mathf::Clamp01(sp.targetPosition) * travel;
        float load = sp.spring * (compression - target) + sp.damper * rate;
        if (compression > travel) load += sp.spring * 10.0f * (compression - travel);  // bump stop
        load = std::max(0.0f, load);

        Vector3 n = h.normal;
        Vector3 fwd = Quaternion::AngleAxis(w->steerAngle, up) * t->forward();
        fwd = (fwd - n * Vector3::Dot(fwd, n)).normalized();
        if (fwd.sqrMagnitude() < 0.5f) fwd = Vector3::Cross(t->right(), n).normalized();
        Vector3 side = Vector3::Cross(n, fwd);

        Rigidbody* rb = b ? b->rb : nullptr;
        Vector3 v = rb ? rb->GetPointVelocity(h.point) : Vector3::zero();
        float vLong = Vector3::Dot(v, fwd);
        float vLat = Vector3::Dot(v, side);
        float massShare = rb ? std::max(rb->mass, 1e-6f) / static_cast<float>(share) : 1.0f;

        // Longitudinal: motor, then brakes and rolling resistance that can stop the tyre but
        // never push it backwards.
        float drive = w->motorTorque / radius;
        float stopForce = std::fabs(vLong) * massShare / dt;
        float brake = std::max(0.0f, w->brakeTorque) / radius + 0.015f * load;
        float resist = -Mathf::Sign(vLong) * std::min(brake, stopForce);
        if (std::fabs(vLong) < 1e-4f) resist = 0.0f;
        float wantLong = drive + resist;
        // A locked or held wheel at rest resists being pushed too.
        if (std::fabs(vLong) < 0.05f && std::max(0.0f, w->brakeTorque) / radius > std::fabs(drive))
            wantLong = -vLong * massShare / dt;

        // Sideways: cancel the sliding velocity over a couple of steps.
        float wantLat = -vLat * massShare / dt * 0.6f;

        float speed = std::max(std::fabs(vLong), 1.0f);
        float slipAngle = std::atan2(vLat, std::max(std::fabs(vLong), 0.5f));
        float latGrip = CurveGrip(w->sidewaysFriction, slipAngle * 2.0f);
        latGrip = std::max(latGrip, std::min(w->sidewaysFriction.extremumValue,
                                             w->sidewaysFriction.asymptoteValue) *
                                        w->sidewaysFriction.stiffness);
        float longPeak = w->forwardFriction.extremumValue * w->forwardFriction.stiffness;
        float maxLat = latGrip * load;
        float maxLong = std::max(0.0f, longPeak) * load;

        // Sharing the grip: a rolling tyre keeps its cornering grip and drives with what is
        // left (so power does not spin a car out of a bend); a tyre whose brake can lock it
        // slides, and sliding grip is shared in proportion between the two directions.
        bool locking = std::max(0.0f, w->brakeTorque) / radius > maxLong && std::fabs(vLong) > 0.5f;
        float fx, fy;
        float limitLong = maxLong;
        if (locking) {
            fx = Mathf::Clamp(wantLong, -maxLong, maxLong);
            fy = Mathf::Clamp(wantLat, -maxLat, maxLat);
            if (maxLong > 0.0f && maxLat > 0.0f) {
                float ux = fx / maxLong, uy = fy / maxLat;
                float m = std::sqrt(ux * ux + uy * uy);
                if (m > 1.0f) {
                    fx /= m;
                    fy /= m;
                }
            }
        } else {
            fy = Mathf::Clamp(wantLat, -maxLat, maxLat);
            float used = maxLat > 0.0f ? fy / maxLat : 0.0f;
            limitLong = maxLong * std::sqrt(std::max(0.0f, 1.0f - used * used * 0.75f));
            fx = Mathf::Clamp(wantLong, -limitLong, limitLong);
        }
        float forwardSlip = 0.0f;
        if (std::fabs(wantLong) > limitLong) {
            float excess = (std::fabs(wantLong) - limitLong) / std::max(limitLong, 1.0f);
            forwardSlip = Mathf::Sign(wantLong) * std::min(1.0f, excess);
            if (drive == 0.0f || Mathf::Sign(drive) != Mathf::Sign(wantLong))
                forwardSlip = -Mathf::Sign(vLong) * std::min(1.0f, excess);  // locked
        }

        if (rb && !b->kinematic) {
            rb->AddForceAtPosition(n * load, h.point);
            Vector3 at = h.point + up * w->forceAppPointDistance;
            rb->AddForceAtPosition(fwd * fx + side * fy, at);
        }

        // The tyre rolls with the ground; a spinning or locked tyre shows it.
        omega = vLong / radius;
        if (forwardSlip > 0.0f && drive != 0.0f) omega += forwardSlip * speed / radius;
        if (forwardSlip < 0.0f && drive == 0.0f) omega *= 1.0f + forwardSlip;
        if (!std::isfinite(omega)) omega = 0.0f;
        st.rpm = omega * 60.0f / (2.0f * Mathf::PI);
        st.rollAngle = Mathf::Repeat(st.rollAngle + st.rpm * 6.0f * dt, 360.0f);

        st.hit.point = h.point;
        st.hit.normal = n;
        st.hit.forwardDir = fwd;
        st.hit.sidewaysDir = side;
        st.hit.force = load;
        st.hit.forwardSlip = forwardSlip;
        st.hit.sidewaysSlip = slipAngle;
        st.hit.collider = h.collider;
    }

    // ------------------------------------------------------------------------ callbacks

    void Gather(std::map<std::pair<int, int>, PairRec>& out) {
        int n = dispatcher->getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
            int count = m->getNumContacts();
            if (count == 0) continue;
            const btCollisionObject* o0 = m->getBody0();
            const btCollisionObject* o1 = m->getBody1();
            for (int k = 0; k < count; ++k) {
                const btManifoldPoint& pt = m->getContactPoint(k);
                ColRec* a = Resolve(o0, pt.m_index0);
                ColRec* b = Resolve(o1, pt.m_index1);
                if (!a || !b || a == b || !a->ref || !b->ref) continue;
                bool trigger = a->key.trigger || b->key.trigger;
                float d = pt.getDistance();
                if (trigger ? d > 0.0f : d > contactOffset) continue;
                bool aFirst = a->id < b->id;
                ColRec* first = aFirst ? a : b;
                ColRec* second = aFirst ? b : a;
                auto& rec = out[{first->id, second->id}];
                if (!rec.pa) {
                    rec.a = first->c;
                    rec.b = second->c;
                    rec.pa = first->c;
                    rec.pb = second->c;
                    rec.la = first->c->life();
                    rec.lb = second->c->life();
                    rec.trigger = trigger;
                    rec.velA = first->body ? first->body->preVelocity : Vector3::zero();
                    rec.velB = second->body ? second->body->preVelocity : Vector3::zero();
                }
                if (trigger) continue;
                // Bullet's normal points from body 1 towards body 0.
                Vector3 nrm = FromBt(pt.m_normalWorldOnB);
                if (!aFirst) nrm = -nrm;
                ContactData cd;
                cd.point =
                    (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
                cd.normal = nrm;
                cd.separation = d;
                cd.impulse = pt.getAppliedImpulse();
                rec.contacts.push_back(cd);
            }
        }
    }

    float contactOffset = 0.01f;
    Vector3 gravity{0.0f, -9.81f, 0.0f};
};

// ------------------------------------------------------------------------------ PhysicsScene

PhysicsScene::PhysicsScene() : impl_(std::make_unique<Impl>()) {}
PhysicsScene::~PhysicsScene() = default;

PhysicsScene& PhysicsScene::Of(World& world) {
    PhysicsScene& s = world.Get<PhysicsScene>();
    if (!s.world_) {
        s.world_ = &world;
        s.impl_->world = &world;
        PhysicsScene* self = &s;
        World* w = &world;
        s.hook_ =
            world.AddHook(FramePhase::FixedStep, [self, w] { self->Step(w->fixedDeltaTime()); });
    }
    return s;
}

long long PhysicsScene::stepCount() const {
    return impl_->steps;
}
int PhysicsScene::colliderCount() const {
    return static_cast<int>(impl_->cols.size() + impl_->wheels.size());
}
int PhysicsScene::bodyCount() const {
    return static_cast<int>(impl_->bodies.size());
}
int PhysicsScene::pairCount() const {
    return static_cast<int>(impl_->pairs.size());
}

void PhysicsScene::Add(Collider* c) {
    structureDirty_ = true;
    if (!c || !c->gameObject()) return;
    if (c->shapeType() == ColliderShape::Wheel) {
        auto* w = static_cast<WheelCollider*>(c);
        if (std::find(impl_->wheels.begin(), impl_->wheels.end(), w) == impl_->wheels.end())
            impl_->wheels.push_back(w);
        return;
    }
    if (impl_->colIndex.count(c)) return;
    auto r = std::make_unique<Impl::ColRec>();
    r->c = c;
    r->ref = c;
    r->id = c->GetInstanceID();
    r->tag.col = r.get();
    impl_->colIndex[c] = r.get();
    impl_->cols.push_back(std::move(r));
}

void PhysicsScene::Remove(Collider* c) {
    structureDirty_ = true;
    if (!c) return;
    if (c->shapeType() == ColliderShape::Wheel) {
        std::erase(impl_->wheels, static_cast<WheelCollider*>(c));
        return;
    }
    auto it = impl_->colIndex.find(c);
    if (it == impl_->colIndex.end()) return;
    Impl::ColRec* r = it->second;
    if (r->inCompound && r->body) r->body->dirty = true;
    impl_->Bury(r);
    impl_->colIndex.erase(it);
    int id = r->id;
    std::erase_if(impl_->cols, [r](const auto& p) { return p.get() == r; });

    // The pairs it was part of end now; both sides hear of it while they can.
    struct Owed {
        Collider* other;
        bool trigger;
        bool selfFirst;
    };
    std::vector<Owed> owed;
    for (auto p = impl_->pairs.begin(); p != impl_->pairs.end();) {
        if (p->first.first == id || p->first.second == id) {
            bool selfFirst = p->first.first == id;
            Collider* other = selfFirst ? p->second.pb : p->second.pa;
            owed.push_back({other, p->second.trigger, selfFirst});
            p = impl_->pairs.erase(p);
        } else {
            ++p;
        }
    }
    // Both colliders are in memory while their pair exists (a collider leaves through here
    // before it is freed); a callback may still free one, so every call checks first. Tell
    // only reaches sides that are still alive and active.
    std::shared_ptr<LifeBlock> self = c->life();
    for (auto& o : owed) {
        std::shared_ptr<LifeBlock> other = o.other->life();
        auto inMemory = [&self, &other] { return self->object && other->object; };
        if (o.trigger) {
            Collision none;
            if (inMemory()) Tell(o.other, c, CallKind::TriggerExit, none);
            if (inMemory()) Tell(c, o.other, CallKind::TriggerExit, none);
        } else {
            if (inMemory())
                Tell(o.other, c, CallKind::CollisionExit,
                     MakeCollision(o.other, c, !o.selfFirst, nullptr, {}, {}));
            if (inMemory())
                Tell(c, o.other, CallKind::CollisionExit,
                     MakeCollision(c, o.other, o.selfFirst, nullptr, {}, {}));
        }
    }
}

void PhysicsScene::Add(Rigidbody* rb) {
    structureDirty_ = true;
    if (!rb || !rb->gameObject()) return;
    GameObject* go = rb->gameObject();
    if (impl_->bodyByObject.count(go)) {
        if (impl_->BodyOf(rb) == nullptr)
            go->world().log().Warning("A second Rigidbody on '" + go->name() + "' is ignored");
        return;
    }
    auto b = std::make_unique<Impl::BodyRec>();
    b->rb = rb;
    b->ref = rb;
    b->go = go;
    b->id = rb->GetInstanceID();
    b->tag.body = b.get();
    impl_->bodyByObject[go] = b.get();
    impl_->bodies.push_back(std::move(b));
}

void PhysicsScene::Remove(Rigidbody* rb) {
    structureDirty_ = true;
    Impl::BodyRec* b = impl_->BodyOf(rb);
    if (!b) return;
    impl_->RemoveBodyObject(b);
    for (auto& r : impl_->cols)
        if (r->body == b) {
            impl_->Bury(r.get());
            r->body = nullptr;
            r->inCompound = false;
        }
    impl_->bodyByObject.erase(b->go);
    std::erase_if(impl_->bodies, [b](const auto& p) { return p.get() == b; });
}

void PhysicsScene::Add(ConfigurableJoint* j) {
    structureDirty_ = true;
    for (auto& r : impl_->joints)
        if (r->j == j) return;
    auto r = std::make_unique<Impl::JointRec>();
    r->j = j;
    r->ref = j;
    impl_->joints.push_back(std::move(r));
}

void PhysicsScene::Remove(ConfigurableJoint* j) {
    structureDirty_ = true;
    for (auto it = impl_->joints.begin(); it != impl_->joints.end(); ++it) {
        if ((*it)->j != j) continue;
        if ((*it)->constraint) impl_->dyn->removeConstraint((*it)->constraint.get());
        impl_->joints.erase(it);
        return;
    }
}

void PhysicsScene::SyncTransforms() {
    impl_->contactOffset = contactOffset;
    impl_->PurgeDead(*this);
    impl_->Prepare();
    structureDirty_ = false;
}

void PhysicsScene::SyncStructure() {
    if (!structureDirty_) return;
    impl_->Prepare();
    structureDirty_ = false;
}

void PhysicsScene::Step(float dt) {
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    Impl& im = *impl_;
    ++im.steps;
    im.lastDt = dt;
    im.contactOffset = contactOffset;
    im.gravity = gravity;
    im.PurgeDead(*this);
    im.Prepare();
    im.SimulateWheels(dt);
    im.ApplyBodies(dt);
    im.dyn->stepSimulation(dt, 0, dt);
    im.ReadBack();
    im.ProjectJoints();
    // The bodies moved: their broadphase boxes follow, so that casts until the next step find
    // them where they are.
    im.dyn->updateAabbs();
    structureDirty_ = false;

    // Compare with the previous step and raise the callbacks from a snapshot.
    std::map<std::pair<int, int>, Impl::PairRec> cur;
    im.Gather(cur);
    struct Call {
        CallKind kind;
        Impl::PairRec rec;
    };
    std::vector<Call> calls;
    std::vector<Call> exits;
    for (auto& [key, rec] : cur) {
        auto prev = im.pairs.find(key);
        bool existed = prev != im.pairs.end() && prev->second.trigger == rec.trigger;
        CallKind k = rec.trigger ? (existed ? CallKind::TriggerStay : CallKind::TriggerEnter)
                                 : (existed ? CallKind::CollisionStay : CallKind::CollisionEnter);
        if (prev != im.pairs.end() && prev->second.trigger != rec.trigger) {
            exits.push_back({prev->second.trigger ? CallKind::TriggerExit : CallKind::CollisionExit,
                             prev->second});
        }
        calls.push_back({k, rec});
    }
    for (auto& [key, rec] : im.pairs)
        if (!cur.count(key))
            exits.push_back({rec.trigger ? CallKind::TriggerExit : CallKind::CollisionExit, rec});
    im.pairs = cur;
    for (auto& e : exits)
        calls.push_back(std::move(e));

    for (auto& call : calls) {
        Impl::PairRec& r = call.rec;
        bool exit = call.kind == CallKind::TriggerExit || call.kind == CallKind::CollisionExit;
        Collider* a;
        Collider* b;
        std::shared_ptr<LifeBlock> la, lb;
        if (!exit) {
            // Enter and stay only while both are still in the scene as they were.
            a = r.a.get();
            b = r.b.get();
            if (!a || !b || !im.colIndex.count(a) || !im.colIndex.count(b)) continue;
            if (!im.pairs.count({a->GetInstanceID(), b->GetInstanceID()})) continue;
            la = a->life();
            lb = b->life();
        } else {
            // An exit reaches the sides still alive, as long as neither collider was freed
            // meanwhile (a callback may have destroyed one immediately).
            a = r.pa;
            b = r.pb;
            la = r.la;
            lb = r.lb;
        }
        auto inMemory = [&la, &lb] { return la && la->object && lb && lb->object; };
        if (r.trigger) {
            Collision none;
            if (inMemory()) Tell(a, b, call.kind, none);
            if (inMemory()) Tell(b, a, call.kind, none);
        } else {
            const auto* contacts = exit ? nullptr : &r.contacts;
            if (inMemory())
                Tell(a, b, call.kind, MakeCollision(a, b, true, contacts, r.velA, r.velB));
            if (inMemory())
                Tell(b, a, call.kind, MakeCollision(b, a, false, contacts, r.velB, r.velA));
        }
    }
}

bool PhysicsScene::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int mask,
                           bool hitTriggers, RaycastHit* hit, const Rigidbody* ignore) {
    SyncStructure();
    const Impl::BodyRec* skip = nullptr;
    if (ignore) {
        auto it = impl_->bodyByObject.find(ignore->gameObject());
        if (it != impl_->bodyByObject.end()) skip = it->second;
    }
    auto hits = impl_->CastRay(origin, direction, maxDistance, mask, hitTriggers, skip, false);
    if (hits.empty()) return false;
    if (hit) *hit = hits[0];
    return true;
}

std::vector<RaycastHit> PhysicsScene::RaycastAll(Vector3 origin, Vector3 direction,
                                                 float maxDistance, int mask, bool hitTriggers) {
    SyncStructure();
    return impl_->CastRay(origin, direction, maxDistance, mask, hitTriggers, nullptr, true);
}

bool PhysicsScene::SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                              int mask, bool hitTriggers, RaycastHit* hit) {
    SyncStructure();
    return impl_->Sweep(origin, radius, direction, maxDistance, mask, hitTriggers, hit);
}

std::vector<Collider*> PhysicsScene::OverlapBox(Vector3 center, Vector3 halfExtents,
                                                Quaternion orientation, int mask,
                                                bool hitTriggers) {
    if (!center.IsFinite() || !halfExtents.IsFinite() || !orientation.IsFinite()) return {};
    SyncStructure();
    btBoxShape box(ToBt(Vector3::Max(AbsV(halfExtents), {1e-4f, 1e-4f, 1e-4f})));
    box.setMargin(0.0f);
    return impl_->Overlap(box, center, orientation, mask, hitTriggers);
}

std::vector<Collider*> PhysicsScene::OverlapSphere(Vector3 center, float radius, int mask,
                                                   bool hitTriggers) {
    if (!center.IsFinite() || !std::isfinite(radius) || radius < 0.0f) return {};
    SyncStructure();
    btSphereShape sphere(std::max(radius, 1e-4f));
    return impl_->Overlap(sphere, center, Quaternion::identity(), mask, hitTriggers);
}

}  // namespace engine
