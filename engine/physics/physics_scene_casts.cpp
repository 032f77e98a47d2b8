// The scene's queries (rays, sphere casts, overlaps) and its wheels: their suspension casts and
// tyre forces.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/physics/physics_scene_impl.h"
#include "engine/physics/scene_broadphase.h"
#include "engine/physics/shape_cast.h"

namespace engine {

using namespace physics_detail;

// The tests on r and r->ref come first because the last line reaches through r->c to its game
// object. A trigger passes when the caller asked for triggers, and it must then pass the layer
// mask like a solid collider.
bool PhysicsScene::Impl::AcceptCollider(const ColRec* r, int mask, bool triggers) const {
    if (!r || !r->ref) return false;
    if (r->key.trigger && !triggers) return false;
    return LayerMask::Contains(mask, r->c->gameObject()->layer());
}

// Matches a body in both of its forms: its rigid object, whose tag holds the body, and the
// standalone objects attached to it (its triggers), whose tag holds a collider that names the
// body. A null `ignore` leaves nothing out.
bool PhysicsScene::Impl::Ignored(const ObjTag* tag, const BodyRec* ignore) {
    if (!ignore || !tag) return false;
    return tag->body == ignore || (tag->col && tag->col->body == ignore);
}

// An infinite maxDistance passes, and the callers then cap it at kMaxQueryDistance. The limit on
// the squared length refuses directions of 1e-6 or shorter before they are normalised: (0, 0,
// 1e-7) has 1e-14 and is turned down.
bool PhysicsScene::Impl::CastInputsOk(Vector3 origin, Vector3 direction, float maxDistance) {
    return origin.IsFinite() && direction.IsFinite() && !std::isnan(maxDistance) &&
           maxDistance > 0.0f && direction.sqrMagnitude() > 1e-12f;
}

// Fills what depends on direction and radius alone, so a wheel's aim can be copied and placed at
// several origins. It has to run before PlaceRay, which reads q.dir.
inline void PhysicsScene::Impl::AimRay(RayQuery& q, Vector3 dir, float radius) {
    q.dir = dir;
    q.dirKept = shape_cast::KeptByUnit(dir);
    q.radius = radius;
    btVector3 rayDir = ToBt(dir);
    for (int i = 0; i < 3; ++i) {
        // A zero component gets a huge finite inverse instead of infinity, since zero times
        // infinity in the box test would give NaN. The sign then picks which side of the box is
        // entered first: for (0, -1, 0) the inverses are (large, -1, large) and the signs (0, 1,
        // 0).
        q.inverse[i] = rayDir[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / rayDir[i];
        q.signs[i] = q.inverse[i] < 0.0f;
    }
    q.grow = btVector3(radius, radius, radius);
}

void PhysicsScene::Impl::PlaceRay(RayQuery& q, Vector3 origin, float length) {
    q.origin = origin;
    q.length = length;
    q.from = ToBt(origin);
    q.to = ToBt(origin + q.dir * length);
    // Measured between the rounded end points rather than copied from `length`, so far from the
    // origin the two can differ slightly.
    q.lambdaMax = ToBt(q.dir).dot(q.to - q.from);
}

PhysicsScene::Impl::RayQuery PhysicsScene::Impl::MakeRay(Vector3 origin, Vector3 dir, float length,
                                                         float radius) {
    RayQuery q;
    AimRay(q, dir, radius);
    PlaceRay(q, origin, length);
    return q;
}

bool PhysicsScene::Impl::CrossesBox(const RayQuery& q, const btDbvtVolume& volume) {
    btVector3 bounds[2];
    if (q.radius == 0.0f) {
        // A ray's grow is zero: taking it off could change only the signs of zeros, which
        // the test (differences, products with finite inverses, comparisons) never tells apart.
        bounds[0] = volume.Mins();
        bounds[1] = volume.Maxs();
    } else {
        // Growing the box by the radius stands in for the thickness of the sphere: with radius
        // 0.5, a side from 1 to 2 becomes 0.5 to 2.5. The double minus below repeats the operation
        // of the tree's own test, which subtracts the lower extent, and Cast passes that as -grow.
        bounds[0] = volume.Mins() - q.grow;
        bounds[1] = volume.Maxs() - -q.grow;
    }
    // An output of btRayAabb2: its starting value plays no part. The answer is whether the stretch
    // of ray inside the box meets the range from 0 to lambdaMax.
    btScalar tmin = 1.0f;
    return btRayAabb2(q.from, q.inverse, q.signs, bounds, tmin, 0.0f, q.lambdaMax);
}

bool PhysicsScene::Impl::NarrowPose(const btTransform& tr, Vector3& p, Matrix3& m) {
    // FromBt normalises, so the matrix is made from a unit rotation and its transpose can serve as
    // its inverse in NarrowTest.
    Quaternion q = FromBt(tr.getRotation());
    m = Matrix3::Rotation(q);
    p = FromBt(tr.getOrigin());
    return shape_cast::TurnsNothing(q);
}

// Moves the ray into the shape's frame, runs the shape's own cast there and turns the result back.
// A rotation and a shift keep lengths, so h.t is already the world distance. With an unturned
// shape at (10, 0, 0), a ray from the world origin starts at (-10, 0, 0) locally. `out` is written
// on a hit and left alone on a miss.
bool PhysicsScene::Impl::NarrowTest(const RayQuery& ray, ColRec* c, Vector3 p, const Matrix3& m,
                                    bool unit, CastHit& out) {
    // What the unit matrix gives back is not turned (see shape_cast::KeptByUnit).
    Vector3 lo = m.TransposedTimes(ray.origin - p);
    Vector3 ld = unit && ray.dirKept ? ray.dir : m.TransposedTimes(ray.dir);
    shape_cast::Hit h;
    bool ok = false;
    const Vector3& k = c->key.dims;
    float length = ray.length, radius = ray.radius;
    switch (c->key.type) {
        case ColliderShape::Box:
            ok = shape_cast::Box(lo, ld, length, k, radius, h);
            break;
        case ColliderShape::Sphere:
            ok = shape_cast::Sphere(lo, ld, length, k.x, radius, h);
            break;
        case ColliderShape::Capsule:
            // The key holds the full height, while the cast takes half of the straight part:
            // height 2 and radius 0.5 give 2 * 0.5 - 0.5 = 0.5. A height below twice the radius
            // gives 0, which leaves a sphere. The axis number is kept as a float in k.z, hence the
            // cast to int.
            ok = shape_cast::Capsule(lo, ld, length, static_cast<int>(k.z),
                                     std::max(0.0f, k.y * 0.5f - k.x), k.x, radius, h);
            break;
        // A wheel has no surface for casts to meet: `ok` stays false, so rays, sweeps and other
        // wheels pass through it.
        case ColliderShape::Wheel:
            break;
    }
    if (!ok) return false;
    // A face's normal is KeptByUnit, and of unit length: normalising it gives it back too.
    Vector3 n = unit && h.face ? h.normal : (m * h.normal).normalized();
    out = {c, h.t, n, p + m * h.point};
    return true;
}

// Equal distances are settled by collider id, so the result does not depend on the order in which
// the broadphase reports objects: of two hits at 3.0 with ids 7 and 4, id 4 comes first.
bool PhysicsScene::Impl::HitBefore(const CastHit& a, const CastHit& b) {
    return a.t != b.t ? a.t < b.t : a.col->id < b.col->id;
}

// Expects a unit `dir` and a finite `length`, which the callers see to with CastInputsOk,
// normalized and the cap. The returned reference is to the scene's shared buffer, so the next Cast
// overwrites it; callers copy what they need before casting again.
const std::vector<PhysicsScene::Impl::CastHit>& PhysicsScene::Impl::Cast(
    Vector3 origin, Vector3 dir, float length, float radius, int mask, bool triggers,
    const BodyRec* ignore, bool all) const {
    std::vector<CastHit>& hits = castHits;
    hits.clear();
    RayQuery ray = MakeRay(origin, dir, length, radius);
    BroadphaseCollect cb;
    castObjects.clear();
    cb.objects = &castObjects;
    // Bullet's tree walk reads the inverse, signs and lambda from the callback instead of working
    // them out from the end points, so they have to be set before rayTest.
    cb.m_rayDirectionInverse = ray.inverse;
    for (int i = 0; i < 3; ++i)
        cb.m_signs[i] = ray.signs[i];
    cb.m_lambda_max = ray.lambdaMax;
    // Collects objects by their boxes, which is more than the cast really hits. Nothing is tested
    // exactly until the walk is over.
    broadphase->rayTest(ray.from, ray.to, cb, -ray.grow, ray.grow);
    auto test = [&](ColRec* c, const btTransform& tr) {
        if (!AcceptCollider(c, mask, triggers)) return;
        Vector3 p;
        Matrix3 m;
        bool unit = NarrowPose(tr, p, m);
        CastHit h;
        if (NarrowTest(ray, c, p, m, unit, h)) hits.push_back(h);
    };
    for (const btCollisionObject* o : castObjects) {
        auto* tag = static_cast<const ObjTag*>(o->getUserPointer());
        if (!tag || Ignored(tag, ignore)) continue;
        // A body's compound yields one test per child, so with `all` one body can give several
        // hits, one for each collider struck.
        ForEachColliderOf(o, tag, test);
    }
    std::sort(hits.begin(), hits.end(), HitBefore);
    if (!all && hits.size() > 1) hits.resize(1);
    return hits;
}

// Places the point on the ray's own line, which suits a ray of no thickness. Sweep does not use
// it, because there the line is the path of the sphere's centre.
RaycastHit PhysicsScene::Impl::ToRaycastHit(const CastHit& h, Vector3 origin, Vector3 dir) {
    RaycastHit r;
    r.collider = h.col->c;
    r.distance = h.t;
    r.point = origin + dir * h.t;
    r.normal = h.normal;
    return r;
}

std::vector<RaycastHit> PhysicsScene::Impl::CastRay(Vector3 origin, Vector3 direction,
                                                    float maxDistance, int mask, bool triggers,
                                                    const BodyRec* ignore, bool all) const {
    std::vector<RaycastHit> out;
    if (!CastInputsOk(origin, direction, maxDistance)) return out;
    Vector3 dir = direction.normalized();
    // Brings an infinite or very long distance down to a finite one, so that the ray's end point
    // stays finite.
    float length = std::min(maxDistance, Physics::kMaxQueryDistance);
    for (auto& h : Cast(origin, dir, length, 0.0f, mask, triggers, ignore, all))
        out.push_back(ToRaycastHit(h, origin, dir));
    return out;
}

// `hit` may be null when the caller just wants a yes or no. It is left untouched when the input is
// refused or nothing is struck.
bool PhysicsScene::Impl::CastRayFirst(Vector3 origin, Vector3 direction, float maxDistance,
                                      int mask, bool triggers, const BodyRec* ignore,
                                      RaycastHit* hit) const {
    if (!CastInputsOk(origin, direction, maxDistance)) return false;
    Vector3 dir = direction.normalized();
    float length = std::min(maxDistance, Physics::kMaxQueryDistance);
    const auto& hits = Cast(origin, dir, length, 0.0f, mask, triggers, ignore, false);
    if (hits.empty()) return false;
    if (hit) *hit = ToRaycastHit(hits[0], origin, dir);
    return true;
}

// A radius of zero is accepted and makes this an ordinary ray; a negative or non-finite one counts
// as no hit. No body is ignored.
bool PhysicsScene::Impl::Sweep(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                               int mask, bool triggers, RaycastHit* hit) const {
    if (!CastInputsOk(origin, direction, maxDistance) || !std::isfinite(radius) || radius < 0.0f)
        return false;
    Vector3 dir = direction.normalized();
    float length = std::min(maxDistance, Physics::kMaxQueryDistance);
    const auto& hits = Cast(origin, dir, length, radius, mask, triggers, nullptr, false);
    if (hits.empty()) return false;
    // The contact point comes from the narrow phase. A sphere of radius 0.5 dropped from height 3
    // onto a floor at 0 stops at distance 2.5 with its centre at 0.5, while the point it touches
    // is at 0.
    if (hit) {
        hit->collider = hits[0].col->c;
        hit->distance = hits[0].t;
        hit->point = hits[0].point;
        hit->normal = hits[0].normal;
    }
    return true;
}

// The probe is a temporary object that never joins the world and just borrows `shape` for the
// call. contactTest hands its contacts to OverlapCb, which filters them and keeps each collider
// once, however many contact points it has.
std::vector<Collider*> PhysicsScene::Impl::Overlap(btCollisionShape& shape, Vector3 center,
                                                   Quaternion rot, int mask, bool triggers) {
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(MakeBt(center, rot));
    OverlapCb cb(this, &probe, mask, triggers);
    dyn->contactTest(&probe, cb);
    // Ordering by id makes the result independent of the order in which Bullet meets the objects.
    std::sort(cb.found.begin(), cb.found.end(),
              [](const ColRec* a, const ColRec* b) { return a->id < b->id; });
    std::vector<Collider*> out;
    out.reserve(cb.found.size());
    for (ColRec* c : cb.found)
        out.push_back(c->c);
    return out;
}

namespace {

// Stricter than == for zeros, as +0 and -0 differ, and looser for NaN, as equal NaN bits match.
// Values reused after this test are therefore exactly what a fresh calculation from the same bits
// would give.
bool SameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
bool SameBits(Vector3 a, Vector3 b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}
bool SameBits(Quaternion a, Quaternion b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z) && SameBits(a.w, b.w);
}

}  // namespace

void PhysicsScene::Impl::AimWheel(WheelAim& aim, Vector3 up) {
    // CastInputsOk's checks of the direction; MakeWheelRay makes the others.
    aim.up = up;
    Vector3 direction = -up;
    // aim.up is stored even when the direction is refused, so the next wheel with the same up
    // reuses the refusal instead of repeating the work.
    aim.ok = direction.IsFinite() && direction.sqrMagnitude() > 1e-12f;
    if (aim.ok) AimRay(aim.ray, direction.normalized(), 0.0f);
}

// The cast reaches the bottom of the tyre at full droop: travel 0.2 and radius 0.35 give 0.55 from
// the suspension origin. A NaN radius or travel survives std::max, because the comparison is false
// and the first argument is kept, so the test on `length` is what stops it. When r.ok is false,
// r.ray may still hold an earlier pass's ray and must not be read.
void PhysicsScene::Impl::MakeWheelRay(const WheelCollider* w, const WheelAim& aim, Vector3 origin,
                                      WheelRay& r) {
    float radius = std::max(w->radius, 1e-3f);
    float travel = std::max(w->suspensionDistance, 0.0f);
    float length = travel + radius;
    r.ok = aim.ok && origin.IsFinite() && !std::isnan(length) && length > 0.0f;
    if (!r.ok) return;
    r.ray = aim.ray;
    PlaceRay(r.ray, origin, std::min(length, Physics::kMaxQueryDistance));
}

PhysicsScene::Impl::WheelScratch& PhysicsScene::Impl::ThreadWheelScratch() {
    static thread_local WheelScratch scratch;
    return scratch;
}

void PhysicsScene::Impl::WheelFrame(const WheelRec& wr, WheelPose& pose, const WheelPose* like,
                                    WheelCollider::ChainBase& base) {
    // Runs for every wheel, even one that will borrow its directions, since the origin differs
    // from wheel to wheel and the rotation is needed for the comparison with `like`.
    const bool framed = wr.w->FrameFromLocals(pose.origin, pose.rot, base);
    const Transform* t = wr.w->transform();
    if (!framed) {
        // The origin first: mapping it makes the matrix the directions then reuse.
        pose.origin = wr.w->suspensionOrigin();
        pose.rot = t->rotation();
    }
    if (like && SameBits(like->rot, pose.rot)) {
        pose.up = like->up;
        pose.forward = like->forward;
        return;
    }
    if (framed) {
        pose.up = base.turn * Vector3::up();
        pose.forward = base.turn * Vector3::forward();
        return;
    }
    pose.up = t->TransformDirection(Vector3::up());
    pose.forward = t->TransformDirection(Vector3::forward());
}

// Applies the same layers, trigger rule and ignored body to both kinds of object, so a wheel on a
// body meets what a single CastRayFirst with those settings would. The body's own colliders drop
// out here, before any pose is worked out.
inline void PhysicsScene::Impl::AddWheelCandidates(BodyRec* b, const btDbvtNode* leaf,
                                                   const btCollisionObject* o) {
    auto* tag = static_cast<const ObjTag*>(o->getUserPointer());
    if (!tag || Ignored(tag, b)) return;
    if (ColRec* c = tag->col) {
        // A standalone object (the ground, a prop) is posed by the scene alone: its narrow pose
        // holds while its update revision stands.
        if (!AcceptCollider(c, Physics::DefaultRaycastLayers, false)) return;
        const int revision = o->getUpdateRevisionInternal();
        if (c->narrowRevision != revision) {
            c->narrowUnit = NarrowPose(o->getWorldTransform(), c->narrowP, c->narrowM);
            c->narrowRevision = revision;
        }
        WheelCandidate& cand = wheelScratch->candidates.emplace_back();
        cand.leaf = leaf;
        cand.col = c;
        cand.p = c->narrowP;
        cand.m = c->narrowM;
        cand.unit = c->narrowUnit;
        return;
    }
    // Compound children get their pose afresh at each gather, because it is composed from the
    // transform of a body that may have moved; no revision is kept for them.
    auto add = [&](ColRec* c, const btTransform& tr) {
        if (!AcceptCollider(c, Physics::DefaultRaycastLayers, false)) return;
        WheelCandidate cand;
        cand.leaf = leaf;
        cand.col = c;
        cand.unit = NarrowPose(tr, cand.p, cand.m);
        wheelScratch->candidates.push_back(cand);
    };
    ForEachColliderOf(o, tag, add);
}

// Works in two parts: it first aims the rays of all the body's wheels and boxes them in, then
// walks the broadphase trees once with that box. Whatever it finds is appended as this body's
// range of the shared candidate list.
void PhysicsScene::Impl::GatherWheelCandidates(BodyRec* b) {
    WheelScratch& ws = *wheelScratch;
    // Stamped before any early return, so the body's other wheels do not gather again. The range
    // starts empty, which is what CastWheel sees when no ray is usable. It is held as indices
    // because the vector may move as it grows.
    b->candidatesStep = wheelPass;
    b->candidatesBegin = b->candidatesEnd = ws.candidates.size();
    b->wheelCom = b->rb->worldCenterOfMass();
    bool any = false;
    // The box round the rays, as btVector3::setMin / setMax would grow it (the same choice:
    // std::min(a, b) is b < a ? b : a).
    float lo[3], hi[3];
    auto grow = [&lo, &hi](const btVector3& v) {
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], v[i]);
            hi[i] = std::max(hi[i], v[i]);
        }
    };
    const WheelPose* like = nullptr;
    WheelCollider::ChainBase base;
    WheelAim aim;
    // This pointer, and `like` into the same array, stay valid because SimulateWheels sizes the
    // rays before the first gather and nothing resizes them during the pass.
    WheelRay* const rays = ws.rays.data();
    for (int idx : b->wheelIndices) {
        const WheelRec& wr = wheels[static_cast<size_t>(idx)];
        WheelRay& r = rays[idx];
        WheelFrame(wr, r.pose, like, base);
        if (!like || !SameBits(aim.up, r.pose.up)) AimWheel(aim, r.pose.up);
        like = &r.pose;
        MakeWheelRay(wr.w, aim, r.pose.origin, r);
        // A refused ray adds nothing to the box, yet its pose remains usable as `like` for the
        // next wheel.
        if (!r.ok) continue;
        if (!any) {
            for (int i = 0; i < 3; ++i)
                lo[i] = hi[i] = r.ray.from[i];
            any = true;
        }
        grow(r.ray.from);
        grow(r.ray.to);
    }
    if (!any) return;
    // Float rounding grows with the size of the coordinates, so the margin does too: at a reach of
    // 2000 it is 0.01 + 0.02 = 0.03. A box that is too large costs a few extra candidates, which
    // CrossesBox turns down for each ray, while one that is too small could lose a hit.
    float reach = 0.0f;
    for (int i = 0; i < 3; ++i)
        reach = std::max({reach, std::fabs(lo[i]), std::fabs(hi[i])});
    float margin = 0.01f + 1e-5f * reach;
    btVector3 extra(margin, margin, margin);
    btDbvtVolume box = btDbvtVolume::FromMM(btVector3(lo[0], lo[1], lo[2]) - extra,
                                            btVector3(hi[0], hi[1], hi[2]) + extra);
    // A stack that only grows (kept between walks), filled by index.
    std::vector<const btDbvtNode*>& nodeStack = ws.nodeStack;
    if (nodeStack.size() < 64) nodeStack.resize(64);
    const btDbvtNode** stack = nodeStack.data();
    size_t room = nodeStack.size();
    // Bullet's broadphase keeps moving and settled objects in separate trees, so both have to be
    // walked.
    for (const btDbvt& set : broadphase->m_sets) {
        if (!set.m_root) continue;
        size_t depth = 0;
        stack[depth++] = set.m_root;
        while (depth > 0) {
            const btDbvtNode* node = stack[--depth];
            if (!BoxesMeet(node->volume, box)) continue;
            if (node->isinternal()) {
                // Room for both children is made before either is pushed: at depth 63 of 64, 65
                // does not fit and the stack doubles to 128. The resize may move the buffer, so
                // the raw pointer is read again. `node` points into the tree and is not affected.
                if (depth + 2 > room) {
                    nodeStack.resize(room * 2);
                    stack = nodeStack.data();
                    room = nodeStack.size();
                }
                stack[depth++] = node->childs[0];
                stack[depth++] = node->childs[1];
                continue;
            }
            auto* proxy = static_cast<const btBroadphaseProxy*>(node->data);
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            AddWheelCandidates(b, node, o);
        }
    }
    b->candidatesEnd = ws.candidates.size();
}

// Needs GatherWheelCandidates to have run for `b` in this pass, as both the ray and the candidate
// range come from it. `hit` must not be null; it is written when something is struck.
bool PhysicsScene::Impl::CastWheel(size_t index, const BodyRec* b, RaycastHit* hit) {
    const WheelScratch& ws = *wheelScratch;
    const WheelRay& r = ws.rays[index];
    if (!r.ok) return false;
    // The nearest as std::min_element over the hits in candidate order would pick it. Two
    // slots: a test writes into the one that does not hold the best so far.
    CastHit slots[2];
    const CastHit* best = nullptr;
    const WheelCandidate* const first = ws.candidates.data();
    const WheelCandidate* const end = first + b->candidatesEnd;
    for (const WheelCandidate* c = first + b->candidatesBegin; c != end; ++c) {
        const WheelCandidate& cand = *c;
        CastHit& h = slots[best == &slots[0] ? 1 : 0];
        // The cheap box test runs before the exact one. A slot filled by a hit that turns out not
        // to be nearer is simply reused for the next candidate, as `best` does not move.
        if (CrossesBox(r.ray, cand.leaf->volume) &&
            NarrowTest(r.ray, cand.col, cand.p, cand.m, cand.unit, h) &&
            (!best || HitBefore(h, *best)))
            best = &h;
    }
    if (!best) return false;
    *hit = ToRaycastHit(*best, r.ray.origin, r.ray.dir);
    return true;
}

void PhysicsScene::Impl::SimulateWheels(float dt) {
    // Owners and each body's wheelIndices are read throughout the pass, so they are brought up to
    // date first. Moving wheelPass on then makes the candidates of every body stale at once.
    ResolveOwners();
    ++wheelPass;
    WheelScratch& ws = ThreadWheelScratch();
    wheelScratch = &ws;
    ws.rays.resize(wheels.size());
    ws.candidates.clear();
    for (size_t i = 0; i < wheels.size(); ++i) {
        const WheelRec& wr = wheels[i];
        WheelPose& pose = ws.rays[i].pose;
        BodyRec* b = wr.owner;
        RaycastHit hit;
        bool grounded;
        if (b) {
            // The first wheel met of a body gathers for all of that body's wheels; the others find
            // the stamp already set and go straight to their cast.
            if (b->candidatesStep != wheelPass) GatherWheelCandidates(b);
            grounded = CastWheel(i, b, &hit);
        } else {
            // A wheel with no body has no group to share with, so it makes its own cast through
            // the ordinary ray query, with the same length and filter as the grouped wheels.
            WheelCollider::ChainBase base;
            WheelFrame(wr, pose, nullptr, base);
            float length = std::max(wr.w->suspensionDistance, 0.0f) + std::max(wr.w->radius, 1e-3f);
            grounded = CastRayFirst(pose.origin, -pose.up, length, Physics::DefaultRaycastLayers,
                                    false, nullptr, &hit);
        }
        // How many wheels carry the body: the share of its mass a tyre works against.
        int share = b ? static_cast<int>(b->wheelIndices.size()) : 1;
        SimulateWheel(wr, pose, grounded ? &hit : nullptr, b, share, dt);
    }
    // The buffers belong to the thread and may next serve another scene, so the pointer is dropped
    // when the pass ends.
    wheelScratch = nullptr;
}

namespace {

bool NonZeroFinite(float v) {
    float a = std::fabs(v);
    // Comparisons with NaN are false, so this one line turns down zero, infinity and NaN together.
    return a > 0.0f && a <= std::numeric_limits<float>::max();
}

}  // namespace

Vector3 PhysicsScene::Impl::Steered(float deg, const WheelPose& pose) {
    // The wheel's up and forward are its rotation's (WheelFrame): the angle and the rotation
    // are all the turn depends on.
    SteerMemo& m = steerMemo;
    if (m.valid && SameBits(m.deg, deg) && SameBits(m.rot, pose.rot)) return m.out;
    m.valid = true;
    m.deg = deg;
    m.rot = pose.rot;
    m.out = Steer(deg, pose.up, pose.forward);
    return m.out;
}

Vector3 PhysicsScene::Impl::Steer(float deg, Vector3 up, Vector3 forward) {
    // Quaternion::AngleAxis(deg, up) * forward. Most tyres (every rear one) are not steered:
    // the sine and cosine of a zero half angle are the angle itself and 1, so the turn is
    // (up * h, 1) with h = +-0 (the identity for an up of no length). Either gives back a
    // forward whose components are all finite and non-zero unchanged: each is 1 * v plus
    // products of signed zeros.
    float h = deg * Mathf::Deg2Rad * 0.5f;
    if (h != 0.0f) return Quaternion::AngleAxis(deg, up) * forward;
    if (NonZeroFinite(forward.x) && NonZeroFinite(forward.y) && NonZeroFinite(forward.z))
        return forward;
    // Reached by a forward with a zero component, such as (0, 0, 1). The product can change the
    // sign of a zero, so it is carried out to give the same bits as the full turn.
    Vector3 n = up.normalized();
    if (n.sqrMagnitude() == 0.0f) return Quaternion::identity() * forward;
    return Quaternion{n.x * h, n.y * h, n.z * h, 1.0f} * forward;
}

// Rises in a straight line to the extremum, moves in a straight line to the asymptote and stays
// there. With extremum (0.4, 1), asymptote (0.8, 0.5) and stiffness 1, a slip of 0.2 gives 0.5,
// 0.6 gives 0.75 and 1.0 gives 0.5.
float PhysicsScene::Impl::CurveGrip(const WheelFrictionCurve& f, float slip) {
    // Grip coefficient along the friction curve for a slip measure.
    float s = std::fabs(slip);
    // The lower bounds keep both divisions below away from zero when a curve has zero or equal
    // slips.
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

// `ground` decides between two models: a null one lets the wheel spin freely from its last rpm,
// while a hit gives suspension load, tyre forces and an rpm taken from the ground speed. The
// wheel's state carries rpm, roll angle and compression to the next step. `dt` must be above zero,
// as the contact path divides by it. For a wheel on a body, b->wheelCom must already be set for
// this pass.
void PhysicsScene::Impl::SimulateWheel(const WheelRec& wr, const WheelPose& pose,
                                       const RaycastHit* ground, BodyRec* b, int share, float dt) {
    WheelCollider* w = wr.w;
    auto& st = w->state();
    Vector3 up = pose.up;
    float radius = std::max(w->radius, 1e-3f);
    float travel = std::max(w->suspensionDistance, 0.0f);
    float length = travel + radius;
    // The inertia of a solid disc, half the mass times the radius squared: mass 20 and radius 0.35
    // give 1.225. The lower bound keeps a massless wheel from dividing by zero.
    float inertia = std::max(0.5f * w->mass * radius * radius, 1e-3f);
    float omega = st.rpm * (2.0f * Mathf::PI / 60.0f);
    if (!ground) {
        st.grounded = false;
        // Clearing the contact history makes the next landing start with no compression rate.
        // st.hit is not cleared, so st.grounded is what tells whether it is current.
        st.hadContact = false;
        st.compression = 0.0f;
        st.lastCompression = 0.0f;
        st.ground = nullptr;
        // A free wheel spins up with the motor and slows with brakes and damping.
        float torque = w->motorTorque - Mathf::Sign(omega) * std::max(0.0f, w->brakeTorque);
        omega += torque / inertia * dt;
        // Dividing by 1 + rate * dt shrinks the spin without reversing it, however large a
        // positive rate is.
        omega *= 1.0f / (1.0f + w->wheelDampingRate * dt);
        if (!std::isfinite(omega)) omega = 0.0f;
        st.rpm = omega * 60.0f / (2.0f * Mathf::PI);
        // One turn a minute is 6 degrees a second, so 60 rpm over a step of 0.02 adds 7.2 degrees.
        // Repeat wraps the angle at 360.
        st.rollAngle = Mathf::Repeat(st.rollAngle + st.rpm * 6.0f * dt, 360.0f);
        return;
    }
    const RaycastHit& h = *ground;
    // How far the ground pushes into the full reach: a reach of 0.55 and a hit at 0.4 give 0.15.
    // On the first step of contact there is no earlier value to compare with, so the rate is 0 and
    // the damper does not see the landing as a jump.
    float compression = Mathf::Clamp(length - h.distance, 0.0f, length);
    float rate = st.hadContact ? (compression - st.lastCompression) / dt : 0.0f;
    st.lastCompression = compression;
    st.hadContact = true;
    // The published value stops at the travel, while lastCompression keeps the part beyond it, so
    // the damper still works when the tyre itself is pressed in.
    st.compression = std::min(compression, travel);
    st.grounded = true;
    // Mostly the ground it stood on: setting the same live target again would only count its
    // life block's references up and down.
    if (st.ground.get() != h.collider) st.ground = h.collider;

    const JointSpring& sp = w->suspensionSpring;
    // targetPosition is a fraction of the travel: 0.5 of 0.2 puts the spring's zero at 0.1. With a
    // spring of 35000 and a compression of 0.15, the load before damping is 35000 * 0.05 = 1750.
    float target = Mathf::Clamp01(sp.targetPosition) * travel;
    float load = sp.spring * (compression - target) + sp.damper * rate;
    if (compression > travel) load += sp.spring * 10.0f * (compression - travel);  // bump stop
    // The ground can push a wheel but not pull it, so a strong damper on the rebound ends at zero
    // load.
    load = std::max(0.0f, load);

    Vector3 n = h.normal;
    Vector3 fwd = Steered(w->steerAngle, pose);
    // Lays the rolling direction flat on the ground, so that tyre forces have no part along the
    // normal. When forward points along the normal, nothing is left to normalise; the length test
    // below catches that and builds a direction from the wheel's right axis.
    fwd = (fwd - n * Vector3::Dot(fwd, n)).normalized();
    if (fwd.sqrMagnitude() < 0.5f)
        fwd = Vector3::Cross(pose.rot * Vector3::right(), n).normalized();
    Vector3 side = Vector3::Cross(n, fwd);

    Rigidbody* rb = b ? b->rb : nullptr;
    Vector3 v = rb ? rb->PointVelocityAbout(b->wheelCom, h.point) : Vector3::zero();
    float vLong = Vector3::Dot(v, fwd);
    float vLat = Vector3::Dot(v, side);
    // The part of the body's mass this wheel has to stop or turn: 1200 on four wheels gives 300.
    // All wheels count, even those in the air.
    float massShare = rb ? std::max(rb->mass, 1e-6f) / static_cast<float>(share) : 1.0f;

    // Longitudinal: motor, then brakes and rolling resistance that can stop the tyre but
    // never push it backwards.
    float drive = w->motorTorque / radius;
    // The force that brings the mass share to rest within one step: speed 0.3, share 300 and a
    // step of 0.02 give 4500. Capping the brake at this keeps it from reversing the motion.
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
    // The lower bound on forward speed keeps the angle small near standstill: a sideways 0.1 with
    // no forward speed gives about 0.2 radians, where the plain angle would be a right angle.
    float slipAngle = std::atan2(vLat, std::max(std::fabs(vLong), 0.5f));
    float latGrip = CurveGrip(w->sidewaysFriction, slipAngle * 2.0f);
    // The curve starts at zero grip for zero slip, which would leave a parked vehicle free to
    // creep sideways. The floor is the smaller of the two curve values: 1 and 0.75 with stiffness
    // 1 keep at least 0.75.
    latGrip = std::max(
        latGrip, std::min(w->sidewaysFriction.extremumValue, w->sidewaysFriction.asymptoteValue) *
                     w->sidewaysFriction.stiffness);
    float longPeak = w->forwardFriction.extremumValue * w->forwardFriction.stiffness;
    float maxLat = latGrip * load;
    float maxLong = std::max(0.0f, longPeak) * load;

    // Sharing the grip: a rolling tyre keeps its cornering grip and drives with what is
    // left (so power does not spin a car out of a bend); a tyre whose brake can lock it
    // slides, and sliding grip is shared in proportion between the two directions.
    bool locking = std::max(0.0f, w->brakeTorque) / radius > maxLong && std::fabs(vLong) > 0.5f;
    float fx, fy;
    // Stays at the full limit for a locking tyre and is lowered in the rolling branch. The slip
    // below is measured against whichever was used.
    float limitLong = maxLong;
    if (locking) {
        fx = Mathf::Clamp(wantLong, -maxLong, maxLong);
        fy = Mathf::Clamp(wantLat, -maxLat, maxLat);
        if (maxLong > 0.0f && maxLat > 0.0f) {
            float ux = fx / maxLong, uy = fy / maxLat;
            // Scales both forces back onto the grip ellipse. A tyre asking for the full limit both
            // ways has m = 1.41, and each force drops to about 0.71 of its limit.
            float m = std::sqrt(ux * ux + uy * uy);
            if (m > 1.0f) {
                fx /= m;
                fy /= m;
            }
        }
    } else {
        fy = Mathf::Clamp(wantLat, -maxLat, maxLat);
        // Cornering at the limit gives used = 1, and sqrt(1 - 0.75) leaves half of the
        // longitudinal grip. With no sideways force all of it remains.
        float used = maxLat > 0.0f ? fy / maxLat : 0.0f;
        limitLong = maxLong * std::sqrt(std::max(0.0f, 1.0f - used * used * 0.75f));
        fx = Mathf::Clamp(wantLong, -limitLong, limitLong);
    }
    float forwardSlip = 0.0f;
    // Slip is the force asked for beyond the limit, relative to that limit and capped at 1: 6000
    // wanted against 4000 gives 0.5. If there is no drive, or the demand runs against it, the
    // excess comes from braking and is signed against the travel.
    if (std::fabs(wantLong) > limitLong) {
        float excess = (std::fabs(wantLong) - limitLong) / std::max(limitLong, 1.0f);
        forwardSlip = Mathf::Sign(wantLong) * std::min(1.0f, excess);
        if (drive == 0.0f || Mathf::Sign(drive) != Mathf::Sign(wantLong))
            forwardSlip = -Mathf::Sign(vLong) * std::min(1.0f, excess);  // locked
    }

    // A kinematic body is not pushed, but the wheel's state below is still updated. The load acts
    // at the contact point along the ground's normal; the tyre forces act forceAppPointDistance
    // higher along the wheel's up, which changes their lever arm about the centre of mass and so
    // how much the body rolls and pitches.
    if (rb && !b->kinematic) {
        rb->AddForceAtPositionAbout(b->wheelCom, n * load, h.point);
        Vector3 at = h.point + up * w->forceAppPointDistance;
        rb->AddForceAtPositionAbout(b->wheelCom, fwd * fx + side * fy, at);
    }

    // The tyre rolls with the ground; a spinning or locked tyre shows it.
    omega = vLong / radius;
    // A slip of 0.5 at speed 10 and radius 0.35 adds about 14.3 radians a second to the rolling
    // speed. The speed used is at least 1, so wheelspin also shows from a standstill. For a tyre
    // braked while rolling forward, the next line turns it at half speed at a slip of -0.5 and
    // stops it at -1.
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

}  // namespace engine
