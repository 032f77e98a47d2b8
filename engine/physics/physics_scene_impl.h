#pragma once
// Inside the physics scene: the records it keeps of colliders, bodies, wheels, joints and
// contact pairs, and the Bullet world they are simulated in. physics_scene.cpp holds the step and
// what the components call, physics_scene_structure.cpp brings Bullet up to date with the
// objects (shapes, bodies, poses, joints, forces), physics_scene_casts.cpp the queries and the
// wheels.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "engine/math/matrix3.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_scene.h"
#include "engine/physics/scene_world.h"

namespace engine {

namespace physics_detail {

inline btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return Quaternion{q.x(), q.y(), q.z(), q.w()}.normalized();
}
inline btTransform MakeBt(Vector3 p, Quaternion q) {
    return btTransform(ToBt(q.normalized()), ToBt(p));
}

inline bool SamePose(Vector3 a, Quaternion qa, Vector3 b, Quaternion qb) {
    return a.x == b.x && a.y == b.y && a.z == b.z && qa.x == qb.x && qa.y == qb.y && qa.z == qb.z &&
           qa.w == qb.w;
}

// Pose of transform `t` in the frame of its ancestor `ancestor` (exclusive), composed from the
// local values so that it does not lose precision far from the origin. `point` is a point in
// t's local space; the result is in the ancestor's local space before the ancestor's own scale.
inline void RelativeToAncestor(const Transform* t, const Transform* ancestor, Vector3 point,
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

inline Vector3 AbsV(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// Bullet damps with v *= (1 - d)^dt; the engine's drag behaves like v *= 1 / (1 + drag dt) per
// step. This finds the Bullet damping that matches the engine's at the fixed step.
inline float BulletDamping(float drag, float dt) {
    if (!(drag > 0.0f) || !(dt > 0.0f)) return 0.0f;
    float f = 1.0f / (1.0f + drag * dt);
    float d = 1.0f - std::pow(f, 1.0f / dt);
    return Mathf::Clamp(d, 0.0f, 1.0f);
}

// The callbacks some component of a collider's object or its body's object overrides, as of
// the World's hierarchy version `version` (every added or destroyed component and every
// re-parenting moves it).
struct CallsSeen {
    std::uint64_t version = ~std::uint64_t{0};
    unsigned calls = 0;
};

struct ContactData {
    Vector3 point;
    Vector3 normal;  // towards the pair's first collider
    float separation = 0.0f;
    float impulse = 0.0f;
};

}  // namespace physics_detail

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

    // A collider's own values that its key, frame and pose are made from, as their bits.
    struct ShapeInputs {
        Vector3 center;
        Vector3 dims;  // box: size; sphere: x radius; capsule: x radius, y height
        int direction = 0;
        std::uint32_t trigger = 0;
        bool operator==(const ShapeInputs& o) const {
            return std::memcmp(this, &o, sizeof *this) == 0;
        }
    };
    static_assert(sizeof(ShapeInputs) == 8 * sizeof(float), "compared as bytes: no padding");

    struct CastHit {
        ColRec* col;
        float t;
        Vector3 normal;
        Vector3 point;
    };

    // A shape a car's wheel casts may hit in this step: its broadphase box, and its pose as the
    // narrow phase takes it.
    struct WheelCandidate {
        const btDbvtNode* leaf = nullptr;
        ColRec* col = nullptr;
        Vector3 p;
        Matrix3 m;
        bool unit = false;  // m is the unit matrix (NarrowPose)
    };

    // Prepare reads the first two cache lines of every record each step (the third when its
    // pose moved), and the broadphase's filter reads the first for every pair it is offered, so
    // those fields come first and the record starts a line.
    struct alignas(64) ColRec {
        ObjTag tag;
        Collider* c = nullptr;
        const Transform* t = nullptr;             // c's transform (a component's never changes)
        BodyRec* body = nullptr;                  // attached body, as built
        BodyRec* want = nullptr;                  // the body it belongs to now (see ResolveOwners)
        std::unique_ptr<btCollisionObject> obj;   // standalone (static solid or any trigger)
        ColliderShape type = ColliderShape::Box;  // c's, fixed by its class
        bool trigger = false;                     // key.trigger, as built
        bool built = false;
        bool inCompound = false;  // solid and attached: a child of the body's compound
        bool still = false;
        // What its last check saw (see Prepare): its own values, its transform's stamp and the
        // World's scale version; `still` tells whether this check saw the same transform.
        std::uint64_t poseStamp = 0;
        std::uint64_t scaleVersion = 0;
        ShapeInputs inputs;
        bool posed = false;
        Vector3 pos;  // last pose given to the standalone object
        Quaternion rot;

        Ref<Collider> ref;
        int id = 0;
        int childIndex = -1;
        ShapeKey key;
        std::unique_ptr<btCollisionShape> shape;
        // The narrow phase's pose of its standalone object (NarrowPose), as of the object's
        // update revision `narrowRevision` (which every setWorldTransform and setCollisionShape
        // moves; -1 when the object was built since, whose revision starts again).
        int narrowRevision = -1;
        bool narrowUnit = false;
        Vector3 narrowP;
        Matrix3 narrowM;
        Vector3 relPos;  // pose inside the compound, relative to the body's frame
        Quaternion relRot;
        physics_detail::CallsSeen callsSeen;
    };

    // The fields every step reads come first (see ColRec).
    struct alignas(64) BodyRec {
        Rigidbody* rb = nullptr;
        Transform* t = nullptr;  // its object's transform (rb's, which never changes)
        std::unique_ptr<btRigidBody> body;
        std::vector<ColRec*> children;
        int comVersion = -1;
        bool dirty = true;
        bool kinematic = false;
        // A rider is kept out of Bullet's world (see Rides); lockedRide and solvedJoint are
        // what the joints say of it, gathered at each Prepare.
        bool rider = false;
        bool lockedRide = false;
        bool solvedJoint = false;
        bool carries = false;  // some joint's connected body
        bool posed = false;
        bool autoCom = true;
        float mass = 1.0f;
        Vector3 com;
        Vector3 lastPos;
        Quaternion lastRot;
        Vector3 preVelocity;
        float linearDamping = 0.0f, angularDamping = 0.0f;
        // Bullet's damping for the drags and step it was worked out for.
        float dampDrag = -1.0f, dampAngularDrag = -1.0f, dampDt = -1.0f;
        Vector3 wheelCom;              // its world centre of mass while its wheels simulate
        long long projectedStep = -1;  // the last step a one-way joint placed it in
        // Its wheels (in the scene's order), and what their casts may hit in this step: a range
        // of the wheel pass's candidates.
        std::vector<int> wheelIndices;
        long long candidatesStep = -1;
        size_t candidatesBegin = 0, candidatesEnd = 0;

        Ref<Rigidbody> ref;
        GameObject* go = nullptr;
        int id = 0;
        std::unique_ptr<btCompoundShape> compound;
        ObjTag tag;
    };

    struct WheelRec {
        WheelCollider* w = nullptr;
        BodyRec* owner = nullptr;
    };

    // A wheel's pose for this step's cast and tyre, found once.
    struct WheelPose {
        Quaternion rot;
        Vector3 up, forward, origin;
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
        // Its bodies as last looked up, valid while `bodiesGeneration` holds.
        long long resolvedGeneration = -1;
        BodyRec* own = nullptr;
        const Rigidbody* connectedKey = nullptr;
        BodyRec* connected = nullptr;
    };

    struct PairRec {
        std::pair<int, int> key;  // the instance ids of pa and pb
        Collider* pa = nullptr;   // the one with the lower instance id
        Collider* pb = nullptr;
        // Their life blocks: whether they are alive, and whether they are still in memory.
        std::shared_ptr<LifeBlock> la, lb;
        bool trigger = false;
        Vector3 velA, velB;  // body velocities before the step
        // Its contacts of the step that found it: a range of that step's contact list.
        size_t contactsBegin = 0, contactsEnd = 0;
    };

    // What one step gathers and calls, kept per nesting depth of Step (a callback may step
    // again) so that its buffers serve the next steps.
    struct StepScratch {
        struct Point {
            ColRec* first;
            ColRec* second;
            bool trigger;
            physics_detail::ContactData contact;
        };
        struct Order {
            std::pair<int, int> key;
            int seq;  // the point's index: the order found, within the same pair
        };
        struct Call {
            int kind;
            bool previous;  // a pair of the previous step (an exit), else of this one
            size_t index;
        };
        std::vector<Point> points;
        std::vector<Order> order;
        std::vector<PairRec> found, previous;  // sorted by key
        std::vector<physics_detail::ContactData> contacts;
        std::vector<Call> calls, changed, exits;  // changed: exits of pairs that changed kind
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
            bool trig0 = t0->col && t0->col->trigger;
            bool trig1 = t1->col && t1->col->trigger;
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
    std::unique_ptr<SceneDynamicsWorld> dyn;
    Filter filter;
    btEmptyShape emptyShape;

    std::vector<std::unique_ptr<ColRec>> cols;
    std::unordered_map<const Collider*, ColRec*> colIndex;
    std::vector<std::unique_ptr<BodyRec>> bodies;
    std::unordered_map<const GameObject*, BodyRec*> bodyByObject;
    std::vector<WheelRec> wheels;
    std::vector<std::unique_ptr<JointRec>> joints;
    std::vector<PairRec> pairs;  // sorted by key
    // The step buffers of this thread, one per nesting depth of any scene's Step: nothing in
    // them outlives the step's callbacks, so the scenes share them, and they stay in the caches
    // from one World's step to the next.
    struct StepBuffers {
        std::deque<StepScratch> scratch;
        size_t depth = 0;
    };
    static StepBuffers& ThreadStepBuffers();

    std::vector<std::unique_ptr<btCollisionShape>> deadShapes;
    std::vector<std::unique_ptr<btCollisionObject>> deadObjects;
    std::vector<std::unique_ptr<btCompoundShape>> deadCompounds;

    long long steps = 0;
    float lastDt = 0.02f;
    // Which body every collider and wheel belongs to is looked up again only when the World's
    // hierarchy moved or a collider, body or wheel came or went (`resolveDirty`).
    bool resolveDirty = true;
    std::uint64_t resolvedHierarchy = 0;
    long long bodiesGeneration = 0;  // moves whenever a body comes or goes
    // Dead components are looked for only when the hierarchy moved since the last look.
    bool purgeDirty = true;
    std::uint64_t purgedHierarchy = 0;
    // Buffers reused by the casts.
    mutable std::vector<const btCollisionObject*> castObjects;
    mutable std::vector<CastHit> castHits;
    long long wheelPass = 0;
    bool warnedNonFinite = false;

    Impl();

    ~Impl();

    Log* log() { return world ? &world->log() : nullptr; }

    // ------------------------------------------------------------------------ resolution

    BodyRec* ResolveBody(const Collider* c) const;

    // Finds again the body of every collider and wheel, and each body's wheels, when what they
    // depend on may have changed: a parent (every re-parenting moves the World's hierarchy
    // version) or the set of bodies, colliders and wheels (Add and Remove mark it).
    void ResolveOwners();

    ColRec* Resolve(const btCollisionObject* o, int index) const;

    static ShapeKey MakeKey(const Collider* c);

    static std::unique_ptr<btCollisionShape> BuildShape(const ShapeKey& k);

    static float Volume(const ShapeKey& k);

    static Vector3 ColliderCenter(const Collider* c);

    static ShapeInputs InputsOf(const Collider* c, ColliderShape type);

    // World pose of a collider's standalone object, from its record's transform and the
    // centre its inputs hold.
    static void WorldFrameOf(const ColRec* r, Vector3& p, Quaternion& q);

    // Pose of a compound child in its body's frame (the body object's unscaled frame).
    static void RelativeFrameOf(const ColRec* r, Vector3& p, Quaternion& q);
    // Marks the body of compound child `r` for a rebuild when r's frame in it moved.
    static void CheckCompoundFrame(ColRec* r);

    btTransform BodyWorldTransform(const BodyRec* b) const;

    // ------------------------------------------------------------------------ structure

    void Bury(ColRec* r);

    void DetachJoints(const BodyRec* b);

    void RemoveBodyObject(BodyRec* b);

    void RebuildBody(BodyRec* b);

    // A body with no solid collider whose only joints are one-way joints locked on every axis
    // (its own; others may ride on it) is kept out of Bullet's world: after every step its
    // joint puts it in place and gives it its velocities, whatever Bullet made of it, and
    // nothing can meet it. In Bullet it only cost its box updates and its share of the solver.
    static bool Rides(const BodyRec* b);

    // What the joints say of each body for Rides.
    void GatherRides();

    btVector3 Inertia(const BodyRec* b, float mass) const;

    void BuildStandalone(ColRec* r);

    // Takes out what died without telling us yet (several fixed steps run before the end of
    // the frame, where the World frees destroyed objects and calls their OnDisable).
    // Nothing dies without moving the hierarchy version (Destroy marks objects and components
    // dead at once), so the walk is skipped while it stands still.
    void PurgeDead(PhysicsScene& owner);

    void Prepare();

    // ------------------------------------------------------------------------ joints

    static btScalar LinLo(ConfigurableJointMotion m, float lim);
    static btScalar LinHi(ConfigurableJointMotion m, float lim);
    static int MotionsSig(const ConfigurableJoint* j);

    BodyRec* BodyOf(const Rigidbody* rb) const;

    // The joint's own body and its connected body's record, looked up again when a body came
    // or went or the connected body was changed.
    void JointBodies(JointRec* jr, BodyRec*& own, BodyRec*& conn);

    void PrepareJoints();

    void ProjectJoints();

    // Whether ProjectJoints puts the joint's own body in place (and writes it back) this step.
    bool Projected(JointRec* jr, BodyRec*& own, BodyRec*& conn);

    // ------------------------------------------------------------------------ stepping

    void WriteBack(BodyRec* b);

    bool Finite(Vector3 v) { return v.IsFinite(); }

    void ReportNonFinite(const std::string& what);

    void ApplyBodies(float dt);

    void ReadBack();

    // ------------------------------------------------------------------------ queries

    bool AcceptCollider(const ColRec* r, int mask, bool triggers) const;

    static bool Ignored(const ObjTag* tag, const BodyRec* ignore);

    // Objects whose broadphase box the cast (a ray, or a sphere of `inflate`) crosses.
    struct BroadphaseCollect : btBroadphaseRayCallback {
        std::vector<const btCollisionObject*>* objects = nullptr;
        bool process(const btBroadphaseProxy* proxy) override {
            objects->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            return true;
        }
    };

    static bool CastInputsOk(Vector3 origin, Vector3 direction, float maxDistance);

    // A cast as the broadphase takes it.
    struct RayQuery {
        Vector3 origin, dir;
        float length = 0.0f, radius = 0.0f;
        btVector3 from, to, inverse, grow;
        unsigned int signs[3] = {0, 0, 0};
        btScalar lambdaMax = 0.0f;
        bool dirKept = false;  // dir is KeptByUnit (see NarrowTest)
    };

    static RayQuery MakeRay(Vector3 origin, Vector3 dir, float length, float radius);
    // MakeRay's two halves: what the direction and radius decide, then where the ray starts.
    static void AimRay(RayQuery& q, Vector3 dir, float radius);
    static void PlaceRay(RayQuery& q, Vector3 origin, float length);

    // Whether the broadphase box `volume` is one the broadphase's own ray test reports for `q`:
    // the same test it makes at every node of its trees.
    static bool CrossesBox(const RayQuery& q, const btDbvtVolume& volume);

    // A shape's pose as the narrow phase takes it: its rotation's matrix, which turns the same
    // bits as the rotation (and its transpose as the inverse). True when the rotation is none, so
    // that the matrix is the unit one by value (ones on the diagonal, zeros of either sign).
    static bool NarrowPose(const btTransform& tr, Vector3& p, Matrix3& m);

    // Calls fn(collider, its world transform) for what a broadphase object stands for: its
    // standalone collider, or each child of a body's compound.
    template <class Fn>
    static void ForEachColliderOf(const btCollisionObject* o, const ObjTag* tag, Fn&& fn) {
        if (tag->col) {
            fn(tag->col, o->getWorldTransform());
        } else if (tag->body && tag->body->compound) {
            const BodyRec* b = tag->body;
            for (size_t i = 0; i < b->children.size(); ++i)
                fn(b->children[i],
                   o->getWorldTransform() * b->compound->getChildTransform(static_cast<int>(i)));
        }
    }

    // The exact cast against one shape at pose (p, m); true with the hit in `out`. `unit` is
    // what NarrowPose said of m: then a vector that m would give back to the bit is not turned.
    static bool NarrowTest(const RayQuery& ray, ColRec* c, Vector3 p, const Matrix3& m, bool unit,
                           CastHit& out);

    static bool HitBefore(const CastHit& a, const CastHit& b);

    // Bullet's broadphase finds the candidates, shape_cast does the exact narrow phase. The
    // hits, nearest first (only the nearest unless `all`), are left in `castHits`.
    const std::vector<CastHit>& Cast(Vector3 origin, Vector3 dir, float length, float radius,
                                     int mask, bool triggers, const BodyRec* ignore,
                                     bool all) const;

    static RaycastHit ToRaycastHit(const CastHit& h, Vector3 origin, Vector3 dir);

    std::vector<RaycastHit> CastRay(Vector3 origin, Vector3 direction, float maxDistance, int mask,
                                    bool triggers, const BodyRec* ignore, bool all) const;

    // The nearest hit of a ray, without making a list.
    bool CastRayFirst(Vector3 origin, Vector3 direction, float maxDistance, int mask, bool triggers,
                      const BodyRec* ignore, RaycastHit* hit) const;

    bool Sweep(Vector3 origin, float radius, Vector3 direction, float maxDistance, int mask,
               bool triggers, RaycastHit* hit) const;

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
                                   int mask, bool triggers);

    // ------------------------------------------------------------------------ wheels
    //
    // The wheels of one body cast together: one walk of the broadphase trees finds every shape
    // whose box meets the box around all of their rays (grown by a margin far larger than any
    // rounding), then each ray keeps those of them that the broadphase's own ray test would
    // report (the same test on the same boxes; a tree node contains its leaves, so that test
    // never turns down a node above a leaf it accepts). Each ray thus meets exactly the shapes
    // it would meet alone, and the nearest hit is chosen by the same order. The poses of the
    // candidates are worked out once for all the wheels: nothing moves while wheels simulate.

    struct WheelRay {
        WheelPose pose;
        bool ok = false;
        RayQuery ray;
    };

    // What one wheel pass works with: every wheel's pose and cast (by wheel index, valid for
    // its body's candidatesStep), the candidates of the bodies gathered so far, and the stack
    // of the walk. Nothing of it outlives the pass, so every scene of a thread uses the same
    // buffers, which stay in the caches from one World's step to the next.
    struct WheelScratch {
        std::vector<WheelRay> rays;
        std::vector<WheelCandidate> candidates;
        std::vector<const btDbvtNode*> nodeStack;
    };
    static WheelScratch& ThreadWheelScratch();
    WheelScratch* wheelScratch = nullptr;  // the thread's, while SimulateWheels runs

    // The direction's share of a suspension cast (a wheel hangs along its up axis): the same for
    // every wheel turned alike, as the wheels of a body usually are to the bit, so it is worked
    // out once for them.
    struct WheelAim {
        Vector3 up;
        bool ok = false;  // a direction a cast accepts
        RayQuery ray;     // aimed, not placed
    };

    static void AimWheel(WheelAim& aim, Vector3 up);

    // The suspension cast of a wheel, as its simulation makes it, along `aim`.
    static void MakeWheelRay(const WheelCollider* w, const WheelAim& aim, Vector3 origin,
                             WheelRay& r);

    // The wheel's pose for this step: its transform's (from the local values where the wheel
    // hangs below unturned parts, sharing `base` with the body's other wheels), the directions
    // turned by the rotation's matrix (the same bits as its rotation gives). They depend on the
    // rotation alone, so a wheel turned to the bit as `like` (or null) takes them from it.
    static void WheelFrame(const WheelRec& wr, WheelPose& pose, const WheelPose* like,
                           WheelCollider::ChainBase& base);

    void GatherWheelCandidates(BodyRec* b);

    void AddWheelCandidates(BodyRec* b, const btDbvtNode* leaf, const btCollisionObject* o);

    // The nearest hit of a wheel's cast among its body's candidates.
    bool CastWheel(size_t index, const BodyRec* b, RaycastHit* hit);

    void SimulateWheels(float dt);

    // The tyre's forward turned by its steering: Quaternion::AngleAxis(deg, up) * forward, to
    // the bit. The last turn is kept with the exact angle and wheel rotation it was made from:
    // the wheels of a body are often turned alike and share the angle.
    struct SteerMemo {
        bool valid = false;
        float deg = 0.0f;
        Quaternion rot;
        Vector3 out;
    };
    SteerMemo steerMemo;
    Vector3 Steered(float deg, const WheelPose& pose);
    static Vector3 Steer(float deg, Vector3 up, Vector3 forward);

    static float CurveGrip(const WheelFrictionCurve& f, float slip);

    // One wheel's suspension and tyre for this step; `ground` is its cast's hit, if any.
    void SimulateWheel(const WheelRec& wr, const WheelPose& pose, const RaycastHit* ground,
                       BodyRec* b, int share, float dt);

    // ------------------------------------------------------------------------ callbacks

    // This step's pairs in contact, by key, into s.found and s.contacts.
    void Gather(StepScratch& s);

    float contactOffset = 0.01f;
    Vector3 gravity{0.0f, -9.81f, 0.0f};
};

}  // namespace engine
