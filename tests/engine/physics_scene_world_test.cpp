// The scene's Bullet world skips the boxes of static and kinematic objects that hold already,
// and notes which pose it set a box for: any later change of pose or shape must be boxed again.
#include <gtest/gtest.h>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <memory>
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

}  // namespace
}  // namespace engine
