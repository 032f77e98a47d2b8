// The physics scene's wheel casts and what it keeps between steps: the wheels of a body cast
// together, and the body each collider and wheel belongs to, the damping worked out from the
// drags and a joint's bodies are kept until something they depend on changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_scene.h"
#include "engine/physics/wheel_collider.h"

namespace engine {
namespace {

constexpr float kStep = 0.02f;

class WheelsTest : public ::testing::Test {
protected:
    World w;

    GameObject* Box(const std::string& name, Vector3 pos, Vector3 size, bool trigger = false,
                    Transform* parent = nullptr) {
        GameObject* go = w.CreateObject(name, parent);
        go->transform()->set_position(pos);
        auto* b = go->AddComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return go;
    }
    Rigidbody* Body(GameObject* go, bool kinematic) {
        auto* rb = go->AddComponent<Rigidbody>();
        rb->isKinematic = kinematic;
        rb->useGravity = false;
        return rb;
    }
    WheelCollider* Wheel(const std::string& name, Transform* parent, Vector3 pos) {
        GameObject* go = w.CreateObject(name, parent);
        go->transform()->set_position(pos);
        auto* wc = go->AddComponent<WheelCollider>();
        wc->radius = 0.4f;
        wc->suspensionDistance = 0.3f;
        return wc;
    }
    // A kinematic car: a body box with four wheels at its corners, the whole turned by `rot`.
    std::vector<WheelCollider*> Car(const std::string& name, Vector3 pos, Quaternion rot,
                                    Rigidbody** body = nullptr) {
        GameObject* car = Box(name, pos, {1.8f, 0.5f, 4.0f});
        car->transform()->set_rotation(rot);
        Rigidbody* rb = Body(car, true);
        if (body) *body = rb;
        std::vector<WheelCollider*> wheels;
        for (Vector3 local : {Vector3{-0.8f, -0.3f, 1.4f}, Vector3{0.8f, -0.3f, 1.4f},
                              Vector3{-0.8f, -0.3f, -1.4f}, Vector3{0.8f, -0.3f, -1.4f}}) {
            wheels.push_back(Wheel(name + "-wheel", car->transform(), {}));
            wheels.back()->transform()->set_localPosition(local);
        }
        return wheels;
    }
    // What the wheel's cast must have found: the scene's own ray along it, its body ignored.
    static void ExpectSameAsRay(PhysicsScene& scene, WheelCollider* wc, const std::string& what) {
        SCOPED_TRACE(what);
        Vector3 up = wc->transform()->up();
        float length = wc->suspensionDistance + wc->radius;
        RaycastHit want;
        bool hit = scene.Raycast(wc->suspensionOrigin(), -up, length, Physics::DefaultRaycastLayers,
                                 false, &want, wc->attachedRigidbody());
        ASSERT_EQ(wc->isGrounded(), hit);
        if (!hit) return;
        WheelHit got;
        ASSERT_TRUE(wc->GetGroundHit(got));
        EXPECT_EQ(got.collider, want.collider);
        EXPECT_EQ(got.point.x, want.point.x);
        EXPECT_EQ(got.point.y, want.point.y);
        EXPECT_EQ(got.point.z, want.point.z);
        EXPECT_EQ(got.normal.x, want.normal.x);
        EXPECT_EQ(got.normal.y, want.normal.y);
        EXPECT_EQ(got.normal.z, want.normal.z);
    }
    std::string GroundOf(WheelCollider* wc) {
        WheelHit h;
        if (!wc->GetGroundHit(h)) return "air";
        return h.collider ? h.collider->gameObject()->name() : "gone";
    }
};

// ------------------------------------------------------------------ casts of a body's wheels

struct TerrainCase {
    const char* name;
    void (*build)(WheelsTest& t, World& w);
    float yaw;  // degrees, the car's heading
};

class WheelTerrain : public WheelsTest, public ::testing::WithParamInterface<TerrainCase> {
public:
    GameObject* MakeBox(const std::string& name, Vector3 pos, Vector3 size, bool trigger = false) {
        return Box(name, pos, size, trigger);
    }
};

TEST_P(WheelTerrain, EveryWheelMeetsWhatItsOwnRayMeets) {
    const TerrainCase& c = GetParam();
    c.build(*this, w);
    Rigidbody* rb = nullptr;
    auto wheels = Car("car", {0.0f, 0.9f, 0.0f}, Quaternion::Euler(0, c.yaw, 0), &rb);
    PhysicsScene& scene = PhysicsScene::Of(w);
    for (int step = 0; step < 3; ++step) {
        w.Step(kStep);
        for (size_t i = 0; i < wheels.size(); ++i)
            ExpectSameAsRay(scene, wheels[i], std::string(c.name) + " wheel " + std::to_string(i));
        // Move the car between steps so that the wheels cross other parts of the terrain.
        rb->transform()->set_position(rb->transform()->position() + Vector3{0.35f, 0.0f, 0.6f});
    }
}

void FlatGround(WheelsTest&, World& w) {
    GameObject* g = w.CreateObject("ground");
    g->transform()->set_position({0, -0.5f, 0});
    g->AddComponent<BoxCollider>()->size = {200, 1, 200};
}

void StepAndGap(WheelsTest& t, World& w) {
    auto& wt = static_cast<WheelTerrain&>(t);
    wt.MakeBox("low", {0, -0.5f, -5}, {20, 1, 8});
    wt.MakeBox("high", {-2, -0.35f, 3}, {4, 1, 6});  // under the front left wheel, higher
    wt.MakeBox("far", {4, -0.5f, 4}, {2, 1, 2});     // the front right wheel hangs over a gap
    (void)w;
}

void RampSphereCapsuleTrigger(WheelsTest& t, World& w) {
    auto& wt = static_cast<WheelTerrain&>(t);
    GameObject* ramp = wt.MakeBox("ramp", {0, -0.6f, 0}, {10, 1, 10});
    ramp->transform()->set_rotation(Quaternion::Euler(8, 0, 5));
    GameObject* ball = w.CreateObject("ball");
    ball->transform()->set_position({0.8f, -0.55f, 1.4f});
    ball->AddComponent<SphereCollider>()->radius = 0.7f;
    GameObject* pipe = w.CreateObject("pipe");
    pipe->transform()->set_position({-0.8f, 0.0f, -1.4f});
    auto* cap = pipe->AddComponent<CapsuleCollider>();
    cap->radius = 0.2f;
    cap->height = 3.0f;
    cap->direction = 0;
    wt.MakeBox("zone", {0, 0, 0}, {6, 6, 6}, true);  // a trigger round the car: not hit
}

void OtherCarAndIgnoredLayer(WheelsTest& t, World& w) {
    auto& wt = static_cast<WheelTerrain&>(t);
    FlatGround(t, w);
    // Another body's compound under the front wheels, its children at different heights.
    GameObject* other = wt.MakeBox("other", {0, 0.1f, 1.4f}, {3, 0.2f, 1});
    wt.Body(other, true);
    GameObject* bump = w.CreateObject("bump", other->transform());
    bump->transform()->set_localPosition({0.8f, 0.15f, 0});
    bump->AddComponent<BoxCollider>()->size = {0.5f, 0.3f, 0.5f};
    // A box on the layer that queries skip, under a rear wheel.
    GameObject* skipped = wt.MakeBox("skipped", {0.8f, 0.1f, -1.4f}, {1, 0.2f, 1});
    skipped->set_layer(2);
}

const TerrainCase kTerrains[] = {
    {"flat", FlatGround, 0.0f},
    {"flat_turned", FlatGround, 37.0f},
    {"step_and_gap", StepAndGap, 0.0f},
    {"ramp_sphere_capsule_trigger", RampSphereCapsuleTrigger, 0.0f},
    {"ramp_turned", RampSphereCapsuleTrigger, -120.0f},
    {"other_car_and_ignored_layer", OtherCarAndIgnoredLayer, 0.0f},
};

INSTANTIATE_TEST_SUITE_P(Terrains, WheelTerrain, ::testing::ValuesIn(kTerrains),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WheelsTest, WheelsSeeCollidersMovedAddedAndRemovedSinceTheLastStep) {
    Box("ground", {0, -0.5f, 0}, {50, 1, 50});
    auto wheels = Car("car", {0, 0.9f, 0}, Quaternion::identity());
    w.Step(kStep);
    EXPECT_EQ(GroundOf(wheels[0]), "ground");
    GameObject* block = Box("block", {30, 0.2f, 30}, {1, 0.2f, 1});
    w.Step(kStep);
    EXPECT_EQ(GroundOf(wheels[0]), "ground");
    block->transform()->set_position(wheels[0]->transform()->position() - Vector3{0, 0.6f, 0});
    w.Step(kStep);
    EXPECT_EQ(GroundOf(wheels[0]), "block");
    EXPECT_EQ(GroundOf(wheels[1]), "ground");
    block->GetComponent<BoxCollider>()->set_enabled(false);
    w.Step(kStep);
    EXPECT_EQ(GroundOf(wheels[0]), "ground");
    block->GetComponent<BoxCollider>()->set_enabled(true);
    w.Step(kStep);
    EXPECT_EQ(GroundOf(wheels[0]), "block");
    w.Destroy(block);
    w.Step(kStep);
    w.Step(kStep);
    EXPECT_EQ(GroundOf(wheels[0]), "ground");
}

// ------------------------------------------------------------------ the body things belong to

// A wheel above a plate, both away from the car's body: the wheel's cast passes through the
// colliders of its own body only, so what it lands on tells which body each belongs to.
struct OwnerCase {
    const char* name;
    // Changes the scene between the two steps; returns what the wheel must land on after.
    std::string (*change)(WheelsTest& t, World& w, GameObject* carA, GameObject* carB,
                          GameObject* plate, WheelCollider* wheel);
    const char* before;
};

class WheelOwner : public WheelsTest, public ::testing::WithParamInterface<OwnerCase> {};

TEST_P(WheelOwner, WheelAndPlateFollowTheBodyTheyBelongTo) {
    const OwnerCase& c = GetParam();
    Box("ground", {0, -0.5f, 0}, {50, 1, 50});
    GameObject* carA = Box("carA", {0, 3, 0}, {1, 1, 1});
    Body(carA, true);
    GameObject* carB = Box("carB", {10, 3, 0}, {1, 1, 1});
    Body(carB, true);
    GameObject* holder = w.CreateObject("holder");
    WheelCollider* wheel = Wheel("wheel", carA->transform(), {0, 0.6f, 0});
    GameObject* plate = Box("plate", {0, 0.3f, 0}, {1, 0.1f, 1}, false, holder->transform());
    w.Step(kStep);
    EXPECT_EQ(GroundOf(wheel), c.before);
    std::string after = c.change(*this, w, carA, carB, plate, wheel);
    w.Step(kStep);
    w.Step(kStep);
    EXPECT_EQ(GroundOf(wheel), after);
    ExpectSameAsRay(PhysicsScene::Of(w), wheel, c.name);
}

const OwnerCase kOwners[] = {
    {"wheel_moved_to_another_body",
     [](WheelsTest&, World&, GameObject*, GameObject* b, GameObject*, WheelCollider* wc) {
         wc->transform()->SetParent(b->transform(), true);
         return std::string("plate");
     },
     "plate"},
    {"plate_moved_under_the_wheels_body",
     [](WheelsTest&, World&, GameObject* a, GameObject*, GameObject* plate, WheelCollider*) {
         plate->transform()->SetParent(a->transform(), true);
         return std::string("ground");
     },
     "plate"},
    {"body_added_above_the_plate",
     [](WheelsTest& t, World&, GameObject*, GameObject*, GameObject* plate, WheelCollider* wc) {
         // The wheel and the plate end up under one new body.
         GameObject* holder = plate->transform()->parent()->gameObject();
         wc->transform()->SetParent(holder->transform(), true);
         auto* rb = holder->AddComponent<Rigidbody>();
         rb->isKinematic = true;
         (void)t;
         return std::string("ground");
     },
     "plate"},
    {"wheels_body_destroyed",
     [](WheelsTest&, World& w, GameObject* a, GameObject*, GameObject* plate, WheelCollider*) {
         plate->transform()->SetParent(a->transform(), true);
         w.Step(kStep);
         w.Destroy(a->GetComponent<Rigidbody>());
         return std::string("plate");
     },
     "plate"},
    {"plate_disabled",
     [](WheelsTest&, World&, GameObject*, GameObject*, GameObject* plate, WheelCollider*) {
         plate->GetComponent<BoxCollider>()->set_enabled(false);
         return std::string("ground");
     },
     "plate"},
};

INSTANTIATE_TEST_SUITE_P(Changes, WheelOwner, ::testing::ValuesIn(kOwners),
                         [](const auto& info) { return std::string(info.param.name); });

// A static collider moved under a dynamic body joins it: their contact ends.
TEST_F(WheelsTest, ColliderMovedUnderABodyStopsTouchingIt) {
    GameObject* crate = Box("crate", {0, 0, 0}, {1, 1, 1});
    Body(crate, false);
    GameObject* post = Box("post", {0, 0, 0.9f}, {1, 1, 1});
    PhysicsScene& scene = PhysicsScene::Of(w);
    w.Step(kStep);
    EXPECT_EQ(scene.pairCount(), 1);
    post->transform()->SetParent(crate->transform(), true);
    w.Step(kStep);
    EXPECT_EQ(scene.pairCount(), 0);
    post->transform()->SetParent(nullptr, true);
    w.Step(kStep);
    EXPECT_EQ(scene.pairCount(), 1);
}

// ------------------------------------------------------------------ damping and joints

// A body whose drag (or the step) changed damps exactly like one just made with them.
TEST_F(WheelsTest, DampingFollowsChangesOfDragAndStep) {
    GameObject* a = w.CreateObject("a");
    Rigidbody* ra = Body(a, false);
    PhysicsScene& scene = PhysicsScene::Of(w);
    struct Phase {
        float drag, angularDrag, dt;
    };
    const Phase phases[] = {
        {0.0f, 0.0f, kStep}, {2.0f, 0.5f, kStep}, {2.0f, 0.5f, 0.01f},
        {0.3f, 3.0f, 0.01f}, {0.3f, 3.0f, kStep}, {0.0f, 0.0f, kStep},
    };
    float y = 0.0f;
    for (const Phase& p : phases) {
        SCOPED_TRACE(std::to_string(p.drag) + " " + std::to_string(p.dt));
        GameObject* f = w.CreateObject("fresh");
        f->transform()->set_position({0, y += 10.0f, 0});
        Rigidbody* rf = Body(f, false);
        for (Rigidbody* r : {ra, rf}) {
            r->drag = p.drag;
            r->angularDrag = p.angularDrag;
            r->velocity = {10, 0, 0};
            r->angularVelocity = {0, 4, 0};
        }
        scene.Step(p.dt);
        EXPECT_EQ(ra->velocity.x, rf->velocity.x);
        EXPECT_EQ(ra->angularVelocity.y, rf->angularVelocity.y);
        if (p.drag > 0.0f) EXPECT_LT(ra->velocity.x, 10.0f);
        if (p.drag == 0.0f) EXPECT_EQ(ra->velocity.x, 10.0f);
    }
}

// A one-way joint whose connected body is changed, or goes, follows at the next step.
TEST_F(WheelsTest, OneWayJointFollowsAChangedConnectedBody) {
    GameObject* carA = Box("carA", {0, 1, 0}, {2, 1, 4});
    Rigidbody* ra = Body(carA, false);
    ra->velocity = {0, 0, 5};
    GameObject* carB = Box("carB", {10, 1, 0}, {2, 1, 4});
    Rigidbody* rb = Body(carB, false);
    rb->velocity = {0, 0, -5};
    GameObject* mount = w.CreateObject("mount");
    mount->transform()->set_position({0, 3, 0});
    Rigidbody* mb = Body(mount, false);
    auto* joint = mount->AddComponent<ConfigurableJoint>();
    joint->LockAll();
    joint->connectedBody = ra;
    joint->connectedMassScale = 0;
    for (int i = 0; i < 10; ++i)
        w.Step(kStep);
    EXPECT_NEAR(mb->velocity.z, 5.0f, 1e-3f);
    joint->connectedBody = rb;
    Vector3 at = carB->transform()->InverseTransformPoint(mount->transform()->position());
    for (int i = 0; i < 10; ++i)
        w.Step(kStep);
    EXPECT_NEAR(mb->velocity.z, -5.0f, 1e-3f);
    Vector3 rel = carB->transform()->InverseTransformPoint(mount->transform()->position());
    EXPECT_NEAR(rel.z, at.z, 1e-3f);
    w.Destroy(carB);
    for (int i = 0; i < 10; ++i)
        w.Step(kStep);
    EXPECT_NEAR(mb->velocity.z, 0.0f, 1e-3f);
}

// ------------------------------------------------------------------ dead components

// Writes the physics step at which its trigger hears that something left.
class ExitClock : public Component {
    ENGINE_COMPONENT(ExitClock)
public:
    std::vector<long long> exits;
    void OnTriggerExit(Collider&) override {
        exits.push_back(PhysicsScene::Of(world()).stepCount());
    }
};

// Destroys an object in the FixedUpdate of a given physics step.
class Killer : public Component {
    ENGINE_COMPONENT(Killer)
public:
    GameObject* victim = nullptr;
    long long atStep = 0;
    void FixedUpdate() override {
        if (victim && PhysicsScene::Of(world()).stepCount() == atStep) {
            world().Destroy(victim);
            victim = nullptr;
        }
    }
};

// Several fixed steps run in one frame: one destroyed in the first is gone by the next step,
// not only at the end of the frame; so is one destroyed after frames where nothing changed.
TEST_F(WheelsTest, DestroyedColliderLeavesAtTheNextStepOfTheSameFrame) {
    GameObject* zone = Box("zone", {0, 0, 0}, {4, 4, 4}, true);
    auto* clock = zone->AddComponent<ExitClock>();
    GameObject* a = Box("a", {0, 0, 0}, {1, 1, 1});
    Body(a, true);
    GameObject* b = Box("b", {1, 0, 0}, {1, 1, 1});
    Body(b, true);
    auto* killer = w.CreateObject("killer")->AddComponent<Killer>();
    for (int i = 0; i < 5; ++i)
        w.Step(kStep);
    long long now = PhysicsScene::Of(w).stepCount();
    killer->victim = a;
    killer->atStep = now;  // in the first fixed step of the next frame
    w.Step(kStep * 3.0f);
    ASSERT_EQ(clock->exits.size(), 1u);
    EXPECT_EQ(clock->exits[0], now + 1);
    for (int i = 0; i < 5; ++i)
        w.Step(kStep);
    now = PhysicsScene::Of(w).stepCount();
    killer->victim = b;
    killer->atStep = now + 1;  // in the second fixed step of the next frame
    w.Step(kStep * 3.0f);
    ASSERT_EQ(clock->exits.size(), 2u);
    EXPECT_EQ(clock->exits[1], now + 2);
}

}  // namespace
}  // namespace engine
