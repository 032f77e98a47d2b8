#include "engine/physics/physics_scene.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <utility>

#include "engine/physics/physics_scene_impl.h"

namespace engine {

using namespace physics_detail;

namespace {

enum class CallKind {
    TriggerEnter,
    TriggerStay,
    TriggerExit,
    CollisionEnter,
    CollisionStay,
    CollisionExit
};

// The constraint solver every scene of this thread steps with. It keeps nothing from one solve
// to the next (its pools are refilled for each; its seed only moves when the rows are
// shuffled, which the scenes never ask for), so one solver gives every scene the same results
// as its own would, and its pools stay in the caches from one World's step to the next
// instead of being brought back for each.
btSequentialImpulseConstraintSolver& ThreadSolver() {
    static thread_local btSequentialImpulseConstraintSolver solver;
    return solver;
}

bool Receives(const GameObject* go) {
    return go && go->alive() && go->activeInHierarchy();
}

// The bit of Component::phases() that says a class overrides the call.
unsigned CallBit(CallKind kind) {
    switch (kind) {
        case CallKind::TriggerEnter:
            return kCallTriggerEnter;
        case CallKind::TriggerStay:
            return kCallTriggerStay;
        case CallKind::TriggerExit:
            return kCallTriggerExit;
        case CallKind::CollisionEnter:
            return kCallCollisionEnter;
        case CallKind::CollisionStay:
            return kCallCollisionStay;
        case CallKind::CollisionExit:
            return kCallCollisionExit;
    }
    return kPhysicsCalls;
}

bool IsCollision(CallKind kind) {
    return kind == CallKind::CollisionEnter || kind == CallKind::CollisionStay ||
           kind == CallKind::CollisionExit;
}

// What a collision call tells one side (`self`) of `other`; made when a component of the side
// first needs it, from the state at that moment (no callback of the side has run by then).
struct CollisionSource {
    Collider* self = nullptr;
    Collider* other = nullptr;
    bool selfFirst = true;
    const ContactData* contacts = nullptr;  // none for an exit
    size_t count = 0;
    Vector3 velSelf, velOther;
};

void MakeCollision(const CollisionSource& src, Collision& c) {
    Collider* other = src.other;
    c.collider = other;
    c.rigidbody = other ? other->attachedRigidbody() : nullptr;
    c.gameObject =
        c.rigidbody ? c.rigidbody->gameObject() : (other ? other->gameObject() : nullptr);
    c.transform = c.gameObject ? c.gameObject->transform() : nullptr;
    c.relativeVelocity = src.velOther - src.velSelf;
    c.impulse = Vector3::zero();
    c.contacts.clear();
    for (size_t i = 0; i < src.count; ++i) {
        const ContactData& cd = src.contacts[i];
        ContactPoint p;
        p.point = cd.point;
        p.normal = src.selfFirst ? cd.normal : -cd.normal;
        p.separation = cd.separation;
        p.thisCollider = src.self;
        p.otherCollider = other;
        c.contacts.push_back(p);
        c.impulse += p.normal * cd.impulse;
    }
}

// What one Tell works with: the components a call goes to, taken before the first call (a
// callback may add or remove components), and the collision it hands them. One per nesting
// depth (a callback may end a pair, whose exits are told at once), kept for the next calls
// instead of allocated for each.
struct TellScratch {
    std::vector<Ref<Component>> targets;
    Collision collision;
    bool made = false;
};

class TellBuffers {
public:
    TellBuffers() {
        if (depth_ == buffers_.size()) buffers_.emplace_back();
        scratch_ = &buffers_[depth_++];
        scratch_->made = false;
    }
    ~TellBuffers() {
        scratch_->targets.clear();
        --depth_;
    }
    TellBuffers(const TellBuffers&) = delete;
    TellBuffers& operator=(const TellBuffers&) = delete;
    TellScratch& get() { return *scratch_; }

private:
    static thread_local std::deque<TellScratch> buffers_;
    static thread_local size_t depth_;
    TellScratch* scratch_;
};
thread_local std::deque<TellScratch> TellBuffers::buffers_;
thread_local size_t TellBuffers::depth_ = 0;

// Calls the components of `go` whose class overrides the call (the others would do nothing).
void CallOn(GameObject* go, CallKind kind, Collider& other, const LifeBlock& otherLife,
            const CollisionSource* source, TellScratch& scratch) {
    std::vector<Ref<Component>>& targets = scratch.targets;
    targets.clear();
    const unsigned bit = CallBit(kind);
    for (auto& c : go->components())
        if (c->phases() & bit) targets.emplace_back(c.get());
    if (targets.empty()) return;
    if (source && !scratch.made) {
        MakeCollision(*source, scratch.collision);
        scratch.made = true;
    }
    const Collision& col = scratch.collision;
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

unsigned CallsOf(const GameObject* go) {
    unsigned calls = 0;
    for (auto& c : go->components())
        calls |= c->phases();
    return calls & kPhysicsCalls;
}

// Finds the scene's note of which calls a collider's objects take (null when it has none).
struct CallsLookup {
    const void* scene = nullptr;
    CallsSeen* (*find)(const void* scene, const Collider* c) = nullptr;
};

// Tells one side (`self`) about `other`: its own object and its rigid body's object.
// `source` says what collision the side is told of (none for a trigger call). The note that
// `lookup` finds for self (looked up now: an earlier call may have taken self out of the
// scene) keeps which calls anybody on the two objects would take.
void Tell(Collider* self, Collider* other, CallKind kind, const CollisionSource* source,
          const CallsLookup* lookup = nullptr) {
    if (!IsAlive(self) || !other) return;
    GameObject* go = self->gameObject();
    Rigidbody* rb = self->attachedRigidbody();
    GameObject* rbGo = rb ? rb->gameObject() : nullptr;
    if (CallsSeen* seen = lookup ? lookup->find(lookup->scene, self) : nullptr) {
        const std::uint64_t version = go->world().hierarchyVersion();
        if (seen->version != version) {
            seen->calls = CallsOf(go) | (rbGo ? CallsOf(rbGo) : 0u);
            seen->version = version;
        }
        if (!(seen->calls & CallBit(kind))) return;  // nobody there would do anything
    }
    std::shared_ptr<LifeBlock> otherLife = other->life();
    Ref<GameObject> rbRef(rbGo);
    TellBuffers buffers;
    TellScratch& scratch = buffers.get();
    if (Receives(go)) CallOn(go, kind, *other, *otherLife, source, scratch);
    if (rbRef && rbGo != go && Receives(rbGo) && IsAlive(self) && otherLife->object)
        CallOn(rbGo, kind, *other, *otherLife, source, scratch);
}

// Tells both sides of a pair, first `a` then `b`, while both are in memory.
void TellBoth(Collider* a, Collider* b, CallKind kind, const std::shared_ptr<LifeBlock>& la,
              const std::shared_ptr<LifeBlock>& lb, const ContactData* contacts, size_t count,
              Vector3 velA, Vector3 velB, const CallsLookup* lookup = nullptr) {
    auto inMemory = [&la, &lb] { return la && la->object && lb && lb->object; };
    if (!IsCollision(kind)) {
        if (inMemory()) Tell(a, b, kind, nullptr, lookup);
        if (inMemory()) Tell(b, a, kind, nullptr, lookup);
        return;
    }
    CollisionSource toA{a, b, true, contacts, count, velA, velB};
    if (inMemory()) Tell(a, b, kind, &toA, lookup);
    CollisionSource toB{b, a, false, contacts, count, velB, velA};
    if (inMemory()) Tell(b, a, kind, &toB, lookup);
}

}  // namespace

// ------------------------------------------------------------------------------ callbacks

void PhysicsScene::Impl::Gather(StepScratch& s) {
    auto& points = s.points;
    points.clear();
    s.order.clear();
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
            StepScratch::Point p;
            p.first = aFirst ? a : b;
            p.second = aFirst ? b : a;
            p.trigger = trigger;
            s.order.push_back({{p.first->id, p.second->id}, static_cast<int>(points.size())});
            if (!trigger) {
                // Bullet's normal points from body 1 towards body 0.
                Vector3 nrm = FromBt(pt.m_normalWorldOnB);
                if (!aFirst) nrm = -nrm;
                p.contact.point =
                    (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
                p.contact.normal = nrm;
                p.contact.separation = d;
                p.contact.impulse = pt.getAppliedImpulse();
            }
            points.push_back(p);
        }
    }
    // By pair, each pair's contacts in the order found.
    std::sort(s.order.begin(), s.order.end(), [](const auto& x, const auto& y) {
        return x.key != y.key ? x.key < y.key : x.seq < y.seq;
    });
    s.found.clear();
    s.contacts.clear();
    for (const auto& o : s.order) {
        const StepScratch::Point& p = points[static_cast<size_t>(o.seq)];
        if (s.found.empty() || s.found.back().key != o.key) {
            PairRec& rec = s.found.emplace_back();
            rec.key = o.key;
            rec.pa = p.first->c;
            rec.pb = p.second->c;
            rec.la = p.first->c->life();
            rec.lb = p.second->c->life();
            rec.trigger = p.trigger;
            rec.velA = p.first->body ? p.first->body->preVelocity : Vector3::zero();
            rec.velB = p.second->body ? p.second->body->preVelocity : Vector3::zero();
            rec.contactsBegin = rec.contactsEnd = s.contacts.size();
        }
        if (p.trigger) continue;
        s.contacts.push_back(p.contact);
        s.found.back().contactsEnd = s.contacts.size();
    }
}

// ------------------------------------------------------------------------------ PhysicsScene

PhysicsScene::Impl::StepBuffers& PhysicsScene::Impl::ThreadStepBuffers() {
    static thread_local StepBuffers buffers;
    return buffers;
}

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

void PhysicsScene::MarkStructure() {
    structureDirty_ = true;
    impl_->resolveDirty = true;
    impl_->purgeDirty = true;
}

void PhysicsScene::Add(Collider* c) {
    MarkStructure();
    if (!c || !c->gameObject()) return;
    if (c->shapeType() == ColliderShape::Wheel) {
        auto* w = static_cast<WheelCollider*>(c);
        auto& ws = impl_->wheels;
        if (std::find_if(ws.begin(), ws.end(), [w](const auto& r) { return r.w == w; }) ==
            ws.end()) {
            Impl::WheelRec r;
            r.w = w;
            ws.push_back(r);
        }
        return;
    }
    if (impl_->colIndex.count(c)) return;
    auto r = std::make_unique<Impl::ColRec>();
    r->c = c;
    r->t = c->transform();
    r->type = c->shapeType();
    r->ref = c;
    r->id = c->GetInstanceID();
    r->tag.col = r.get();
    impl_->colIndex[c] = r.get();
    impl_->cols.push_back(std::move(r));
}

void PhysicsScene::Remove(Collider* c) {
    MarkStructure();
    if (!c) return;
    if (c->shapeType() == ColliderShape::Wheel) {
        std::erase_if(impl_->wheels, [c](const auto& r) { return r.w == c; });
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
    };
    std::vector<Owed> owed;
    std::erase_if(impl_->pairs, [id, &owed](const Impl::PairRec& p) {
        if (p.key.first != id && p.key.second != id) return false;
        owed.push_back({p.key.first == id ? p.pb : p.pa, p.trigger});
        return true;
    });
    // Both colliders are in memory while their pair exists (a collider leaves through here
    // before it is freed); a callback may still free one, so every call checks first. Tell
    // only reaches sides that are still alive and active.
    std::shared_ptr<LifeBlock> self = c->life();
    for (auto& o : owed) {
        std::shared_ptr<LifeBlock> other = o.other->life();
        // The other side hears first.
        CallKind kind = o.trigger ? CallKind::TriggerExit : CallKind::CollisionExit;
        TellBoth(o.other, c, kind, other, self, nullptr, 0, {}, {});
    }
}

void PhysicsScene::Add(Rigidbody* rb) {
    MarkStructure();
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
    b->t = go->transform();
    b->id = rb->GetInstanceID();
    b->tag.body = b.get();
    ++impl_->bodiesGeneration;
    impl_->bodyByObject[go] = b.get();
    impl_->bodies.push_back(std::move(b));
}

void PhysicsScene::Remove(Rigidbody* rb) {
    MarkStructure();
    Impl::BodyRec* b = impl_->BodyOf(rb);
    if (!b) return;
    impl_->RemoveBodyObject(b);
    for (auto& r : impl_->cols)
        if (r->body == b) {
            impl_->Bury(r.get());
            r->body = nullptr;
            r->inCompound = false;
        }
    ++impl_->bodiesGeneration;
    impl_->bodyByObject.erase(b->go);
    std::erase_if(impl_->bodies, [b](const auto& p) { return p.get() == b; });
}

void PhysicsScene::Add(ConfigurableJoint* j) {
    MarkStructure();
    for (auto& r : impl_->joints)
        if (r->j == j) return;
    auto r = std::make_unique<Impl::JointRec>();
    r->j = j;
    r->ref = j;
    impl_->joints.push_back(std::move(r));
}

void PhysicsScene::Remove(ConfigurableJoint* j) {
    MarkStructure();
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
    im.dyn->StepWithSolver(dt, ThreadSolver());
    im.ReadBack();
    im.ProjectJoints();
    // The bodies moved: their broadphase boxes follow, so that casts until the next step find
    // them where they are.
    im.dyn->UpdateAabbsAfterStep();
    structureDirty_ = false;

    // Compare with the previous step and raise the callbacks from a snapshot.
    Impl::StepBuffers& buffers = Impl::ThreadStepBuffers();
    if (buffers.scratch.size() == buffers.depth) buffers.scratch.emplace_back();
    Impl::StepScratch& s = buffers.scratch[buffers.depth];
    struct Depth {
        size_t& depth;
        explicit Depth(size_t& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(buffers.depth);
    im.Gather(s);
    s.previous.swap(im.pairs);
    // Both lists are sorted by key: one walk pairs them up. Enters and stays go first in key
    // order, then the exits of pairs that changed kind, then those of pairs gone.
    s.calls.clear();
    s.changed.clear();
    s.exits.clear();
    auto exitOf = [](const Impl::PairRec& r) {
        return static_cast<int>(r.trigger ? CallKind::TriggerExit : CallKind::CollisionExit);
    };
    size_t j = 0;
    for (size_t i = 0; i < s.found.size(); ++i) {
        const Impl::PairRec& rec = s.found[i];
        for (; j < s.previous.size() && s.previous[j].key < rec.key; ++j)
            s.exits.push_back({exitOf(s.previous[j]), true, j});
        bool existed = false;
        if (j < s.previous.size() && s.previous[j].key == rec.key) {
            const Impl::PairRec& prev = s.previous[j];
            existed = prev.trigger == rec.trigger;
            if (!existed) s.changed.push_back({exitOf(prev), true, j});
            ++j;
        }
        CallKind k = rec.trigger ? (existed ? CallKind::TriggerStay : CallKind::TriggerEnter)
                                 : (existed ? CallKind::CollisionStay : CallKind::CollisionEnter);
        s.calls.push_back({static_cast<int>(k), false, i});
    }
    for (; j < s.previous.size(); ++j)
        s.exits.push_back({exitOf(s.previous[j]), true, j});
    im.pairs.assign(s.found.begin(), s.found.end());
    s.calls.insert(s.calls.end(), s.changed.begin(), s.changed.end());
    s.calls.insert(s.calls.end(), s.exits.begin(), s.exits.end());

    CallsLookup lookup;
    lookup.scene = &im;
    lookup.find = [](const void* scene, const Collider* c) -> CallsSeen* {
        const auto& index = static_cast<const Impl*>(scene)->colIndex;
        auto it = index.find(c);
        return it == index.end() ? nullptr : &it->second->callsSeen;
    };
    auto inScene = [&im](const Impl::PairRec& r) {
        auto it = std::lower_bound(
            im.pairs.begin(), im.pairs.end(), r.key,
            [](const Impl::PairRec& p, const std::pair<int, int>& k) { return p.key < k; });
        return it != im.pairs.end() && it->key == r.key;
    };
    for (const auto& call : s.calls) {
        CallKind kind = static_cast<CallKind>(call.kind);
        if (call.previous) {
            // An exit reaches the sides still alive, as long as neither collider was freed
            // meanwhile (a callback may have destroyed one immediately).
            const Impl::PairRec& r = s.previous[call.index];
            TellBoth(r.pa, r.pb, kind, r.la, r.lb, nullptr, 0, r.velA, r.velB, &lookup);
            continue;
        }
        // Enter and stay only while both are still in the scene as they were.
        const Impl::PairRec& r = s.found[call.index];
        if (!r.la->alive || !r.lb->alive) continue;
        Collider* a = r.pa;
        Collider* b = r.pb;
        if (!im.colIndex.count(a) || !im.colIndex.count(b) || !inScene(r)) continue;
        // The record holds both life blocks while the callbacks may free either collider.
        TellBoth(a, b, kind, r.la, r.lb, s.contacts.data() + r.contactsBegin,
                 r.contactsEnd - r.contactsBegin, r.velA, r.velB, &lookup);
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
    return impl_->CastRayFirst(origin, direction, maxDistance, mask, hitTriggers, skip, hit);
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
