// What the physics scene keeps between steps and must give up when things change: broadphase
// boxes of objects Bullet never moves, the body a collider is attached to, and the write-back
// that a one-way joint takes over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_scene.h"

namespace engine {
namespace {

constexpr float kStep = 0.02f;

class Events : public Component {
    ENGINE_COMPONENT(Events)
public:
    std::vector<std::string>* out = nullptr;
    void OnTriggerEnter(Collider& o) override { Add("enter", o); }
    void OnTriggerStay(Collider& o) override { Add("stay", o); }
    void OnTriggerExit(Collider& o) override { Add("exit", o); }

private:
    void Add(const char* kind, Collider& o) {
        if (out) out->push_back(std::string(kind) + ":" + o.gameObject()->name());
    }
};

// How a trigger that Bullet does not move itself is carried to a new place.
enum class Carry {
    KinematicBodyTeleported,  // its body's transform is set
    KinematicBodyMoved,       // its body moves by MovePosition
    DynamicBodyTeleported,    // a dynamic body (no gravity) is set elsewhere
    OwnLocalPosition,         // the trigger's own object moves under its body
    StaticTrigger,            // no body at all: the trigger's transform is set
};

struct CarryCase {
    const char* name;
    Carry carry;
};

class MovedTrigger : public ::testing::TestWithParam<CarryCase> {
protected:
    World w;
    std::vector<std::string> events;
    GameObject* carrier = nullptr;
    GameObject* trigger = nullptr;
    Rigidbody* body = nullptr;

    void SetUp() override {
        // A still dynamic box at x = 10 to be found, and the trigger far from it at x = 0.
        GameObject* target = w.CreateObject("target");
        target->transform()->set_position({10, 0, 0});
        target->AddComponent<BoxCollider>();
        auto* rb = target->AddComponent<Rigidbody>();
        rb->useGravity = false;
        target->AddComponent<Events>()->out = &events;

        const Carry c = GetParam().carry;
        if (c == Carry::StaticTrigger) {
            trigger = w.CreateObject("trigger");
            carrier = trigger;
        } else {
            carrier = w.CreateObject("carrier");
            body = carrier->AddComponent<Rigidbody>();
            body->isKinematic = c != Carry::DynamicBodyTeleported;
            body->useGravity = false;
            trigger = w.CreateObject("trigger", carrier->transform());
            trigger->transform()->set_localPosition({0, 0, 0});
        }
        auto* box = trigger->AddComponent<BoxCollider>();
        box->size = {2, 2, 2};
        box->isTrigger = true;
        trigger->AddComponent<Events>()->out = &events;
    }

    void PlaceTriggerAt(float x) {
        switch (GetParam().carry) {
            case Carry::KinematicBodyTeleported:
            case Carry::DynamicBodyTeleported:
            case Carry::StaticTrigger:
                carrier->transform()->set_position({x, 0, 0});
                break;
            case Carry::KinematicBodyMoved:
                body->MovePosition({x, 0, 0});
                break;
            case Carry::OwnLocalPosition:
                trigger->transform()->set_localPosition({x, 0, 0});
                break;
        }
    }

    // Where a ray down through y = 5 first meets a trigger at `x`, or nothing.
    bool TriggerHitAt(float x) {
        RaycastHit hit;
        if (!Physics::Raycast(w, {x, 5, 0}, {0, -1, 0}, hit, 10.0f, Physics::DefaultRaycastLayers,
                              QueryTriggerInteraction::Collide))
            return false;
        return hit.collider->gameObject() == trigger && std::abs(hit.point.y - 1.0f) < 1e-4f;
    }

    int Count(const std::string& e) const {
        int n = 0;
        for (auto& s : events)
            n += s == e;
        return n;
    }
};

TEST_P(MovedTrigger, IsFoundAtItsNewPlaceInTheStepItMoves) {
    // Several steps at rest first: its box is left alone while it stays where it is.
    for (int i = 0; i < 5; ++i)
        w.Step(kStep);
    ASSERT_TRUE(TriggerHitAt(0));
    ASSERT_TRUE(events.empty());

    PlaceTriggerAt(10);
    w.Step(kStep);
    EXPECT_EQ(Count("enter:trigger"), 1) << "the body hears of the trigger in the same step";
    EXPECT_EQ(Count("enter:target"), 1);
    EXPECT_TRUE(TriggerHitAt(10)) << "casts find it where it went";
    EXPECT_FALSE(TriggerHitAt(0)) << "and no longer where it was";

    // Resting over the body: it stays found, step after step.
    events.clear();
    for (int i = 0; i < 6; ++i)
        w.Step(kStep);
    EXPECT_EQ(Count("stay:trigger"), 6);
    EXPECT_EQ(Count("stay:target"), 6);
    EXPECT_TRUE(TriggerHitAt(10));

    // Back where it came from: the pair ends in that step, casts follow.
    events.clear();
    PlaceTriggerAt(0);
    w.Step(kStep);
    EXPECT_EQ(Count("exit:trigger"), 1);
    EXPECT_EQ(Count("exit:target"), 1);
    EXPECT_TRUE(TriggerHitAt(0));
    EXPECT_FALSE(TriggerHitAt(10));

    // Moved again after a long rest (long enough for a box left alone to be filed away as
    // fixed by the broadphase): still met at once.
    for (int i = 0; i < 10; ++i)
        w.Step(kStep);
    events.clear();
    PlaceTriggerAt(10);
    w.Step(kStep);
    EXPECT_EQ(Count("enter:trigger"), 1);
    EXPECT_TRUE(TriggerHitAt(10));
}

INSTANTIATE_TEST_SUITE_P(
    Carries, MovedTrigger,
    ::testing::Values(CarryCase{"KinematicTeleport", Carry::KinematicBodyTeleported},
                      CarryCase{"KinematicMove", Carry::KinematicBodyMoved},
                      CarryCase{"DynamicTeleport", Carry::DynamicBodyTeleported},
                      CarryCase{"OwnLocalPosition", Carry::OwnLocalPosition},
                      CarryCase{"Static", Carry::StaticTrigger}),
    [](const auto& info) { return std::string(info.param.name); });

// A kinematic body that a dynamic one drives into, parked or moving: contacts need its box
// where it is, whether the scene set it this step or several steps ago.
TEST(BroadphaseBoxes, ParkedKinematicBodyStillStopsABodyDrivenIntoIt) {
    World w;
    GameObject* wall = w.CreateObject("wall");
    wall->transform()->set_position({5, 0, 0});
    wall->AddComponent<BoxCollider>()->size = {1, 4, 4};
    wall->AddComponent<Rigidbody>()->isKinematic = true;
    GameObject* ball = w.CreateObject("ball");
    ball->AddComponent<SphereCollider>()->radius = 0.5f;
    auto* rb = ball->AddComponent<Rigidbody>();
    rb->useGravity = false;
    for (int i = 0; i < 20; ++i)
        w.Step(kStep);
    // The wall now jumps next to the ball while the ball starts towards it.
    wall->transform()->set_position({1.2f, 0, 0});
    rb->velocity = {3, 0, 0};
    for (int i = 0; i < 30; ++i)
        w.Step(kStep);
    EXPECT_LT(ball->transform()->position().x, 0.75f);
    EXPECT_LT(rb->velocity.x, 0.5f);
}

// ---------------------------------------------------------------------------- attached body

TEST(AttachedRigidbody, FollowsEveryChangeOfTheHierarchy) {
    World w;
    GameObject* root = w.CreateObject("root");
    GameObject* mid = w.CreateObject("mid", root->transform());
    GameObject* leaf = w.CreateObject("leaf", mid->transform());
    auto* c = leaf->AddComponent<BoxCollider>();
    GameObject* other = w.CreateObject("other");
    auto* otherBody = other->AddComponent<Rigidbody>();

    EXPECT_EQ(c->attachedRigidbody(), nullptr);
    auto* rootBody = root->AddComponent<Rigidbody>();
    EXPECT_EQ(c->attachedRigidbody(), rootBody) << "a body added above";
    auto* midBody = mid->AddComponent<Rigidbody>();
    EXPECT_EQ(c->attachedRigidbody(), midBody) << "a nearer body";
    midBody->set_enabled(false);
    EXPECT_EQ(c->attachedRigidbody(), rootBody) << "the nearer one disabled";
    midBody->set_enabled(true);
    EXPECT_EQ(c->attachedRigidbody(), midBody) << "enabled again";
    leaf->transform()->SetParent(other->transform());
    EXPECT_EQ(c->attachedRigidbody(), otherBody) << "moved under another body";
    w.Destroy(otherBody);
    EXPECT_EQ(c->attachedRigidbody(), nullptr) << "its body destroyed";
    leaf->transform()->SetParent(mid->transform());
    EXPECT_EQ(c->attachedRigidbody(), midBody);
    w.DestroyImmediate(midBody);
    EXPECT_EQ(c->attachedRigidbody(), rootBody) << "destroyed at once";
    mid->transform()->SetParent(nullptr);
    EXPECT_EQ(c->attachedRigidbody(), nullptr) << "an ancestor moved away from the body";
}

// ---------------------------------------------------------------------------- one-way joints

// A floating car with a 1 kg mount a metre above it, held by a one-way joint locked on every
// axis (as a cockpit camera's mount rides on a car's body).
struct MountedCar {
    explicit MountedCar(World& w) {
        car = w.CreateObject("car");
        car->AddComponent<BoxCollider>()->size = {2, 1, 4};
        carBody = car->AddComponent<Rigidbody>();
        carBody->useGravity = false;
        carBody->mass = 1000;
        mount = w.CreateObject("mount", car->transform());
        mount->transform()->set_localPosition({0, 1, 0});
        mountBody = mount->AddComponent<Rigidbody>();
        mountBody->mass = 1;
        joint = mount->AddComponent<ConfigurableJoint>();
        joint->LockAll();
        joint->connectedBody = carBody;
        joint->connectedMassScale = 0;
    }
    GameObject* car = nullptr;
    Rigidbody* carBody = nullptr;
    GameObject* mount = nullptr;
    Rigidbody* mountBody = nullptr;
    ConfigurableJoint* joint = nullptr;
};

// A mount on a one-way joint is placed by the joint after each step; once the joint is gone
// (disabled or destroyed), the body's own motion is written back again.
TEST(OneWayJoint, BodyIsWrittenBackAgainOnceItsJointIsGone) {
    for (bool destroy : {false, true}) {
        World w;
        const MountedCar m(w);
        GameObject *car = m.car, *mount = m.mount;
        Rigidbody* mb = m.mountBody;
        ConfigurableJoint* joint = m.joint;
        for (int i = 0; i < 20; ++i)
            w.Step(kStep);
        EXPECT_NEAR(mount->transform()->position().y, 1.0f, 1e-4f) << "held by the joint";
        EXPECT_NEAR(mb->velocity.y, 0.0f, 1e-4f);

        if (destroy)
            w.Destroy(joint);
        else
            joint->set_enabled(false);
        for (int i = 0; i < 25; ++i)
            w.Step(kStep);
        // Half a second of free fall.
        EXPECT_LT(mount->transform()->position().y, 0.0f) << (destroy ? "destroyed" : "disabled");
        EXPECT_LT(mb->velocity.y, -4.0f);
        EXPECT_NEAR(car->transform()->position().y, 0.0f, 1e-4f) << "the car never felt it";
    }
}

// A mount that another mount rides on hands it, while the joints are placed one by one after
// the step, the velocity that mount has then: the one the step was handed (what the game set)
// while its own joint has not placed it yet, else its car's.
TEST(OneWayJoint, AMountsRiderTakesTheVelocityTheMountHasWhenItsJointIsPlaced) {
    for (bool upperFirst : {true, false}) {
        World w;
        GameObject* car = w.CreateObject("car");
        car->AddComponent<BoxCollider>()->size = {2, 1, 4};
        Rigidbody* carBody = car->AddComponent<Rigidbody>();
        carBody->useGravity = false;
        carBody->mass = 1000;
        carBody->velocity = {0, 0, 2};
        GameObject* mount = w.CreateObject("mount", car->transform());
        mount->transform()->set_localPosition({0, 1, 0});
        Rigidbody* mountBody = mount->AddComponent<Rigidbody>();
        GameObject* upper = w.CreateObject("upper", mount->transform());
        upper->transform()->set_localPosition({0, 1, 0});
        Rigidbody* upperBody = upper->AddComponent<Rigidbody>();
        auto lock = [](ConfigurableJoint* j, Rigidbody* to) {
            j->LockAll();
            j->connectedBody = to;
            j->connectedMassScale = 0;
        };
        if (upperFirst) lock(upper->AddComponent<ConfigurableJoint>(), mountBody);
        lock(mount->AddComponent<ConfigurableJoint>(), carBody);
        if (!upperFirst) lock(upper->AddComponent<ConfigurableJoint>(), mountBody);
        for (int i = 0; i < 10; ++i) {
            mountBody->velocity = {0, 0, 7};  // as a script might set it
            w.Step(kStep);
            const char* order = upperFirst ? "upper joint placed first" : "mount's placed first";
            EXPECT_FLOAT_EQ(upperBody->velocity.z, upperFirst ? 7.0f : 2.0f) << order << " " << i;
            EXPECT_FLOAT_EQ(mountBody->velocity.z, 2.0f) << order << " " << i;
        }
        const Vector3 rel = car->transform()->InverseTransformPoint(upper->transform()->position());
        EXPECT_NEAR(rel.y, 2.0f, 1e-4f);
    }
}

// A mount riding on a one-way joint locked on every axis is placed by its joint alone; once
// something needs it to move or be met on its own, it is simulated again, in that step.
enum class Change {
    None,             // still riding: follows the car exactly
    JointDisabled,    // falls
    JointDestroyed,   // falls
    AxisFreed,        // y free: falls along y, x and z stay locked to the car
    ColliderAdded,    // a solid collider: casts meet it
    TwoWayJointOnIt,  // a hanging body solved against it stays up
};

struct ChangeCase {
    const char* name;
    Change change;
};

class RidingMount : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(RidingMount, IsSimulatedAgainWhenItMustMoveOrBeMet) {
    const Change change = GetParam().change;
    World w;
    const MountedCar m(w);
    m.carBody->velocity = {0, 0, 2};
    GameObject *car = m.car, *mount = m.mount;
    Rigidbody* mb = m.mountBody;
    ConfigurableJoint* joint = m.joint;
    GameObject* hanging = nullptr;
    for (int i = 0; i < 10; ++i)
        w.Step(kStep);
    ASSERT_NEAR(mount->transform()->position().y, 1.0f, 1e-4f);

    switch (change) {
        case Change::None:
            break;
        case Change::JointDisabled:
            joint->set_enabled(false);
            break;
        case Change::JointDestroyed:
            w.Destroy(joint);
            break;
        case Change::AxisFreed:
            joint->yMotion = ConfigurableJointMotion::Free;
            break;
        case Change::ColliderAdded:
            mount->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
            break;
        case Change::TwoWayJointOnIt: {
            hanging = w.CreateObject("hanging");
            hanging->transform()->set_position(mount->transform()->position() + Vector3{3, 0, 0});
            hanging->AddComponent<SphereCollider>()->radius = 0.2f;
            hanging->AddComponent<Rigidbody>()->mass = 0.01f;
            auto* j2 = hanging->AddComponent<ConfigurableJoint>();
            j2->LockAll();
            j2->connectedBody = mb;
            break;
        }
    }
    for (int i = 0; i < 25; ++i)
        w.Step(kStep);
    const Vector3 rel = car->transform()->InverseTransformPoint(mount->transform()->position());
    const bool falls = change == Change::JointDisabled || change == Change::JointDestroyed;
    if (falls) {
        EXPECT_LT(rel.y, 0.0f) << "half a second of free fall";
        EXPECT_LT(mb->velocity.y, -4.0f);
    } else if (change == Change::AxisFreed) {
        // Gravity pulls it along its free axis in each step; the joint then hands it the car's
        // velocity again, so it sinks slowly.
        EXPECT_LT(rel.y, 0.95f);
        EXPECT_GT(rel.y, 0.85f);
    } else {
        EXPECT_NEAR(rel.y, 1.0f, 1e-3f);
    }
    if (!falls) {
        EXPECT_NEAR(rel.x, 0.0f, 1e-3f);
        EXPECT_NEAR(rel.z, 0.0f, 1e-3f);
        EXPECT_NEAR(mb->velocity.z, 2.0f, 1e-3f) << "carried along by the car";
        // A ray down onto the mount from just above it: only a collider of its own is met.
        RaycastHit hit;
        const Vector3 above = mount->transform()->position() + Vector3{0, 1, 0};
        const bool met = Physics::Raycast(w, above, {0, -1, 0}, hit, 0.9f);
        EXPECT_EQ(met, change == Change::ColliderAdded);
        if (met) {
            EXPECT_EQ(hit.collider->gameObject(), mount);
            EXPECT_NEAR(hit.distance, 0.75f, 1e-3f);
        }
    }
    EXPECT_NEAR(m.carBody->velocity.z, 2.0f, 1e-3f) << "the car never feels a one-way joint";
    if (hanging) {
        const Vector3 d = hanging->transform()->position() - mount->transform()->position();
        EXPECT_NEAR(d.y, 0.0f, 0.05f) << "held up by the mount";
        EXPECT_NEAR(d.x, 3.0f, 0.05f);
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, RidingMount,
                         ::testing::Values(ChangeCase{"None", Change::None},
                                           ChangeCase{"JointDisabled", Change::JointDisabled},
                                           ChangeCase{"JointDestroyed", Change::JointDestroyed},
                                           ChangeCase{"AxisFreed", Change::AxisFreed},
                                           ChangeCase{"ColliderAdded", Change::ColliderAdded},
                                           ChangeCase{"TwoWayJointOnIt", Change::TwoWayJointOnIt}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
