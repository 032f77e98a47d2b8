/*
 * Runs small scenes through World::Step and checks what the physics layer reports and where the
 * bodies end up: trigger and collision callbacks, forces, ray and shape queries, joints and layer
 * names. The fixture owns a fresh world and a journal for each test, and recorder components on
 * the objects append one line per callback, so tests judge events by counting lines and comparing
 * their positions. The usual path is to build boxes, give some of them a body, step, then read the
 * journal, transforms and velocities. Expected numbers follow from box faces and the fixed step,
 * so a change to a size, position or speed must be carried into the checks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_scene.h"

namespace engine {
namespace {

// Fifty steps make one second, so Steps(50) lets a test read speeds as distances: 5 units per
// second moves a body 5 units.
constexpr float kStep = 0.02f;

// The lines stay in the order the callbacks came, across all recorders that share the journal.
// That is what lets a test compare one object's events with another's.
struct Journal {
    std::vector<std::string> lines;
    int Count(const std::string& s) const {
        int n = 0;
        for (auto& l : lines)
            n += l == s;
        return n;
    }
    // Gives the index of the first equal line, or -1 if there is none. As -1 is less than any
    // index, an order check means something only beside a count that proves the line is there.
    int First(const std::string& s) const {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == s) return static_cast<int>(i);
        return -1;
    }
    // Scans to the end and keeps the latest match; -1 again stands for no match.
    int Last(const std::string& s) const {
        int at = -1;
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == s) at = static_cast<int>(i);
        return at;
    }
};

// Writes every physics callback it receives as "<id>:<kind>:<other object>".
class Recorder : public Component {
    ENGINE_COMPONENT(Recorder)
public:
    // Not owned. While it is null, callbacks still run their other effects but write nothing.
    Journal* journal = nullptr;
    std::string id;
    // A copy of the last collision entered, since the tests look at its contacts after the steps
    // are over. The objects it points to must still be alive by then.
    Collision lastEnter;
    std::string destroyOnEnter;  // name of an object to destroy when it enters
    bool deactivateSelfOnEnter = false;

    // The line is written first, so the journal has the enter even when the same call goes on to
    // destroy the other object or to switch this one off.
    void OnTriggerEnter(Collider& o) override {
        Add("TE", o.gameObject()->name());
        if (o.gameObject()->name() == destroyOnEnter) world().Destroy(o.gameObject());
        if (deactivateSelfOnEnter) gameObject()->SetActive(false);
    }
    void OnTriggerStay(Collider& o) override { Add("TS", o.gameObject()->name()); }
    void OnTriggerExit(Collider& o) override { Add("TX", o.gameObject()->name()); }
    // Unlike the trigger version, this one ignores deactivateSelfOnEnter. The line names the
    // object of the collider that was hit, while the name compared for destruction is that of the
    // collision's own gameObject.
    void OnCollisionEnter(const Collision& c) override {
        lastEnter = c;
        Add("CE", c.collider->gameObject()->name());
        if (c.gameObject->name() == destroyOnEnter) world().Destroy(c.gameObject);
    }
    void OnCollisionStay(const Collision& c) override {
        Add("CS", c.collider->gameObject()->name());
    }
    void OnCollisionExit(const Collision& c) override {
        Add("CX", c.collider->gameObject()->name());
    }

private:
    void Add(const char* kind, const std::string& other) {
        if (journal) journal->lines.push_back(id + ":" + kind + ":" + other);
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    World w;
    Journal j;

    // Makes an object with a box collider and no Rigidbody, so it counts as static until Body is
    // called on it. The size is the full edge length: size 2 at x = 0 reaches from -1 to 1.
    GameObject* Box(const std::string& name, Vector3 pos, Vector3 size, bool trigger = false,
                    int layer = 0) {
        GameObject* go = w.CreateObject(name);
        go->transform()->set_position(pos);
        go->set_layer(layer);
        auto* b = go->AddComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return go;
    }
    // Points the recorder at the fixture's journal. The id is chosen by the test and need not be
    // the object's name; several objects may share one id so that a single count covers them all.
    Recorder* Record(GameObject* go, const std::string& id) {
        auto* r = go->AddComponent<Recorder>();
        r->journal = &j;
        r->id = id;
        return r;
    }
    // Gravity is off unless asked for, so a dynamic body moves only by the velocity, forces and
    // contacts a test gives it.
    Rigidbody* Body(GameObject* go, bool kinematic, bool gravity = false) {
        auto* rb = go->AddComponent<Rigidbody>();
        rb->isKinematic = kinematic;
        rb->useGravity = gravity;
        return rb;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            w.Step(kStep);
    }
};

// ---------------------------------------------------------------------------- triggers

struct DriveCase {
    const char* name;
    bool kinematic;
};

class TriggerDrive : public PhysicsTest, public ::testing::WithParamInterface<DriveCase> {};

// The same drive is made by MovePosition and by velocity, and both must give the same events. The
// car's centre goes from -4 by 0.1 a step to about 4 after 80 steps, and it overlaps the gate
// while the centre lies between -1.5 and 1.5.
TEST_P(TriggerDrive, BoxDrivenThroughTriggerGetsEnterStaysExitOnBothSides) {
    GameObject* gate = Box("gate", {0, 0, 0}, {2, 2, 2}, true);
    Record(gate, "gate");
    GameObject* car = Box("car", {-4, 0, 0}, {1, 1, 1});
    Record(car, "car");
    Rigidbody* rb = Body(car, GetParam().kinematic);
    const float speed = 5.0f;  // 0.1 per step
    if (!GetParam().kinematic) rb->velocity = {speed, 0, 0};
    // Holds the step numbers in which the gate heard an enter or a stay.
    std::vector<int> insideSteps;
    for (int i = 0; i < 80; ++i) {
        // A kinematic body is not carried by a velocity here, so it needs a new target before
        // every step, counted from where the last step left it.
        if (GetParam().kinematic)
            rb->MovePosition(car->transform()->position() + Vector3{speed * kStep, 0, 0});
        size_t before = j.lines.size();
        w.Step(kStep);
        // Only the lines added by this step are looked at, which ties each event to its step
        // number.
        for (size_t k = before; k < j.lines.size(); ++k)
            if (j.lines[k] == "gate:TE:car" || j.lines[k] == "gate:TS:car")
                insideSteps.push_back(i);
    }
    EXPECT_GT(car->transform()->position().x, 3.0f);
    EXPECT_EQ(j.Count("gate:TE:car"), 1);
    EXPECT_EQ(j.Count("car:TE:gate"), 1);
    EXPECT_EQ(j.Count("gate:TX:car"), 1);
    EXPECT_EQ(j.Count("car:TX:gate"), 1);
    // The box overlaps the 2-unit gate over 3 units of travel: about 30 steps.
    int stays = j.Count("gate:TS:car");
    // Thirty steps of overlap, less the one that reports the enter, give about 29 stays. The range
    // leaves room for how the first and last touching steps fall.
    EXPECT_GE(stays, 26);
    EXPECT_LE(stays, 32);
    EXPECT_EQ(j.Count("car:TS:gate"), stays);
    EXPECT_LT(j.First("gate:TE:car"), j.First("gate:TS:car"));
    EXPECT_LT(j.Last("gate:TS:car"), j.First("gate:TX:car"));
    // Stay comes every step from the one after the enter, without a gap.
    ASSERT_FALSE(insideSteps.empty());
    // With one event per step and none left out, the span equals the count: steps 25 to 54 would
    // give 54 - 25 + 1 = 30 entries.
    EXPECT_EQ(insideSteps.back() - insideSteps.front() + 1, static_cast<int>(insideSteps.size()));
    EXPECT_EQ(j.Count("gate:CE:car") + j.Count("car:CE:gate"), 0);
    // The car is well past the gate by now, so the scene must have let go of the pair after the
    // exit.
    EXPECT_EQ(w.Find<PhysicsScene>()->pairCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Drives, TriggerDrive,
                         ::testing::Values(DriveCase{"Kinematic", true},
                                           DriveCase{"Dynamic", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The boxes overlap and one is a trigger, yet neither has a Rigidbody. A pair needs a body on at
// least one side before anything is reported.
TEST_F(PhysicsTest, StaticCollidersNeverReportToEachOther) {
    Record(Box("a", {0, 0, 0}, {2, 2, 2}, true), "a");
    Record(Box("b", {0.5f, 0, 0}, {2, 2, 2}), "b");
    Steps(5);
    EXPECT_TRUE(j.lines.empty());
}

// The car has a body but no collider of its own; the nose below it brings the shape. The gate
// hears the nose, as the collider that entered, while both the nose and the object with the body
// hear the gate.
TEST_F(PhysicsTest, TriggerOnChildColliderAlsoTellsTheBodyObject) {
    GameObject* gate = Box("gate", {0, 0, 0}, {2, 2, 2}, true);
    Record(gate, "gate");
    GameObject* car = w.CreateObject("car");
    car->transform()->set_position({0, 0, 0});
    Body(car, true);
    Record(car, "carRoot");
    GameObject* nose = Box("nose", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
    nose->transform()->SetParent(car->transform(), false);
    Record(nose, "nose");
    Steps(1);
    EXPECT_EQ(j.Count("gate:TE:nose"), 1);
    EXPECT_EQ(j.Count("nose:TE:gate"), 1);
    EXPECT_EQ(j.Count("carRoot:TE:gate"), 1);
}

// Nothing moves in this test, so the events come from the flag alone. A change of isTrigger is
// picked up by the next step: on gives an enter to both sides, then a stay, and off gives an exit.
TEST_F(PhysicsTest, SwitchingTriggerOnWhileOverlappingRaisesEnter) {
    GameObject* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, false);
    Record(zone, "zone");
    GameObject* car = Box("car", {0, 0, 0}, {1, 1, 1});
    Body(car, true);
    Record(car, "car");
    Steps(3);
    EXPECT_TRUE(j.lines.empty());  // kinematic against static: no solid contact is reported
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    Steps(1);
    EXPECT_EQ(j.Count("zone:TE:car"), 1);
    EXPECT_EQ(j.Count("car:TE:zone"), 1);
    Steps(1);
    EXPECT_EQ(j.Count("zone:TS:car"), 1);
    zone->GetComponent<BoxCollider>()->isTrigger = false;
    Steps(1);
    EXPECT_EQ(j.Count("zone:TX:car"), 1);
}

// One way for a collider to vanish while it is inside a trigger. carHearsExit is true only where
// the car's object stays active and alive, so that its recorder can still be called.
struct LeaveCase {
    const char* name;
    void (*leave)(World&, GameObject* car);
    bool carHearsExit;
};

class TriggerLeave : public PhysicsTest, public ::testing::WithParamInterface<LeaveCase> {};

// The exit must come from within the leave call itself. The zone hears it in every case, the car
// only where carHearsExit says so.
TEST_P(TriggerLeave, ColliderLeavingInsideATriggerRaisesTheExitAtOnce) {
    GameObject* zone = Box("zone", {0, 0, 0}, {4, 4, 4}, true);
    Record(zone, "zone");
    GameObject* car = Box("car", {0, 0, 0}, {1, 1, 1});
    Body(car, true);
    Record(car, "car");
    Steps(2);
    ASSERT_EQ(j.Count("zone:TE:car"), 1);
    GetParam().leave(w, car);
    EXPECT_EQ(j.Count("zone:TX:car"), 1);  // before any further step
    EXPECT_EQ(j.Count("car:TX:zone"), GetParam().carHearsExit ? 1 : 0);
    Steps(3);
    EXPECT_EQ(j.Count("zone:TX:car"), 1);
    // The two steps before the leave gave one enter and one stay. The count is still 1 after three
    // more steps, so the pair did not live on.
    EXPECT_EQ(j.Count("zone:TS:car"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TriggerLeave,
    ::testing::Values(
        LeaveCase{"Deactivated", [](World&, GameObject* c) { c->SetActive(false); }, false},
        LeaveCase{"ColliderDisabled",
                  [](World&, GameObject* c) { c->GetComponent<BoxCollider>()->set_enabled(false); },
                  true},
        LeaveCase{"DestroyedImmediately", [](World& w, GameObject* c) { w.DestroyImmediate(c); },
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

// Destroy, unlike DestroyImmediate, takes effect later, so the exit is looked for only after the
// next step. The car has no recorder; only the zone's side is checked.
TEST_F(PhysicsTest, DestroyedColliderRaisesExitByTheEndOfTheFrame) {
    GameObject* zone = Box("zone", {0, 0, 0}, {4, 4, 4}, true);
    Record(zone, "zone");
    GameObject* car = Box("car", {0, 0, 0}, {1, 1, 1});
    Body(car, true);
    Steps(2);
    w.Destroy(car);
    Steps(1);
    EXPECT_EQ(j.Count("zone:TX:car"), 1);
    Steps(2);
    EXPECT_EQ(j.Count("zone:TX:car"), 1);
    EXPECT_EQ(w.Find<PhysicsScene>()->pairCount(), 0);
}

// Two cars enter the zone in one step. The zone's callback asks for the destruction of "a", and
// the callback of "b" switches off its own object, so the pairs change while events are still
// being handed out. Each car must still give the zone exactly one enter and one exit.
TEST_F(PhysicsTest, CallbackThatDestroysAndDeactivatesIsSafe) {
    GameObject* zone = Box("zone", {0, 0, 0}, {4, 4, 4}, true);
    Recorder* rz = Record(zone, "zone");
    rz->destroyOnEnter = "a";
    GameObject* a = Box("a", {0, 0, 0}, {1, 1, 1});
    Body(a, true);
    Record(a, "a");
    // A Ref tests false once its object is gone, which a raw pointer could not tell.
    Ref<GameObject> aRef(a);
    GameObject* b = Box("b", {0.5f, 0, 0}, {1, 1, 1});
    Body(b, true);
    // This rb is a Recorder, not a Rigidbody as in most other tests here.
    Recorder* rb = Record(b, "b");
    rb->deactivateSelfOnEnter = true;
    Steps(3);
    EXPECT_EQ(j.Count("zone:TE:a"), 1);
    EXPECT_EQ(j.Count("zone:TE:b"), 1);
    EXPECT_FALSE(aRef);
    EXPECT_EQ(j.Count("zone:TX:a"), 1);
    EXPECT_EQ(j.Count("zone:TX:b"), 1);
    EXPECT_EQ(w.Find<PhysicsScene>()->pairCount(), 0);
}

TEST_F(PhysicsTest, CallbackThatDestroysImmediatelyIsSafe) {
    // The zone frees whatever enters it at once; both sides' later calls are dropped.
    class Shredder : public Component {
        ENGINE_COMPONENT(Shredder)
    public:
        int seen = 0;
        void OnTriggerEnter(Collider& o) override {
            ++seen;
            world().DestroyImmediate(o.gameObject());
        }
    };
    GameObject* zone = Box("zone", {0, 0, 0}, {4, 4, 4}, true);
    auto* shredder = zone->AddComponent<Shredder>();
    Record(zone, "zone");
    // The centres lie at x = 0, 0.5 and 1, so the farthest box ends at 1.5, inside the zone's edge
    // at 2, and all three overlap it from the first step.
    for (int i = 0; i < 3; ++i) {
        GameObject* c =
            Box("c" + std::to_string(i), {0.5f * static_cast<float>(i), 0, 0}, {1, 1, 1});
        Body(c, true);
        Record(c, "c");
    }
    Steps(3);
    EXPECT_EQ(shredder->seen, 3);
    // All three recorders share the id "c", so this one count shows that none of the freed objects
    // was called after the zone had destroyed it.
    EXPECT_EQ(j.Count("c:TE:zone"), 0);
    EXPECT_EQ(w.Find<PhysicsScene>()->pairCount(), 0);
    // Only the zone's own collider is left.
    EXPECT_EQ(w.Find<PhysicsScene>()->colliderCount(), 1);
}

// ---------------------------------------------------------------------------- collisions

TEST_F(PhysicsTest, DynamicBoxHittingWallGetsCollisionEnterWithContact) {
    // The wall's near face is at 3 - 0.5 = 2.5, so the box, half a unit deep, touches it with its
    // centre at 2. At 0.08 a step that takes 25 of the 40 steps, and the rest show whether it
    // stays there.
    GameObject* wall = Box("wall", {3, 0, 0}, {1, 4, 4});
    Record(wall, "wall");
    GameObject* box = Box("box", {0, 0, 0}, {1, 1, 1});
    Rigidbody* rb = Body(box, false);
    rb->mass = 2.0f;
    rb->velocity = {4, 0, 0};
    Recorder* rec = Record(box, "box");
    Steps(40);
    EXPECT_EQ(j.Count("box:CE:wall"), 1);
    EXPECT_EQ(j.Count("wall:CE:box"), 1);
    ASSERT_GT(rec->lastEnter.contactCount(), 0);
    const ContactPoint c = rec->lastEnter.GetContact(0);
    EXPECT_LT(c.normal.x, -0.9f);  // from the wall towards the box
    EXPECT_NEAR(c.point.x, 2.5f, 0.05f);
    EXPECT_EQ(c.thisCollider, box->GetComponent<BoxCollider>());
    // The contact is told from the receiver's side: thisCollider belongs to the box that recorded
    // it and otherCollider to the wall.
    EXPECT_EQ(c.otherCollider, wall->GetComponent<BoxCollider>());
    // The wall has no Rigidbody, so this is null, and the collision's gameObject is the wall
    // itself.
    EXPECT_EQ(rec->lastEnter.rigidbody, nullptr);
    EXPECT_EQ(rec->lastEnter.gameObject, wall);
    // The other side's velocity minus the receiver's: 0 - 4 = -4. It is the speed of approach, not
    // what is left after the hit.
    EXPECT_NEAR(rec->lastEnter.relativeVelocity.x, -4.0f, 0.2f);
    // The box stopped at the wall instead of passing through it.
    EXPECT_LT(box->transform()->position().x, 2.05f);
    EXPECT_LT(rb->velocity.x, 0.5f);
}

// The scene is built and run twice in separate worlds, one after the other, so anything carried
// over from the first run would show in the second. The box starts tilted and has to tumble before
// it lies flat, which makes the result depend on many contacts.
TEST_F(PhysicsTest, FallingBodyRestsOnGroundAndDeterministicAcrossWorlds) {
    auto run = [](World& world) {
        GameObject* ground = world.CreateObject("ground");
        ground->transform()->set_position({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size = {20, 1, 20};
        GameObject* box = world.CreateObject("box");
        box->transform()->set_position({0.3f, 3, 0});
        box->transform()->set_rotation(Quaternion::Euler(10, 20, 5));
        box->AddComponent<BoxCollider>();
        box->AddComponent<Rigidbody>()->mass = 3;
        for (int i = 0; i < 200; ++i)
            world.Step(kStep);
        return box->transform()->position();
    };
    World a, b;
    Vector3 pa = run(a), pb = run(b);
    // The ground's top is at y = 0, so a unit box lying flat has its centre at 0.5. The fall takes
    // under a second of the four, and the rest is for settling.
    EXPECT_NEAR(pa.y, 0.5f, 0.05f);
    // Exact equality is meant here: two equal runs may not differ even by rounding, so a tolerance
    // would defeat the check.
    EXPECT_EQ(pa.x, pb.x);
    EXPECT_EQ(pa.y, pb.y);
    EXPECT_EQ(pa.z, pb.z);
}

// VelocityChange ignores the mass and adds 3; Impulse divides by it and adds 4 / 2 = 2. Both show
// in velocity at once, before any step.
TEST_F(PhysicsTest, ForceModesChangeVelocityAsDocumented) {
    GameObject* go = w.CreateObject("body");
    Rigidbody* rb = Body(go, false);
    rb->mass = 2.0f;
    rb->AddForce({0, 0, 3}, ForceMode::VelocityChange);
    EXPECT_FLOAT_EQ(rb->velocity.z, 3.0f);
    rb->AddForce({0, 0, 4}, ForceMode::Impulse);
    EXPECT_FLOAT_EQ(rb->velocity.z, 5.0f);
    // The default force works only through a step and lasts for that one, so it is given again
    // each time: 10 / 2 * 0.02 = 0.1 per step.
    for (int i = 0; i < 50; ++i) {  // 1 s of 10 N on 2 kg: +5 m/s
        rb->AddForce({10, 0, 0});
        w.Step(kStep);
    }
    EXPECT_NEAR(rb->velocity.x, 5.0f, 1e-3f);
    EXPECT_NEAR(rb->velocity.z, 5.0f, 1e-3f);
    // The z velocity stayed at 5 for the whole second, hence 5 units of travel.
    EXPECT_NEAR(go->transform()->position().z, 5.0f, 1e-2f);
}

// Both frozen axes are given a starting velocity, so the test shows that the constraints hold
// against motion already there. The y axis stays free and gains 9.81 in one second.
TEST_F(PhysicsTest, GravityDampingAndFrozenAxes) {
    GameObject* go = w.CreateObject("body");
    Rigidbody* rb = Body(go, false, true);
    rb->constraints = RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotation;
    rb->velocity = {3, 0, 0};
    rb->angularVelocity = {0, 2, 0};
    Steps(50);
    EXPECT_NEAR(rb->velocity.y, -9.81f, 0.01f);
    EXPECT_NEAR(go->transform()->position().x, 0.0f, 1e-4f);
    EXPECT_EQ(go->transform()->rotation(), Quaternion::identity());

    GameObject* d = w.CreateObject("damped");
    Rigidbody* rd = Body(d, false);
    rd->drag = 1.0f;
    rd->velocity = {10, 0, 0};
    Steps(50);
    // One second at drag 1: v / (1 + 0.02)^50, about 3.7.
    EXPECT_NEAR(rd->velocity.x, 10.0f / std::pow(1.02f, 50.0f), 0.05f);
}

// ---------------------------------------------------------------------------- queries

class QueryTest : public PhysicsTest {
protected:
    // All boxes are one unit deep along z, so a ray from the origin meets their front faces at 1.5
    // (ignored), 2.5 (trigger), 4.5 (near) and 9.5 (far). They are deliberately not created in
    // that order, which the overlap test relies on.
    void SetUp() override {
        Box("near", {0, 0, 5}, {2, 2, 1}, false, 0);
        Box("trigger", {0, 0, 3}, {2, 2, 1}, true, 0);
        Box("far", {0, 0, 10}, {2, 2, 1}, false, 8);
        Box("ignored", {0, 0, 2}, {2, 2, 1}, false, 2);  // "Ignore Raycast"
    }
};

// One combination of layer mask and trigger setting for the same ray, with the box it should meet
// first. The distance is not read when no hit is expected.
struct RayCase {
    const char* name;
    int mask;
    QueryTriggerInteraction triggers;
    const char* expect;  // nullptr: no hit
    float distance;
};

class RaycastCases : public QueryTest, public ::testing::WithParamInterface<RayCase> {};

// The ray starts at the origin with a direction of length 1, so the z of the hit point equals the
// distance. The normal points back at the ray.
TEST_P(RaycastCases, RayHitsNearestAllowedCollider) {
    const RayCase& c = GetParam();
    RaycastHit hit;
    bool got = Physics::Raycast(w, {0, 0, 0}, {0, 0, 1}, hit, 100.0f, c.mask, c.triggers);
    if (!c.expect) {
        EXPECT_FALSE(got);
        return;
    }
    ASSERT_TRUE(got);
    EXPECT_EQ(hit.collider->gameObject()->name(), c.expect);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
}

// Each case takes away what the one before it would hit. The default mask leaves out layer 2 and
// so passes "ignored" to reach the trigger; ignoring triggers leads on to "near"; a mask of bit 8
// alone leaves "far".
INSTANTIATE_TEST_SUITE_P(
    Masks, RaycastCases,
    ::testing::Values(RayCase{"DefaultHitsTrigger", Physics::DefaultRaycastLayers,
                              QueryTriggerInteraction::UseGlobal, "trigger", 2.5f},
                      RayCase{"IgnoreTriggers", Physics::DefaultRaycastLayers,
                              QueryTriggerInteraction::Ignore, "near", 4.5f},
                      RayCase{"AllLayersHitsIgnoreRaycast", Physics::AllLayers,
                              QueryTriggerInteraction::Collide, "ignored", 1.5f},
                      RayCase{"OnlyLayer8", 1 << 8, QueryTriggerInteraction::Collide, "far", 9.5f},
                      RayCase{"EmptyMask", 0, QueryTriggerInteraction::Collide, nullptr, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QueryTest, RaycastRespectsDistanceStartInsideAndBadInput) {
    RaycastHit hit;
    // Mask 1 is layer 0 alone, and without triggers the first face is at 4.5: a length of 4 falls
    // short and 4.6 reaches it.
    EXPECT_FALSE(
        Physics::Raycast(w, {0, 0, 0}, {0, 0, 1}, hit, 4.0f, 1, QueryTriggerInteraction::Ignore));
    EXPECT_TRUE(
        Physics::Raycast(w, {0, 0, 0}, {0, 0, 1}, hit, 4.6f, 1, QueryTriggerInteraction::Ignore));
    // Starting inside "near": it is not reported, "far" on layer 8 is.
    ASSERT_TRUE(Physics::Raycast(w, {0, 0, 5}, {0, 0, 1}, hit, 100.0f, Physics::AllLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject()->name(), "far");
    // A direction of zero length, a NaN in the direction and a negative length each give no hit.
    EXPECT_FALSE(Physics::Raycast(w, {0, 0, 0}, {0, 0, 0}, hit));
    EXPECT_FALSE(Physics::Raycast(w, {0, 0, 0}, {0, 0, std::nanf("")}, hit));
    EXPECT_FALSE(Physics::Raycast(w, {0, 0, 0}, {0, 0, 1}, hit, -1.0f));
    // The free-standing form uses the current World.
    World::Scope scope(w);
    EXPECT_TRUE(Physics::Raycast(Vector3{0, 0, 0}, Vector3{0, 0, 1}, 100.0f));
    auto all = Physics::RaycastAll(Vector3{0, 0, 0}, Vector3{0, 0, 1}, 100.0f, Physics::AllLayers);
    // RaycastAll returns the hits sorted by distance, not by creation, and here it includes the
    // trigger: ignored, trigger, near, far.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].collider->gameObject()->name(), "ignored");
    EXPECT_EQ(all[3].collider->gameObject()->name(), "far");
}

TEST_F(QueryTest, SphereCastTouchesWithItsRadiusAndFollowsMasks) {
    RaycastHit hit;
    // Passing beside the boxes: a ray misses, a sphere of radius 0.6 grazes them.
    EXPECT_FALSE(Physics::Raycast(w, {1.5f, 0, 0}, {0, 0, 1}, hit, 100.0f, 1,
                                  QueryTriggerInteraction::Ignore));
    ASSERT_TRUE(Physics::SphereCast(w, {1.5f, 0, 0}, 0.6f, {0, 0, 1}, hit, 100.0f, 1,
                                    QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject()->name(), "near");
    ASSERT_TRUE(Physics::SphereCast(w, {0, 0, 0}, 0.5f, {0, 0, 1}, hit, 100.0f, 1,
                                    QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject()->name(), "near");
    // The distance is how far the sphere's centre travels, 4.5 - 0.5 = 4, but the hit point lies
    // on the box's face at 4.5.
    EXPECT_NEAR(hit.distance, 4.0f, 2e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 2e-3f);
    ASSERT_TRUE(Physics::SphereCast(w, {0, 0, 0}, 0.5f, {0, 0, 1}, hit, 100.0f, 1,
                                    QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider->gameObject()->name(), "trigger");
    EXPECT_NEAR(hit.distance, 2.0f, 2e-3f);
    ASSERT_TRUE(Physics::SphereCast(w, {0, 0, 0}, 0.5f, {0, 0, 1}, hit, 100.0f, 1 << 8,
                                    QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider->gameObject()->name(), "far");
    // The centre would have to travel 4 to touch "near", so a length of 3 finds nothing.
    EXPECT_FALSE(Physics::SphereCast(w, {0, 0, 0}, 0.5f, {0, 0, 1}, hit, 3.0f, 1,
                                     QueryTriggerInteraction::Ignore));
    // Starting inside "near" does not report it.
    ASSERT_TRUE(Physics::SphereCast(w, {0, 0, 5}, 0.2f, {0, 0, 1}, hit, 100.0f, Physics::AllLayers,
                                    QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject()->name(), "far");
}

// The extents are half sizes, so the box covers z from 0.8 to 5.2 and leaves out "far" at 9.5.
// "ignored" comes last although it has the lowest z, because it was created last.
TEST_F(QueryTest, OverlapBoxFindsCollidersInCreationOrder) {
    auto found = Physics::OverlapBox(w, {0, 0, 3}, {1, 1, 2.2f}, Quaternion::identity(),
                                     Physics::AllLayers, QueryTriggerInteraction::Collide);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0]->gameObject()->name(), "near");
    EXPECT_EQ(found[1]->gameObject()->name(), "trigger");
    EXPECT_EQ(found[2]->gameObject()->name(), "ignored");
    found = Physics::OverlapBox(w, {0, 0, 3}, {1, 1, 2.2f}, Quaternion::identity(), 1,
                                QueryTriggerInteraction::Ignore);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->gameObject()->name(), "near");
    EXPECT_TRUE(Physics::OverlapBox(w, {0, 5, 0}, {1, 1, 1}).empty());
}

// Adding and removing a collider shows in queries straight away, but a transform changed by hand
// is seen only after SyncTransforms or a step. Code that moves an object and then queries it must
// sync in between.
TEST_F(QueryTest, QueriesSeeAddedAndRemovedAtOnceAndMovesAfterSync) {
    GameObject* mover = Box("mover", {0, 0, 1}, {2, 2, 1});
    RaycastHit hit;
    ASSERT_TRUE(
        Physics::Raycast(w, {0, 0, 0}, {0, 0, 1}, hit, 100.0f, 1, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject(), mover);  // added: seen at once
    Steps(1);
    mover->transform()->set_position({0, 0, 7});
    ASSERT_TRUE(
        Physics::Raycast(w, {0, 0, 0}, {0, 0, 1}, hit, 100.0f, 1, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject(), mover);  // moved: not yet
    // The ray still meets the box at its old place, with the front face at 1 - 0.5 = 0.5.
    EXPECT_NEAR(hit.distance, 0.5f, 1e-3f);
    Physics::SyncTransforms(w);
    ASSERT_TRUE(
        Physics::Raycast(w, {0, 0, 0}, {0, 0, 1}, hit, 100.0f, 1, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject()->name(), "near");
    mover->transform()->set_position({0, 0, 1});
    Steps(1);
    ASSERT_TRUE(
        Physics::Raycast(w, {0, 0, 0}, {0, 0, 1}, hit, 100.0f, 1, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject(), mover);  // the step took the move
    mover->SetActive(false);
    ASSERT_TRUE(
        Physics::Raycast(w, {0, 0, 0}, {0, 0, 1}, hit, 100.0f, 1, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject()->name(), "near");  // removed: gone at once
    // A scaled and rotated box: 2 x 2 x 1 scaled by 2 along x and turned 90 degrees about y.
    GameObject* turned = w.CreateObject("turned");
    turned->transform()->set_position({10, 0, 0});
    turned->transform()->set_localScale({2, 1, 1});
    turned->transform()->set_rotation(Quaternion::Euler(0, 90, 0));
    turned->AddComponent<BoxCollider>()->size = {2, 2, 1};
    ASSERT_TRUE(Physics::Raycast(w, {10, 0, -10}, {0, 0, 1}, hit, 100.0f, 1,
                                 QueryTriggerInteraction::Ignore));
    // The scale makes the x edge 2 * 2 = 4 long, and the turn lays it along z, so the front face
    // is at -2. Without the scale it would be at -1, without the turn at -0.5.
    EXPECT_NEAR(hit.point.z, -2.0f, 1e-4f);
}

// The casts land far from the centre of a box 5000 wide, where error that grows with the shape's
// size would exceed these tolerances. The top face is at y = 0, so the ray's height is its
// distance, and the sphere travels 5 - 0.5 = 4.5.
TEST_F(PhysicsTest, CastsAreExactAgainstAHugeGround) {
    GameObject* g = Box("ground", {0, -0.5f, 0}, {5000, 1, 5000});
    (void)g;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(w, {1234.5f, 0.488f, -777.0f}, {0, -1, 0}, hit, 1.0f));
    EXPECT_NEAR(hit.distance, 0.488f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
    ASSERT_TRUE(Physics::SphereCast(w, {-300, 5, 40}, 0.5f, {0, -1, 0}, hit, 10.0f));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
}

TEST_F(PhysicsTest, SphereAndCapsuleShapesAreHitWhereTheyAre) {
    GameObject* s = w.CreateObject("ball");
    s->transform()->set_position({0, 0, 10});
    s->AddComponent<SphereCollider>()->radius = 1.0f;
    GameObject* c = w.CreateObject("pill");
    c->transform()->set_position({5, 0, 10});
    auto* cap = c->AddComponent<CapsuleCollider>();
    cap->radius = 0.5f;
    cap->height = 3.0f;
    // Direction 1 lays the capsule along y. The height of 3 includes both round caps, so it
    // reaches 1.5 up and down from its centre, and the straight part between the caps reaches 1.
    cap->direction = 1;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(w, {0, 0, 0}, {0, 0, 1}, hit, 100.0f));
    EXPECT_EQ(hit.collider->gameObject(), s);
    EXPECT_NEAR(hit.distance, 9.0f, 1e-4f);
    // Down onto the capsule's top cap: 1.5 above its centre.
    ASSERT_TRUE(Physics::Raycast(w, {5, 10, 10}, {0, -1, 0}, hit, 100.0f));
    EXPECT_EQ(hit.collider->gameObject(), c);
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-4f);
    // Sideways onto the capsule's cylinder.
    ASSERT_TRUE(Physics::Raycast(w, {10, 1, 10}, {-1, 0, 0}, hit, 100.0f));
    EXPECT_NEAR(hit.point.x, 5.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, 1.0f, 1e-4f);
    ASSERT_TRUE(Physics::SphereCast(w, {10, 1, 10}, 0.25f, {-1, 0, 0}, hit, 100.0f));
    // From x = 10 to the surface at 5.5, less the sphere's radius: 4.5 - 0.25 = 4.25.
    EXPECT_NEAR(hit.distance, 4.25f, 1e-4f);
    // This small sphere lies wholly inside the ball without touching its surface, so the overlap
    // must treat the ball as solid.
    auto inside = Physics::OverlapSphere(w, {0, 0, 10.5f}, 0.1f);
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(inside[0]->gameObject(), s);
}

// ---------------------------------------------------------------------------- joints

TEST_F(PhysicsTest, OneWayJointRidesWithItsCarWithoutPushingIt) {
    GameObject* car = Box("car", {0, 1, 0}, {2, 1, 4});
    Rigidbody* carBody = Body(car, false);
    carBody->mass = 1000;
    carBody->velocity = {0, 0, 5};
    GameObject* mount = w.CreateObject("mount", car->transform());
    mount->transform()->set_localPosition({0, 1, 1});
    Rigidbody* mb = Body(mount, false, true);
    mb->mass = 1;
    auto* joint = mount->AddComponent<ConfigurableJoint>();
    joint->LockAll();
    joint->connectedBody = carBody;
    joint->connectedMassScale = 0;
    Steps(50);
    EXPECT_NEAR(car->transform()->position().z, 5.0f, 1e-2f);
    // The tight tolerance is the point: if the two shared momentum, the car would slow to 5000 /
    // 1001, about 4.995, and fail.
    EXPECT_NEAR(carBody->velocity.z, 5.0f, 1e-4f);
    // Read in the car's own space, where the mount must still be at its starting offset of (0, 1,
    // 1).
    Vector3 rel = car->transform()->InverseTransformPoint(mount->transform()->position());
    EXPECT_NEAR(rel.x, 0.0f, 1e-3f);
    EXPECT_NEAR(rel.y, 1.0f, 1e-3f);
    EXPECT_NEAR(rel.z, 1.0f, 1e-3f);
    EXPECT_NEAR(mb->velocity.z, 5.0f, 1e-3f);
}

// The joint's mass scale is left at its default here, so the push goes both ways. The masses are
// equal, so the sum of the two velocities stands for the momentum.
TEST_F(PhysicsTest, TwoWayJointSharesMomentumBetweenItsBodies) {
    GameObject* a = Box("a", {0, 0, 0}, {1, 1, 1});
    Rigidbody* ra = Body(a, false);
    GameObject* b = Box("b", {2, 0, 0}, {1, 1, 1});
    Rigidbody* rb = Body(b, false);
    auto* joint = b->AddComponent<ConfigurableJoint>();
    joint->LockAll();
    joint->connectedBody = ra;
    ra->velocity = {0, 0, 2};
    Steps(50);
    // Equal masses locked together: the push is shared (momentum kept), the pair turns about
    // its middle because it was pushed off-centre, and the two stay 2 apart.
    EXPECT_NEAR(ra->velocity.z + rb->velocity.z, 2.0f, 0.02f);
    EXPECT_GT(rb->velocity.z, 0.1f);
    EXPECT_NEAR(Vector3::Distance(a->transform()->position(), b->transform()->position()), 2.0f,
                0.02f);
    Vector3 mid = (a->transform()->position() + b->transform()->position()) * 0.5f;
    EXPECT_NEAR(mid.z, 1.0f, 0.02f);  // the middle goes on at 1 unit per second
    EXPECT_GT(ra->angularVelocity.magnitude(), 0.1f);
}

// The gap between the faces is 1.1 - 0.5 = 0.6, closed after 15 of the 50 steps at 0.04 each. A
// kinematic body does report collisions with a dynamic one, though not with a static one.
TEST_F(PhysicsTest, KinematicBodyPushesDynamicBody) {
    GameObject* pusher = Box("pusher", {0, 0, 0}, {1, 1, 1});
    Rigidbody* kp = Body(pusher, true);
    GameObject* box = Box("box", {1.6f, 0, 0}, {1, 1, 1});
    Rigidbody* rb = Body(box, false);
    Record(box, "box");
    for (int i = 0; i < 50; ++i) {
        kp->MovePosition(pusher->transform()->position() + Vector3{0.04f, 0, 0});
        w.Step(kStep);
    }
    EXPECT_NEAR(pusher->transform()->position().x, 2.0f, 1e-4f);
    // No velocity is ever set on the pusher; 0.04 units per step of 0.02 seconds gives 2.
    EXPECT_NEAR(kp->velocity.x, 2.0f, 0.01f);  // the velocity the moves imply
    EXPECT_GT(box->transform()->position().x, 2.5f);
    EXPECT_GT(rb->velocity.x, 1.0f);
    EXPECT_EQ(j.Count("box:CE:pusher"), 1);
}

TEST_F(PhysicsTest, JointWithoutRigidbodyLogsOnce) {
    // The capture has to exist before the steps so that it sees the message. The joint stays
    // without a body for three steps, yet the message may come only once.
    LogCapture cap(w.log());
    GameObject* go = w.CreateObject("lonely");
    go->AddComponent<ConfigurableJoint>();
    Steps(3);
    EXPECT_EQ(cap.Count("has no Rigidbody"), 1);
}

// An unknown name gives -1. Renaming is refused for layer 2, which has its name from the start,
// and for 40, which is out of range.
TEST_F(PhysicsTest, LayerNames) {
    EXPECT_EQ(LayerMask::NameToLayer(w, "Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer(w, "Cars"), -1);
    EXPECT_TRUE(LayerMask::SetLayerName(w, 9, "Cars"));
    EXPECT_FALSE(LayerMask::SetLayerName(w, 2, "Mine"));
    EXPECT_FALSE(LayerMask::SetLayerName(w, 40, "Nope"));
    EXPECT_EQ(LayerMask::NameToLayer(w, "Cars"), 9);
    // Names that match no layer are left out of the mask instead of spoiling it: bits 0 and 9 give
    // 1 + 512 = 513.
    EXPECT_EQ(LayerMask::GetMask(w, {"Default", "Cars", "Unknown"}), 1 | (1 << 9));
    EXPECT_EQ(LayerMask::LayerToName(w, 9), "Cars");
    EXPECT_EQ(LayerMask::LayerToName(w, -3), "");
}

}  // namespace
}  // namespace engine
