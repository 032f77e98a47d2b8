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

GameObject* MakeBox(World& w, const std::string& name, Vector3 pos, Vector3 size,
                    bool trigger = false, Transform* parent = nullptr) {
    GameObject* go = w.CreateObject(name, parent);
    go->transform()->set_position(pos);
    auto* b = go->AddComponent<BoxCollider>();
    b->size = size;
    b->isTrigger = trigger;
    return go;
}

Rigidbody* MakeBody(GameObject* go, bool kinematic) {
    auto* rb = go->AddComponent<Rigidbody>();
    rb->isKinematic = kinematic;
    rb->useGravity = false;
    return rb;
}

class WheelsTest : public ::testing::Test {
protected:
    World w;

    GameObject* Box(const std::string& name, Vector3 pos, Vector3 size, bool trigger = false,
                    Transform* parent = nullptr) {
        return MakeBox(w, name, pos, size, trigger, parent);
    }
    Rigidbody* Body(GameObject* go, bool kinematic) { return MakeBody(go, kinematic); }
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
    void (*build)(World& w);
    float yaw;  // degrees, the car's heading
};

class WheelTerrain : public WheelsTest, public ::testing::WithParamInterface<TerrainCase> {};

TEST_P(WheelTerrain, EveryWheelMeetsWhatItsOwnRayMeets) {
    const TerrainCase& c = GetParam();
    c.build(w);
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

void FlatGround(World& w) {
    MakeBox(w, "ground", {0, -0.5f, 0}, {200, 1, 200});
}

void StepAndGap(World& w) {
    MakeBox(w, "low", {0, -0.5f, -5}, {20, 1, 8});
    MakeBox(w, "high", {-2, -0.35f, 3}, {4, 1, 6});  // under the front left wheel, higher
    MakeBox(w, "far", {4, -0.5f, 4}, {2, 1, 2});     // the front right wheel hangs over a gap
}

void RampSphereCapsuleTrigger(World& w) {
    GameObject* ramp = MakeBox(w, "ramp", {0, -0.6f, 0}, {10, 1, 10});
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
    MakeBox(w, "zone", {0, 0, 0}, {6, 6, 6}, true);  // a trigger round the car: not hit
}

void OtherCarAndIgnoredLayer(World& w) {
    FlatGround(w);
    // Another body's compound under the front wheels, its children at different heights.
    GameObject* other = MakeBox(w, "other", {0, 0.1f, 1.4f}, {3, 0.2f, 1});
    MakeBody(other, true);
    GameObject* bump = w.CreateObject("bump", other->transform());
    bump->transform()->set_localPosition({0.8f, 0.15f, 0});
    bump->AddComponent<BoxCollider>()->size = {0.5f, 0.3f, 0.5f};
    // A box on the layer that queries skip, under a rear wheel.
    GameObject* skipped = MakeBox(w, "skipped", {0.8f, 0.1f, -1.4f}, {1, 0.2f, 1});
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

// A static collider's pose as the wheels' casts take it is kept while its object's update
// revision stands. Every change of it under wheels standing still is met at the next step:
// moved, turned, resized (a new object, whose revision starts again) and both at once, where
// the new object ends at the revision the old one had.
TEST_F(WheelsTest, StaticColliderChangedUnderStandingWheelsIsMetAtTheNextStep) {
    GameObject* slab = Box("slab", {0, -0.5f, 0}, {50, 1, 50});
    auto* box = slab->GetComponent<BoxCollider>();
    auto wheels = Car("car", {0, 0.9f, 0}, Quaternion::identity());
    PhysicsScene& scene = PhysicsScene::Of(w);
    struct Change {
        const char* name;
        void (*apply)(Transform* t, BoxCollider* b);
        float top;  // where the first wheel meets the slab afterwards
    };
    const Change changes[] = {
        {"left alone", [](Transform*, BoxCollider*) {}, 0.0f},
        {"moved up",
         [](Transform* t, BoxCollider*) {
             t->set_position({0, -0.45f, 0});
         },
         0.05f},
        {"resized",
         [](Transform*, BoxCollider* b) {
             b->size = {50, 1.1f, 50};
         },
         0.1f},
        {"resized and moved",
         [](Transform* t, BoxCollider* b) {
             b->size = {50, 0.8f, 50};
             t->set_position({0, -0.3f, 0});
         },
         0.1f},
        {"turned", [](Transform* t, BoxCollider*) { t->set_rotation(Quaternion::Euler(4, 0, 0)); },
         -1.0f},
        {"resized, moved and turned back",
         [](Transform* t, BoxCollider* b) {
             b->size = {50, 1.0f, 50};
             t->set_position({0, -0.45f, 0});
             t->set_rotation(Quaternion::identity());
         },
         0.05f},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.apply(slab->transform(), box);
        w.Step(kStep);
        w.Step(kStep);  // and a step that changes nothing
        for (size_t i = 0; i < wheels.size(); ++i)
            ExpectSameAsRay(scene, wheels[i], "wheel " + std::to_string(i));
        WheelHit h;
        ASSERT_TRUE(wheels[0]->GetGroundHit(h));
        EXPECT_EQ(h.collider, box);
        if (c.top >= 0.0f) {
            EXPECT_NEAR(h.point.y, c.top, 1e-4f);
        }
    }
}

// A long drive across a field of low blocks, and blocks moved under the car while it stands
// still, added, destroyed and switched off: every step, each wheel meets what its own ray meets.
TEST_F(WheelsTest, WheelsDrivingAcrossAFieldMeetWhatTheirRaysMeet) {
    Box("ground", {0, -0.5f, 0}, {400, 1, 400});
    std::vector<GameObject*> blocks;
    for (int i = 0; i < 40; ++i)
        for (int k = 0; k < 3; ++k) {
            float h = 0.1f + 0.06f * static_cast<float>(i % 3);
            blocks.push_back(Box("block", {1.7f * static_cast<float>(k - 1), h * 0.5f, 1.3f * i},
                                 {1.0f, h, 0.8f}));
        }
    Rigidbody* rb = nullptr;
    auto wheels = Car("car", {0, 0.9f, -3}, Quaternion::identity(), &rb);
    GameObject* far = Box("far", {100, 0.3f, 100}, {1, 0.6f, 1});  // taller than the blocks
    PhysicsScene& scene = PhysicsScene::Of(w);
    for (int step = 0; step < 80; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        Vector3 under = wheels[0]->transform()->position() - Vector3{0, 0.45f, 0};
        switch (step) {
            case 21:
                far->transform()->set_position(under);
                break;
            case 22:
                Box("late", wheels[1]->transform()->position() - Vector3{0, 0.5f, 0},
                    {0.6f, 0.3f, 0.6f});
                break;
            case 23:
                w.Destroy(far);
                break;
            case 24:
                for (GameObject* b : blocks)
                    b->GetComponent<BoxCollider>()->set_enabled(false);
                break;
            case 25:
                for (GameObject* b : blocks)
                    b->GetComponent<BoxCollider>()->set_enabled(true);
                break;
            default:
                break;
        }
        w.Step(kStep);
        for (size_t i = 0; i < wheels.size(); ++i)
            ExpectSameAsRay(scene, wheels[i], "wheel " + std::to_string(i));
        if (step < 20 || step > 26)  // stands still in between
            rb->transform()->set_position(rb->transform()->position() + Vector3{0.02f, 0, 0.7f});
    }
}

// The wheels of a body usually hang and point alike, and their casts and tyres share that
// work; a wheel turned or steered apart from the others keeps its own directions, step after
// step as the turns and steering change.
TEST_F(WheelsTest, WheelsTurnedOrSteeredApartKeepTheirOwnDirections) {
    FlatGround(w);
    Rigidbody* rb = nullptr;
    auto wheels = Car("car", {0, 0.9f, 0}, Quaternion::identity(), &rb);
    PhysicsScene& scene = PhysicsScene::Of(w);
    struct Setup {
        Vector3 tilt[4];  // each wheel's local Euler angles
        float steer[4];
    };
    const Setup setups[] = {
        {{{}, {0, 0, 12}, {}, {}}, {20, 20, 0, -25}},  // same angle, different axes
        {{{}, {}, {}, {}}, {20, 20, 0, 0}},            // all alike again
        {{{}, {}, {-10, 0, 0}, {}}, {0, 0, 20, 20}},   // a rear wheel tilted, both steered
        {{{}, {}, {}, {0, 30, 0}}, {-5, 5, 0, 0}},     // a wheel turned about its up axis
    };
    float yaw = 0.0f;
    for (const Setup& s : setups) {
        for (size_t i = 0; i < wheels.size(); ++i) {
            wheels[i]->transform()->set_localRotation(Quaternion::Euler(s.tilt[i]));
            wheels[i]->steerAngle = s.steer[i];
        }
        yaw += 23.0f;
        rb->transform()->set_rotation(Quaternion::Euler(0, yaw, 0));
        w.Step(kStep);
        for (size_t i = 0; i < wheels.size(); ++i) {
            std::string what = "yaw " + std::to_string(yaw) + " wheel " + std::to_string(i);
            ExpectSameAsRay(scene, wheels[i], what);
            SCOPED_TRACE(what);
            WheelHit hit;
            ASSERT_TRUE(wheels[i]->GetGroundHit(hit));
            const Transform* t = wheels[i]->transform();
            Vector3 up = t->up();
            Vector3 fwd = Quaternion::AngleAxis(s.steer[i], up) * t->forward();
            fwd = (fwd - hit.normal * Vector3::Dot(fwd, hit.normal)).normalized();
            EXPECT_NEAR(hit.forwardDir.x, fwd.x, 1e-5f);
            EXPECT_NEAR(hit.forwardDir.y, fwd.y, 1e-5f);
            EXPECT_NEAR(hit.forwardDir.z, fwd.z, 1e-5f);
        }
    }
}

// ------------------------------------------------------------------ the body things belong to

// A wheel above a plate, above the ground: the wheel's cast passes through the colliders of its
// own body only, so what it lands on tells which body each of them belongs to now.
struct OwnerCase {
    const char* name;
    bool plateOnTheWheelsBody;  // else under an object without a body
    // Changes the scene between the steps; returns what the wheel must land on after.
    std::string (*change)(World& w, GameObject* carA, GameObject* carB, GameObject* holder,
                          GameObject* plate, WheelCollider* wheel);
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
    Transform* plateParent = c.plateOnTheWheelsBody ? carA->transform() : holder->transform();
    GameObject* plate = Box("plate", {0, 0.3f, 0}, {1, 0.1f, 1}, false, plateParent);
    w.Step(kStep);
    EXPECT_EQ(GroundOf(wheel), c.plateOnTheWheelsBody ? "ground" : "plate");
    std::string after = c.change(w, carA, carB, holder, plate, wheel);
    w.Step(kStep);
    w.Step(kStep);
    EXPECT_EQ(GroundOf(wheel), after);
    ExpectSameAsRay(PhysicsScene::Of(w), wheel, c.name);
}

const OwnerCase kOwners[] = {
    {"wheel_moved_to_another_body", true,
     [](World&, GameObject*, GameObject* b, GameObject*, GameObject*, WheelCollider* wc) {
         wc->transform()->SetParent(b->transform(), true);
         return std::string("plate");
     }},
    {"plate_moved_to_an_object_without_body", true,
     [](World&, GameObject*, GameObject*, GameObject* holder, GameObject* plate, WheelCollider*) {
         plate->transform()->SetParent(holder->transform(), true);
         return std::string("plate");
     }},
    {"wheels_body_destroyed", true,
     [](World& w, GameObject* a, GameObject*, GameObject*, GameObject*, WheelCollider*) {
         w.Destroy(a->GetComponent<Rigidbody>());
         return std::string("plate");
     }},
    {"body_added_on_the_wheel", true,
     [](World&, GameObject*, GameObject*, GameObject*, GameObject*, WheelCollider* wc) {
         // The nearest body up the hierarchy is now the wheel's own.
         wc->gameObject()->AddComponent<Rigidbody>()->isKinematic = true;
         return std::string("plate");
     }},
    {"plate_moved_under_the_wheels_body", false,
     [](World&, GameObject* a, GameObject*, GameObject*, GameObject* plate, WheelCollider*) {
         plate->transform()->SetParent(a->transform(), true);
         return std::string("ground");
     }},
    {"body_added_over_wheel_and_plate", false,
     [](World&, GameObject*, GameObject*, GameObject* holder, GameObject*, WheelCollider* wc) {
         wc->transform()->SetParent(holder->transform(), true);
         holder->AddComponent<Rigidbody>()->isKinematic = true;
         return std::string("ground");
     }},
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
        a->transform()->set_rotation(Quaternion::identity());  // the same pose as the new one
        for (Rigidbody* r : {ra, rf}) {
            r->drag = p.drag;
            r->angularDrag = p.angularDrag;
            r->velocity = {10, 0, 0};
            r->angularVelocity = {0, 4, 0};
        }
        scene.Step(p.dt);
        EXPECT_EQ(ra->velocity.x, rf->velocity.x);
        EXPECT_EQ(ra->angularVelocity.y, rf->angularVelocity.y);
        if (p.drag > 0.0f) {
            EXPECT_LT(ra->velocity.x, 10.0f);
        } else {
            EXPECT_EQ(ra->velocity.x, 10.0f);
        }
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

// Writes, at every fixed step, how many colliders and bodies the scene holds.
class SceneCounter : public Component {
    ENGINE_COMPONENT(SceneCounter)
public:
    struct Seen {
        long long step;
        int colliders, bodies;
    };
    std::vector<Seen> seen;
    void FixedUpdate() override {
        PhysicsScene& s = PhysicsScene::Of(world());
        seen.push_back({s.stepCount(), s.colliderCount(), s.bodyCount()});
    }
    const Seen* At(long long step) const {
        for (const Seen& x : seen)
            if (x.step == step) return &x;
        return nullptr;
    }
};

// Destroys an object in the FixedUpdate before a given physics step.
class Killer : public Component {
    ENGINE_COMPONENT(Killer)
public:
    GameObject* victim = nullptr;
    long long afterStep = 0;
    void FixedUpdate() override {
        if (victim && PhysicsScene::Of(world()).stepCount() == afterStep) {
            world().Destroy(victim);
            victim = nullptr;
        }
    }
};

// Several fixed steps run in one frame: what is destroyed in one of them has left the scene by
// the next physics step, not only at the end of the frame; also after frames where nothing
// changed.
TEST_F(WheelsTest, DestroyedColliderLeavesAtTheNextStepOfTheSameFrame) {
    Box("zone", {0, 0, 0}, {4, 4, 4}, true);
    GameObject* a = Box("a", {0, 0, 0}, {1, 1, 1});
    Body(a, true);
    GameObject* b = Box("b", {1, 0, 0}, {1, 1, 1});
    Body(b, true);
    GameObject* c = Box("c", {2, 0, 0}, {1, 1, 1});
    auto* killer = w.CreateObject("killer")->AddComponent<Killer>();
    auto* counter = w.CreateObject("counter")->AddComponent<SceneCounter>();
    for (int i = 0; i < 5; ++i)
        w.Step(kStep);
    struct Round {
        GameObject* victim;
        long long offset;       // fixed steps into the frame
        int colliders, bodies;  // after it left
    };
    const Round rounds[] = {{a, 0, 3, 1}, {c, 1, 2, 1}, {b, 0, 1, 0}};
    for (const Round& r : rounds) {
        SCOPED_TRACE(r.victim->name());
        long long now = PhysicsScene::Of(w).stepCount();
        killer->victim = r.victim;
        killer->afterStep = now + r.offset;
        w.Step(kStep * 3.0f);
        const SceneCounter::Seen* next = counter->At(now + r.offset + 1);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->colliders, r.colliders);
        EXPECT_EQ(next->bodies, r.bodies);
        for (int i = 0; i < 5; ++i)
            w.Step(kStep);
    }
}

}  // namespace
}  // namespace engine
