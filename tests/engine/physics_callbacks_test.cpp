// Who hears the physics callbacks and in what order: only the components whose class
// overrides a call are called, each object's list is taken before its first call, and a step
// tells enters and stays in pair order, then the exits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_scene.h"

namespace engine {
namespace {

constexpr float kStep = 0.02f;

std::vector<std::string>* g_lines = nullptr;

void Note(const std::string& id, const char* kind, const Collider& other) {
    if (g_lines) g_lines->push_back(id + ":" + kind + ":" + other.gameObject()->name());
}

class Hears : public Component {
    ENGINE_COMPONENT(Hears)
public:
    std::string id;
    Collision last;
    void OnTriggerEnter(Collider& o) override { Note(id, "TE", o); }
    void OnTriggerStay(Collider& o) override { Note(id, "TS", o); }
    void OnTriggerExit(Collider& o) override { Note(id, "TX", o); }
    void OnCollisionEnter(const Collision& c) override {
        last = c;
        Note(id, "CE", *c.collider);
    }
    void OnCollisionStay(const Collision& c) override {
        last = c;
        Note(id, "CS", *c.collider);
    }
    void OnCollisionExit(const Collision& c) override { Note(id, "CX", *c.collider); }
};

class StaysOnly : public Component {
    ENGINE_COMPONENT(StaysOnly)
public:
    std::string id;
    void OnTriggerStay(Collider& o) override { Note(id, "TS", o); }
};

class Plain : public Component {
    ENGINE_COMPONENT(Plain)
public:
    std::string id;
};

// Overrides a callback without saying ENGINE_COMPONENT: it reports its base's class, so it
// must hear every call.
class UnmarkedStays : public Plain {
public:
    void OnTriggerStay(Collider& o) override { Note(id, "TS", o); }
    void OnCollisionStay(const Collision& c) override { Note(id, "CS", *c.collider); }
};

// Adds a listener to an object at its first trigger enter.
class Adder : public Component {
    ENGINE_COMPONENT(Adder)
public:
    std::string id;
    GameObject* target = nullptr;
    void OnTriggerEnter(Collider& o) override {
        Note(id, "TE", o);
        if (!target) return;
        target->AddComponent<Hears>()->id = "added";
        target = nullptr;
    }
};

struct PhaseCase {
    const char* name;
    unsigned (*phases)(GameObject*);
    unsigned expected;
};

template <class T>
unsigned PhasesOf(GameObject* go) {
    return go->AddComponent<T>()->phases();
}

TEST(PhysicsCallbackBits, TellWhichCallsAClassOverrides) {
    const std::vector<PhaseCase> cases = {
        {"all six", PhasesOf<Hears>, kPhysicsCalls},
        {"stay only", PhasesOf<StaysOnly>, kCallTriggerStay},
        {"none", PhasesOf<Plain>, 0u},
        {"unmarked", PhasesOf<UnmarkedStays>, static_cast<unsigned>(kAllPhases)},
        {"enter only", PhasesOf<Adder>, kCallTriggerEnter},
        {"a collider", PhasesOf<BoxCollider>, 0u},
    };
    for (const auto& c : cases) {
        World w;
        EXPECT_EQ(c.phases(w.CreateObject("o")) & kPhysicsCalls, c.expected & kPhysicsCalls)
            << c.name;
    }
    World w;
    EXPECT_EQ(w.CreateObject("o")->transform()->phases(), 0u);
}

class PhysicsCallbacks : public ::testing::Test {
protected:
    void SetUp() override { g_lines = &lines; }
    void TearDown() override { g_lines = nullptr; }

    GameObject* Box(const std::string& name, Vector3 pos, Vector3 size, bool trigger = false) {
        GameObject* go = w.CreateObject(name);
        go->transform()->set_position(pos);
        auto* b = go->AddComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return go;
    }
    GameObject* Kinematic(const std::string& name, Vector3 pos) {
        GameObject* go = Box(name, pos, {1, 1, 1});
        go->AddComponent<Rigidbody>()->isKinematic = true;
        return go;
    }
    template <class T = Hears>
    T* Listen(GameObject* go, const std::string& id) {
        auto* h = go->AddComponent<T>();
        h->id = id;
        return h;
    }
    std::vector<std::string> Step() {
        lines.clear();
        w.Step(kStep);
        return lines;
    }

    World w;
    std::vector<std::string> lines;
};

using Lines = std::vector<std::string>;

TEST_F(PhysicsCallbacks, StaysInPairOrderThenChangedKindsThenPairsGone) {
    GameObject* zone = Box("zone", {0, 0, 0}, {10, 10, 10}, true);
    Listen(zone, "zone");
    GameObject* k1 = Kinematic("k1", {-2, 0, 0});
    GameObject* k2 = Kinematic("k2", {0, 0, 0});
    GameObject* k3 = Kinematic("k3", {2, 0, 0});
    Listen(k1, "k1");
    Listen(k2, "k2");
    Listen(k3, "k3");
    GameObject* pad = Box("pad", {50, 0, 0}, {4, 4, 4});
    Listen(pad, "pad");
    GameObject* d = Box("d", {50, 0, 0}, {1, 1, 1});
    d->AddComponent<Rigidbody>()->useGravity = false;
    Listen(d, "d");

    EXPECT_EQ(Step(), (Lines{"zone:TE:k1", "k1:TE:zone", "zone:TE:k2", "k2:TE:zone", "zone:TE:k3",
                             "k3:TE:zone", "pad:CE:d", "d:CE:pad"}));
    EXPECT_EQ(Step(), (Lines{"zone:TS:k1", "k1:TS:zone", "zone:TS:k2", "k2:TS:zone", "zone:TS:k3",
                             "k3:TS:zone", "pad:CS:d", "d:CS:pad"}));
    // k1 leaves and the pad turns into a trigger in the same step.
    k1->transform()->set_position({-100, 0, 0});
    pad->GetComponent<BoxCollider>()->isTrigger = true;
    EXPECT_EQ(Step(), (Lines{"zone:TS:k2", "k2:TS:zone", "zone:TS:k3", "k3:TS:zone", "pad:TE:d",
                             "d:TE:pad", "pad:CX:d", "d:CX:pad", "zone:TX:k1", "k1:TX:zone"}));
    EXPECT_EQ(w.Find<PhysicsScene>()->pairCount(), 3);
}

TEST_F(PhysicsCallbacks, OnlyOverriddenCallsAreMadeAndUnmarkedClassesHearAll) {
    GameObject* zone = Box("zone", {0, 0, 0}, {10, 10, 10}, true);
    Listen<StaysOnly>(zone, "stays");
    Listen<Plain>(zone, "plain");
    GameObject* k = Kinematic("k", {0, 0, 0});
    Listen<UnmarkedStays>(k, "unmarked");
    EXPECT_EQ(Step(), Lines{});
    EXPECT_EQ(Step(), (Lines{"stays:TS:k", "unmarked:TS:zone"}));
    k->transform()->set_position({-100, 0, 0});
    EXPECT_EQ(Step(), Lines{});
}

// Each object's list is taken right before its calls: a component added to the body's object
// by a call on the collider's own object hears the same call; one added to the object being
// called hears only the next ones.
struct AddCase {
    const char* name;
    bool toBody;
    Lines first, second;
};

class AddedByCallback : public PhysicsCallbacks, public ::testing::WithParamInterface<AddCase> {};

TEST_P(AddedByCallback, HearsFromItsObjectsNextList) {
    GameObject* zone = Box("zone", {0, 0, 0}, {10, 10, 10}, true);
    Listen(zone, "zone");
    GameObject* car = w.CreateObject("car");
    car->AddComponent<Rigidbody>()->isKinematic = true;
    GameObject* part = Box("part", {0, 0, 0}, {1, 1, 1});
    part->transform()->SetParent(car->transform(), false);
    Adder* adder = Listen<Adder>(part, "adder");
    adder->target = GetParam().toBody ? car : part;
    EXPECT_EQ(Step(), GetParam().first);
    EXPECT_EQ(Step(), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Targets, AddedByCallback,
                         ::testing::Values(AddCase{"BodyObject",
                                                   true,
                                                   {"zone:TE:part", "adder:TE:zone",
                                                    "added:TE:zone"},
                                                   {"zone:TS:part", "added:TS:zone"}},
                                           AddCase{"OwnObject",
                                                   false,
                                                   {"zone:TE:part", "adder:TE:zone"},
                                                   {"zone:TS:part", "added:TS:zone"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The collision is made for the side only when one of its components hears it, also when
// that is the body's object alone, and each side sees it from its own end.
TEST_F(PhysicsCallbacks, BodyObjectAloneGetsTheCollisionFromItsEnd) {
    GameObject* wall = Box("wall", {0, 0, 0}, {4, 4, 4});
    Hears* atWall = Listen(wall, "wall");
    GameObject* car = w.CreateObject("car");
    car->transform()->set_position({2.2f, 0, 0});
    auto* rb = car->AddComponent<Rigidbody>();
    rb->useGravity = false;
    rb->velocity = {-1, 0, 0};
    GameObject* nose = Box("nose", {0, 0, 0}, {1, 1, 1});
    nose->transform()->SetParent(car->transform(), false);
    Hears* atCar = Listen(car, "car");
    Lines first = Step();
    ASSERT_EQ(first, (Lines{"wall:CE:nose", "car:CE:wall"}));
    ASSERT_GT(atCar->last.contactCount(), 0);
    ASSERT_EQ(atCar->last.contactCount(), atWall->last.contactCount());
    for (int i = 0; i < atCar->last.contactCount(); ++i) {
        const ContactPoint& p = atCar->last.contacts[static_cast<size_t>(i)];
        const ContactPoint& q = atWall->last.contacts[static_cast<size_t>(i)];
        EXPECT_EQ(p.thisCollider, nose->GetComponent<BoxCollider>());
        EXPECT_EQ(p.otherCollider, wall->GetComponent<BoxCollider>());
        EXPECT_EQ(q.thisCollider, wall->GetComponent<BoxCollider>());
        EXPECT_GT(p.normal.x, 0.5f);  // from the wall towards the car
        EXPECT_EQ(q.normal.x, -p.normal.x);
    }
    EXPECT_EQ(atCar->last.gameObject, wall);
    EXPECT_EQ(atWall->last.gameObject, car);
    EXPECT_EQ(atWall->last.rigidbody, rb);
    EXPECT_FLOAT_EQ(atWall->last.relativeVelocity.x, -1.0f);
    EXPECT_FLOAT_EQ(atCar->last.relativeVelocity.x, 1.0f);
    EXPECT_EQ(atCar->last.impulse.x, -atWall->last.impulse.x);
}

// Which calls anybody on a collider's object and its body's object would take is kept until
// the hierarchy changes: listeners added, destroyed or moved with the collider later are heard
// from the next step on.
struct ListenerCase {
    const char* name;
    // Run between two steps while `part` (under `car`) stays in the zone; nobody listens yet
    // except on `other`, a second body away from the zone.
    void (*change)(World& w, GameObject* car, GameObject* part, GameObject* other);
    Lines after;
};

class ListenersChange : public PhysicsCallbacks,
                        public ::testing::WithParamInterface<ListenerCase> {};

TEST_P(ListenersChange, AreHeardFromTheNextStep) {
    Box("zone", {0, 0, 0}, {10, 10, 10}, true);
    GameObject* car = w.CreateObject("car");
    car->AddComponent<Rigidbody>()->isKinematic = true;
    GameObject* part = Box("part", {0, 0, 0}, {1, 1, 1});
    part->transform()->SetParent(car->transform(), false);
    GameObject* other = w.CreateObject("other");
    other->transform()->set_position({0, 0, 0});
    other->AddComponent<Rigidbody>()->isKinematic = true;
    Listen<StaysOnly>(other, "other");
    EXPECT_EQ(Step(), Lines{});
    EXPECT_EQ(Step(), Lines{});
    GetParam().change(w, car, part, other);
    EXPECT_EQ(Step(), GetParam().after);
    EXPECT_EQ(Step(), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ListenersChange,
    ::testing::Values(ListenerCase{"OnTheCollidersObject",
                                   [](World&, GameObject*, GameObject* part, GameObject*) {
                                       part->AddComponent<StaysOnly>()->id = "part";
                                   },
                                   {"part:TS:zone"}},
                      ListenerCase{"OnTheBodysObject",
                                   [](World&, GameObject* car, GameObject*, GameObject*) {
                                       car->AddComponent<StaysOnly>()->id = "car";
                                   },
                                   {"car:TS:zone"}},
                      ListenerCase{"MovedUnderAnotherBody",
                                   [](World&, GameObject*, GameObject* part, GameObject* other) {
                                       part->transform()->SetParent(other->transform(), false);
                                   },
                                   {"other:TS:zone"}},
                      ListenerCase{"OnAnObjectBetweenThem",
                                   [](World& w, GameObject* car, GameObject* part, GameObject*) {
                                       // Only the collider's object and its body's object hear it.
                                       GameObject* mid = w.CreateObject("mid");
                                       mid->transform()->SetParent(car->transform(), false);
                                       mid->AddComponent<StaysOnly>()->id = "mid";
                                       part->transform()->SetParent(mid->transform(), false);
                                   },
                                   {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsCallbacks, DestroyedListenerIsHeardNoMore) {
    Box("zone", {0, 0, 0}, {10, 10, 10}, true);
    GameObject* k = Kinematic("k", {0, 0, 0});
    StaysOnly* ear = Listen<StaysOnly>(k, "k");
    Step();
    EXPECT_EQ(Step(), Lines{"k:TS:zone"});
    w.Destroy(ear);
    EXPECT_EQ(Step(), Lines{});
    Listen<StaysOnly>(k, "again");
    EXPECT_EQ(Step(), Lines{"again:TS:zone"});
}

}  // namespace
}  // namespace engine
