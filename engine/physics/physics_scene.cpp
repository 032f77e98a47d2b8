#include "engine/physics/physics_scene.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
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

bool Receives(const GameObject* go) {
    return go && go->alive() && go->activeInHierarchy();
}

// The components a call goes to, taken before the first call (a callback may add or remove
// components). One list per nesting depth (a callback may end a pair, whose exits are told at
// once), kept for the next calls instead of allocated for each.
class TargetLists {
public:
    TargetLists() {
        if (depth_ == lists_.size()) lists_.emplace_back();
        list_ = &lists_[depth_++];
    }
    ~TargetLists() {
        list_->clear();
        --depth_;
    }
    TargetLists(const TargetLists&) = delete;
    TargetLists& operator=(const TargetLists&) = delete;
    std::vector<Ref<Component>>& list() { return *list_; }

private:
    static thread_local std::deque<std::vector<Ref<Component>>> lists_;
    static thread_local size_t depth_;
    std::vector<Ref<Component>>* list_;
};
thread_local std::deque<std::vector<Ref<Component>>> TargetLists::lists_;
thread_local size_t TargetLists::depth_ = 0;

void CallOn(GameObject* go, CallKind kind, Collider& other, const LifeBlock& otherLife,
            const Collision& col) {
    TargetLists lists;
    std::vector<Ref<Component>>& targets = lists.list();
    for (auto& c : go->components())
        if (ComponentCast<Transform>(c.get()) == nullptr) targets.emplace_back(c.get());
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

// ------------------------------------------------------------------------------ callbacks

void PhysicsScene::Impl::Gather(std::map<std::pair<int, int>, PairRec>& out) {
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
            cd.point = (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
            cd.normal = nrm;
            cd.separation = d;
            cd.impulse = pt.getAppliedImpulse();
            rec.contacts.push_back(cd);
        }
    }
}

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
    im.dyn->stepSimulation(dt, 0, dt);
    im.ReadBack();
    im.ProjectJoints();
    // The bodies moved: their broadphase boxes follow, so that casts until the next step find
    // them where they are.
    im.dyn->UpdateAabbsAfterStep();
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
    im.pairs = std::move(cur);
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
