// The scene's broadphase searches for the pairs of a moved box with a walk of its own: the same
// moves must leave the same pairs, in the same order, and the same counts as Bullet's own
// broadphase, whatever moves, jumps, rests, comes or goes.
#include <gtest/gtest.h>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/scene_broadphase.h"

namespace engine {
namespace {

// Turns some pairs down, as the scene's rules do, so that a leaf that meets another without
// making a pair is offered again and again.
struct EveryFifthRefused : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        return (a->m_uniqueId + b->m_uniqueId) % 5 != 0;
    }
};

struct Rig {
    explicit Rig(btDbvtBroadphase& b) : bp(b) {
        bp.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    }
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    EveryFifthRefused filter;
    btDbvtBroadphase& bp;
    std::vector<btBroadphaseProxy*> proxies;  // null once destroyed
};

// A small generator of our own, so that the sequence is the same everywhere.
struct Random {
    std::uint32_t s;
    float Unit() {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / 16777216.0f;
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
    int Below(int n) { return static_cast<int>(Unit() * static_cast<float>(n)) % n; }
};

struct Case {
    const char* name;
    int objects;
    float spread;    // the boxes' centres lie within +-spread
    float creep;     // the size of a small step (inside the leaf's margin or just past it)
    float stride;    // the size of a large step (out of the leaf, still touching it)
    int jumpEvery;   // one move in this many is a jump to anywhere
    int stepEvery;   // a pair search of the whole broadphase after this many moves
    int resting;     // objects 0..resting-1 move only rarely (they sink into the fixed tree)
    int churnEvery;  // one move in this many destroys an object or makes a new one
};

void ExpectSame(const Rig& stock, const Rig& ours, const std::string& where) {
    const btBroadphasePairArray& a = stock.bp.m_paircache->getOverlappingPairArray();
    const btBroadphasePairArray& b = ours.bp.m_paircache->getOverlappingPairArray();
    ASSERT_EQ(a.size(), b.size()) << where;
    for (int i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i].m_pProxy0->m_uniqueId, b[i].m_pProxy0->m_uniqueId) << where << " pair " << i;
        ASSERT_EQ(a[i].m_pProxy1->m_uniqueId, b[i].m_pProxy1->m_uniqueId) << where << " pair " << i;
    }
    ASSERT_EQ(stock.bp.m_newpairs, ours.bp.m_newpairs) << where;
    ASSERT_EQ(stock.bp.m_needcleanup, ours.bp.m_needcleanup) << where;
    ASSERT_EQ(stock.bp.m_cid, ours.bp.m_cid) << where;
    ASSERT_EQ(stock.bp.m_sets[0].m_leaves, ours.bp.m_sets[0].m_leaves) << where;
    ASSERT_EQ(stock.bp.m_sets[1].m_leaves, ours.bp.m_sets[1].m_leaves) << where;
}

void Box(Random& r, btVector3 centre, btVector3& lo, btVector3& hi) {
    btVector3 half(r.Range(0.2f, 2.0f), r.Range(0.2f, 2.0f), r.Range(0.2f, 2.0f));
    lo = centre - half;
    hi = centre + half;
}

btVector3 Anywhere(Random& r, const Case& c) {
    return btVector3(r.Range(-c.spread, c.spread), r.Range(-c.spread, c.spread),
                     r.Range(-c.spread, c.spread));
}

void Create(Rig& rig, const btVector3& lo, const btVector3& hi) {
    rig.proxies.push_back(
        rig.bp.createProxy(lo, hi, BOX_SHAPE_PROXYTYPE, nullptr, 1, -1, &rig.dispatcher));
}

void Replay(const Case& c, int moves) {
    btDbvtBroadphase stockBp;
    SceneBroadphase oursBp;
    Rig stock(stockBp), ours(oursBp);
    Random r{12345u + static_cast<std::uint32_t>(c.objects)};
    for (int i = 0; i < c.objects; ++i) {
        btVector3 lo, hi;
        Box(r, Anywhere(r, c), lo, hi);
        Create(stock, lo, hi);
        Create(ours, lo, hi);
    }
    ExpectSame(stock, ours, std::string(c.name) + " made");
    int mostPairs = 0;
    for (int m = 0; m < moves; ++m) {
        const std::string where = std::string(c.name) + " move " + std::to_string(m);
        const int i = r.Below(static_cast<int>(stock.proxies.size()));
        if (c.churnEvery > 0 && m % c.churnEvery == c.churnEvery - 1) {
            if (stock.proxies[static_cast<size_t>(i)]) {
                stock.bp.destroyProxy(stock.proxies[static_cast<size_t>(i)], &stock.dispatcher);
                ours.bp.destroyProxy(ours.proxies[static_cast<size_t>(i)], &ours.dispatcher);
                stock.proxies[static_cast<size_t>(i)] = ours.proxies[static_cast<size_t>(i)] =
                    nullptr;
            } else {
                btVector3 lo, hi;
                Box(r, Anywhere(r, c), lo, hi);
                Create(stock, lo, hi);
                Create(ours, lo, hi);
            }
        } else if (btBroadphaseProxy* p = stock.proxies[static_cast<size_t>(i)]) {
            if (i < c.resting && r.Below(20) != 0) continue;
            btVector3 lo = p->m_aabbMin, hi = p->m_aabbMax;
            btVector3 shift;
            const int kind = r.Below(c.jumpEvery);
            if (kind == 0) {
                shift = Anywhere(r, c) - (lo + hi) * 0.5f;
            } else {
                const float size = kind % 2 ? c.creep : c.stride;
                shift = btVector3(r.Range(-size, size), r.Range(-size, size), r.Range(-size, size));
                if (r.Below(8) == 0) shift = btVector3(0, 0, 0);  // the same box again
            }
            stock.bp.setAabb(p, lo + shift, hi + shift, &stock.dispatcher);
            ours.bp.setAabb(ours.proxies[static_cast<size_t>(i)], lo + shift, hi + shift,
                            &ours.dispatcher);
        }
        ExpectSame(stock, ours, where);
        if (m % c.stepEvery == c.stepEvery - 1) {
            stock.bp.calculateOverlappingPairs(&stock.dispatcher);
            ours.bp.calculateOverlappingPairs(&ours.dispatcher);
            ExpectSame(stock, ours, where + " searched");
        }
        if (::testing::Test::HasFatalFailure()) return;
        mostPairs = std::max(mostPairs, stock.bp.m_paircache->getNumOverlappingPairs());
    }
    // A run among several boxes must have made pairs, or it showed nothing.
    if (c.objects > 1) {
        EXPECT_GT(mostPairs, c.objects / 4) << c.name;
    }
    for (size_t i = 0; i < stock.proxies.size(); ++i) {
        if (!stock.proxies[i]) continue;
        stock.bp.destroyProxy(stock.proxies[i], &stock.dispatcher);
        ours.bp.destroyProxy(ours.proxies[i], &ours.dispatcher);
    }
}

TEST(PhysicsBroadphase, SameMovesLeaveTheSamePairsInTheSameOrder) {
    const Case cases[] = {
        // name, objects, spread, creep, stride, jumpEvery, stepEvery, resting, churnEvery
        {"crowd creeping", 40, 8.0f, 0.03f, 0.3f, 50, 5, 0, 0},
        {"crowd striding", 40, 8.0f, 0.2f, 1.5f, 10, 3, 0, 0},
        {"jumps", 25, 7.0f, 0.05f, 0.5f, 2, 4, 0, 0},
        {"resting and moving", 40, 6.0f, 0.06f, 0.8f, 30, 2, 20, 0},
        {"comings and goings", 30, 6.0f, 0.06f, 0.8f, 20, 3, 10, 7},
        {"searched after every move", 30, 5.0f, 0.1f, 1.0f, 15, 1, 5, 11},
        {"two boxes", 2, 1.0f, 0.05f, 0.5f, 10, 2, 0, 0},
        {"one box", 1, 1.0f, 0.05f, 0.5f, 5, 2, 0, 0},
    };
    for (const Case& c : cases) {
        Replay(c, 3000);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The walks' box test answers as Bullet's Intersect does for every pair of boxes: apart,
// touching, inside, crossing on one axis only, and with infinite, negative-zero and NaN bounds.
TEST(BoxesMeet, AnswersAsBulletsIntersect) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float values[] = {-2.0f, -1.0f, -0.0f, 0.0f, 0.5f, 1.0f, 3.0f, inf, -inf, nan};
    const int n = static_cast<int>(sizeof values / sizeof values[0]);
    Random r{7};
    auto pick = [&] { return values[r.Below(n)]; };
    int met = 0, apart = 0;
    for (int i = 0; i < 20000; ++i) {
        btVector3 lo[2], hi[2];
        for (int k = 0; k < 2; ++k)
            for (int axis = 0; axis < 3; ++axis) {
                // Mostly ordered boxes, with some whose bounds cross (and NaNs) mixed in.
                float a = pick(), b = pick();
                if (r.Below(4) != 0 && b < a) std::swap(a, b);
                lo[k][axis] = a;
                hi[k][axis] = b;
            }
        btDbvtVolume va = btDbvtVolume::FromMM(lo[0], hi[0]);
        btDbvtVolume vb = btDbvtVolume::FromMM(lo[1], hi[1]);
        const bool want = Intersect(va, vb);
        ASSERT_EQ(BoxesMeet(va, vb), want) << "case " << i;
        ASSERT_EQ(BoxesMeet(vb, va), Intersect(vb, va)) << "case " << i;
        (want ? met : apart)++;
    }
    // Both answers were met often.
    EXPECT_GT(met, 1000);
    EXPECT_GT(apart, 1000);
}

}  // namespace
}  // namespace engine
