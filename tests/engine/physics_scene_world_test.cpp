// The scene's Bullet world skips the boxes of static and kinematic objects that hold already,
// and notes which pose it set a box for: any later change of pose or shape must be boxed again.
#include <gtest/gtest.h>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/physics/scene_world.h"

namespace engine {
namespace {

struct Bullet {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    SceneDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
};

// The box Bullet gives an object that is not swept.
void ExpectBoxed(const btCollisionObject& o, const std::string& name) {
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    const btVector3 grow(gContactBreakingThreshold, gContactBreakingThreshold,
                         gContactBreakingThreshold);
    lo -= grow;
    hi += grow;
    const btBroadphaseProxy* p = o.getBroadphaseHandle();
    ASSERT_NE(p, nullptr) << name;
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(p->m_aabbMin[k], lo[k]) << name << " axis " << k;
        EXPECT_EQ(p->m_aabbMax[k], hi[k]) << name << " axis " << k;
    }
}

struct ChangeCase {
    const char* name;
    void (*change)(btCollisionObject& o, btBoxShape& other);
    bool inStep;  // boxed by the pass inside the step, else by the one after it
};

class NotedBox : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(NotedBox, IsSetAgainAfterAnyChangeOfPoseOrShape) {
    for (bool kinematic : {true, false}) {
        Bullet b;
        btBoxShape shape(btVector3(1, 1, 1));
        btBoxShape other(btVector3(3, 1, 2));
        btCollisionObject o;
        o.setCollisionShape(&shape);
        o.setCollisionFlags(o.getCollisionFlags() |
                            (kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT
                                       : btCollisionObject::CF_STATIC_OBJECT));
        // A static object is left alone by the passes only while it sleeps: keep it awake.
        o.setActivationState(DISABLE_DEACTIVATION);
        o.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(1, 2, 3)));
        b.world.addCollisionObject(&o);
        b.world.updateSingleAabb(&o);
        const std::string name =
            std::string(GetParam().name) + (kinematic ? " kinematic" : " static");
        ExpectBoxed(o, name + " at first");
        GetParam().change(o, other);
        if (GetParam().inStep)
            b.world.updateAabbs();
        else
            b.world.UpdateAabbsAfterStep();
        ExpectBoxed(o, name);
        b.world.removeCollisionObject(&o);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, NotedBox,
    ::testing::Values(
        ChangeCase{"MovedAfterStep",
                   [](btCollisionObject& o, btBoxShape&) {
                       o.setWorldTransform(
                           btTransform(btQuaternion::getIdentity(), btVector3(40, 2, 3)));
                   },
                   false},
        ChangeCase{"TurnedInStep",
                   [](btCollisionObject& o, btBoxShape&) {
                       o.setWorldTransform(
                           btTransform(btQuaternion(btVector3(0, 1, 0), 0.7f), btVector3(1, 2, 3)));
                   },
                   true},
        ChangeCase{"ReshapedAfterStep",
                   [](btCollisionObject& o, btBoxShape& other) { o.setCollisionShape(&other); },
                   false},
        ChangeCase{"ReshapedInStep",
                   [](btCollisionObject& o, btBoxShape& other) { o.setCollisionShape(&other); },
                   true},
        ChangeCase{"SamePoseAgain",
                   [](btCollisionObject& o, btBoxShape&) {
                       btTransform t = o.getWorldTransform();
                       o.setWorldTransform(t);
                   },
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

// A box that holds is not set again after the step (that would only move the object back to
// the broadphase's newest stage), with or without the note.
TEST(NotedBox, HoldingBoxKeepsItsStageAfterTheStep) {
    Bullet b;
    btBoxShape shape(btVector3(1, 1, 1));
    btCollisionObject o;
    o.setCollisionShape(&shape);
    o.setCollisionFlags(o.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    o.setActivationState(DISABLE_DEACTIVATION);
    b.world.addCollisionObject(&o);
    b.world.updateSingleAabb(&o);
    auto* proxy = static_cast<btDbvtProxy*>(o.getBroadphaseHandle());
    b.world.performDiscreteCollisionDetection();  // a pair search: the broadphase's stage moves
    b.world.performDiscreteCollisionDetection();
    const int stage = proxy->stage;
    b.world.UpdateAabbsAfterStep();
    EXPECT_EQ(proxy->stage, stage);
    o.setWorldTransform(o.getWorldTransform());  // the same pose: no note, still holds
    b.world.UpdateAabbsAfterStep();
    EXPECT_EQ(proxy->stage, stage);
    b.world.removeCollisionObject(&o);
}

// A dynamic body is boxed at its pose and at its interpolation pose. Where the two are the same
// to the bit the scene's world boxes the shape once: the box it sets, and whether it turns a
// huge body off, must be Bullet's in every case, and any difference of the two poses must take
// both boxes.
struct SweptCase {
    const char* name;
    btTransform pose;
    btTransform interpolation;
    float half;  // the children's half size
};

void PrintTo(const SweptCase& c, std::ostream* os) {
    *os << c.name;
}

class SweptBox : public ::testing::TestWithParam<SweptCase> {};

struct SweptRig {
    explicit SweptRig(btDynamicsWorld& w, const SweptCase& c) : world(w) {
        for (int i = 0; i < 2; ++i) {
            boxes.push_back(std::make_unique<btBoxShape>(btVector3(c.half, c.half * 0.5f, 0.3f)));
            compound.addChildShape(
                btTransform(btQuaternion(btVector3(1, 0, 0), 0.3f * i), btVector3(0.7f * i, 0, 1)),
                boxes.back().get());
        }
        btRigidBody::btRigidBodyConstructionInfo ci(2.0f, nullptr, &compound, btVector3(1, 1, 1));
        body = std::make_unique<btRigidBody>(ci);
        body->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(body.get());
        body->setWorldTransform(c.pose);
        body->setInterpolationWorldTransform(c.interpolation);
    }
    ~SweptRig() { world.removeRigidBody(body.get()); }
    btDynamicsWorld& world;
    std::vector<std::unique_ptr<btBoxShape>> boxes;
    btCompoundShape compound{false};
    std::unique_ptr<btRigidBody> body;
};

void ExpectSameBox(const btRigidBody& stock, const btRigidBody& ours, const std::string& name) {
    const btBroadphaseProxy* a = stock.getBroadphaseHandle();
    const btBroadphaseProxy* b = ours.getBroadphaseHandle();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(std::memcmp(&a->m_aabbMin, &b->m_aabbMin, sizeof(btVector3)), 0) << name;
    EXPECT_EQ(std::memcmp(&a->m_aabbMax, &b->m_aabbMax, sizeof(btVector3)), 0) << name;
    EXPECT_EQ(stock.getActivationState(), ours.getActivationState()) << name;
}

TEST_P(SweptBox, IsBulletsBoxInEveryPass) {
    const SweptCase& c = GetParam();
    for (int pass = 0; pass < 3; ++pass) {
        btDefaultCollisionConfiguration config;
        btCollisionDispatcher dispatcher{&config};
        btDbvtBroadphase stockBroadphase;
        btSequentialImpulseConstraintSolver solver;
        btDiscreteDynamicsWorld stockWorld{&dispatcher, &stockBroadphase, &solver, &config};
        Bullet ours;
        SweptRig stock(stockWorld, c);
        SweptRig mine(ours.world, c);
        stockWorld.updateSingleAabb(stock.body.get());
        if (pass == 0) ours.world.updateSingleAabb(mine.body.get());
        if (pass == 1) ours.world.updateAabbs();
        if (pass == 2) ours.world.UpdateAabbsAfterStep();
        ExpectSameBox(*stock.body, *mine.body,
                      std::string(c.name) + " pass " + std::to_string(pass));
    }
}

btTransform Pose(float angle, btVector3 at) {
    return btTransform(btQuaternion(btVector3(0.3f, 1, 0.2f).normalized(), angle), at);
}

btTransform Nudged(btTransform t) {
    btVector3 o = t.getOrigin();
    o.setY(std::nextafter(o.y(), 1e9f));
    t.setOrigin(o);
    return t;
}

INSTANTIATE_TEST_SUITE_P(
    Poses, SweptBox,
    ::testing::Values(
        SweptCase{"SamePose", Pose(0.4f, btVector3(3, 1, -2)), Pose(0.4f, btVector3(3, 1, -2)),
                  1.0f},
        SweptCase{"Moved", Pose(0.4f, btVector3(3, 1, -2)), Pose(0.45f, btVector3(3.1f, 1, -2)),
                  1.0f},
        SweptCase{"OneBitApart", Pose(0.4f, btVector3(3, 1, -2)),
                  Nudged(Pose(0.4f, btVector3(3, 1, -2))), 1.0f},
        SweptCase{"NegativeZeroes", Pose(0.0f, btVector3(-0.0f, 0, -0.0f)),
                  Pose(0.0f, btVector3(0, -0.0f, 0)), 0.5f},
        SweptCase{"FarOut", Pose(1.2f, btVector3(4e5f, -3e5f, 2e5f)),
                  Pose(1.2f, btVector3(4e5f, -3e5f, 2e5f)), 2.0f},
        SweptCase{"HugeTurnedOff", Pose(0.2f, btVector3(0, 0, 0)), Pose(0.2f, btVector3(0, 0, 0)),
                  4e5f},
        SweptCase{"NearTheBound", Pose(0.0f, btVector3(0, 0, 0)), Pose(0.0f, btVector3(0, 0, 0)),
                  2.5e5f},
        SweptCase{"NaNPose", Pose(0.1f, btVector3(std::numeric_limits<float>::quiet_NaN(), 0, 0)),
                  Pose(0.1f, btVector3(std::numeric_limits<float>::quiet_NaN(), 0, 0)), 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
