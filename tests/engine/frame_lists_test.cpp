// The per-phase lists: a frame calls only components whose class overrides the phase, in
// creation order, and keeps doing so while calls enable, disable, create and destroy others.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace engine {
namespace {

std::vector<std::string>* g_calls = nullptr;

void Note(const std::string& who, const char* what) {
    if (g_calls) g_calls->push_back(who + "." + what);
}

class Updater : public Component {
    ENGINE_COMPONENT(Updater)
public:
    std::string id;
    std::function<void()> onUpdate;
    void Update() override {
        Note(id, "Update");
        if (onUpdate) {
            auto fn = std::move(onUpdate);  // once
            fn();
        }
    }
};

class LateOnly : public Component {
    ENGINE_COMPONENT(LateOnly)
public:
    std::string id;
    void LateUpdate() override { Note(id, "LateUpdate"); }
};

class Idle : public Component {
    ENGINE_COMPONENT(Idle)
public:
    void Awake() override {}
};

// Derives from a concrete component and overrides FixedUpdate without saying ENGINE_COMPONENT:
// it reports its base's phases, so the World must call it in every phase to be safe.
class Unmarked : public LateOnly {
public:
    void FixedUpdate() override { Note(id, "FixedUpdate"); }
};

class FrameLists : public ::testing::Test {
protected:
    void SetUp() override { g_calls = &calls; }
    void TearDown() override { g_calls = nullptr; }
    Updater* AddUpdater(const std::string& id, GameObject* go = nullptr) {
        if (!go) go = world.CreateObject(id);
        auto* u = go->AddComponent<Updater>();
        u->id = id;
        return u;
    }
    // The calls of one frame.
    std::vector<std::string> Frame() {
        calls.clear();
        world.Step();
        return calls;
    }
    std::vector<std::string> calls;
    World world;
};

TEST_F(FrameLists, OnlyOverriddenPhasesAreTicked) {
    GameObject* go = world.CreateObject("a");
    go->AddComponent<Idle>();
    go->AddComponent<LateOnly>()->id = "late";
    AddUpdater("up", go);
    world.Step();
    EXPECT_EQ(world.tickingCount(kPhaseUpdate), 1u);
    EXPECT_EQ(world.tickingCount(kPhaseLateUpdate), 1u);
    EXPECT_EQ(world.tickingCount(kPhaseFixedUpdate), 0u);
    EXPECT_EQ(go->GetComponent<Idle>()->phases(), 0u);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"up.Update", "late.LateUpdate"}));
}

TEST_F(FrameLists, AClassWithoutTheMarkerIsCalledInEveryPhase) {
    auto* u = world.CreateObject("u")->AddComponent<Unmarked>();
    u->id = "u";
    EXPECT_EQ(u->phases(), static_cast<unsigned>(kAllPhases));
    world.set_fixedDeltaTime(1.0f / 60.0f);
    world.Step();
    auto frame = Frame();
    EXPECT_NE(std::find(frame.begin(), frame.end(), "u.FixedUpdate"), frame.end());
    EXPECT_NE(std::find(frame.begin(), frame.end(), "u.LateUpdate"), frame.end());
}

// What a call does to later and earlier components during the same pass: the pass behaves as
// a walk over all components in creation order that checks each one when it gets there.
TEST_F(FrameLists, ChangesDuringAPassFollowCreationOrder) {
    struct Case {
        const char* name;
        std::function<void(std::vector<Updater*>&)> act;  // run by "b" in its Update
        std::vector<std::string> expected;
    };
    std::vector<Case> cases = {
        {"disable a later one",
         [](auto& u) { u[2]->set_enabled(false); },
         {"a.Update", "b.Update", "d.Update"}},
        {"disable and enable a later one",
         [](auto& u) {
             u[2]->set_enabled(false);
             u[2]->set_enabled(true);
         },
         {"a.Update", "b.Update", "c.Update", "d.Update"}},
        {"destroy itself and a later one",
         [](auto& u) {
             u[1]->world().Destroy(u[1]->gameObject());
             u[1]->world().Destroy(u[3]);
         },
         {"a.Update", "b.Update", "c.Update"}},
        {"deactivate an earlier one and the next",
         [](auto& u) {
             u[0]->gameObject()->SetActive(false);
             u[2]->gameObject()->SetActive(false);
         },
         {"a.Update", "b.Update", "d.Update"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        std::vector<std::string> seen;
        g_calls = &seen;
        std::vector<Updater*> u;
        for (const char* id : {"a", "b", "c", "d"}) {
            u.push_back(w.CreateObject(id)->AddComponent<Updater>());
            u.back()->id = id;
        }
        w.Step();
        seen.clear();
        u[1]->onUpdate = [&] { c.act(u); };
        w.Step();
        EXPECT_EQ(seen, c.expected);
    }
    g_calls = &calls;
}

// A pass keeps the list's entries where it read them while the list stands; a call that makes
// the list grow past its room moves them (the sanitizers see a pass that reads the old place),
// and the pass must go on with the first component created after the caller, in the new list.
TEST_F(FrameLists, APassFollowsAListThatGrowsOrShrinksUnderIt) {
    constexpr int kBatch = 30;
    for (bool grow : {true, false}) {
        SCOPED_TRACE(grow ? "grows" : "shrinks");
        World w;
        std::vector<std::string> seen;
        g_calls = &seen;
        std::vector<Updater*> u;
        auto add = [&](int n) {
            for (int i = 0; i < n; ++i) {
                const std::string id = "u" + std::to_string(u.size());
                u.push_back(w.CreateObject(id)->AddComponent<Updater>());
                u.back()->id = id;
            }
        };
        // Two batches started one frame after the other, each disabled after its start: the
        // list never held both, so enabling them all at once makes it grow past its room.
        add(2 + kBatch);
        w.Step();
        for (size_t i = 2; i < u.size(); ++i)
            u[i]->set_enabled(false);
        add(kBatch);
        w.Step();
        for (size_t i = 2; i < u.size(); ++i)
            u[i]->set_enabled(!grow);
        seen.clear();
        // u1 enables all later ones, or disables every other later one.
        u[1]->onUpdate = [&] {
            for (size_t i = 2; i < u.size(); ++i)
                if (grow || i % 2 == 0) u[i]->set_enabled(grow);
        };
        w.Step();
        std::vector<std::string> expected = {"u0.Update", "u1.Update"};
        for (size_t i = 2; i < u.size(); ++i)
            if (grow || i % 2 == 1) expected.push_back(u[i]->id + ".Update");
        EXPECT_EQ(seen, expected);
    }
    g_calls = &calls;
}

TEST_F(FrameLists, ReenabledEarlierComponentWaitsForTheNextFrame) {
    Updater* a = AddUpdater("a");
    Updater* b = AddUpdater("b");
    world.Step();
    a->set_enabled(false);
    b->onUpdate = [&] { a->set_enabled(true); };
    EXPECT_EQ(Frame(), (std::vector<std::string>{"b.Update"}));
    EXPECT_EQ(Frame(), (std::vector<std::string>{"a.Update", "b.Update"}));
}

TEST_F(FrameLists, ComponentCreatedDuringUpdateStartsNextFrameInCreationOrder) {
    Updater* a = AddUpdater("a");
    AddUpdater("b");
    world.Step();
    a->onUpdate = [&] { AddUpdater("new"); };
    EXPECT_EQ(Frame(), (std::vector<std::string>{"a.Update", "b.Update"}));
    EXPECT_EQ(Frame(), (std::vector<std::string>{"a.Update", "b.Update", "new.Update"}));
}

TEST_F(FrameLists, ReparentingAndParentFlagsKeepTheActiveStateAndTicking) {
    GameObject* parent = world.CreateObject("parent");
    GameObject* other = world.CreateObject("other");
    GameObject* child = world.CreateObject("child", parent->transform());
    GameObject* grandchild = world.CreateObject("grandchild", child->transform());
    AddUpdater("g", grandchild);
    world.Step();
    parent->SetActive(false);
    EXPECT_FALSE(grandchild->activeInHierarchy());
    EXPECT_TRUE(Frame().empty());
    child->transform()->SetParent(other->transform());
    EXPECT_TRUE(grandchild->activeInHierarchy());
    EXPECT_EQ(Frame(), (std::vector<std::string>{"g.Update"}));
    grandchild->SetActive(false);
    other->SetActive(false);
    other->SetActive(true);
    EXPECT_FALSE(grandchild->activeInHierarchy());
    EXPECT_TRUE(child->activeInHierarchy());
    EXPECT_TRUE(Frame().empty());
    // A copy of an inactive object is inactive, and so are its children.
    parent->SetActive(true);
    GameObject* copy = world.Instantiate(child);
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_FALSE(copy->transform()->GetChild(0)->gameObject()->activeInHierarchy());
}

TEST_F(FrameLists, HierarchyVersionMovesWithEveryChange) {
    GameObject* a = world.CreateObject("a");
    std::uint64_t v = world.hierarchyVersion();
    auto moved = [&] {
        bool changed = world.hierarchyVersion() != v;
        v = world.hierarchyVersion();
        return changed;
    };
    Updater* u = AddUpdater("u", a);
    EXPECT_TRUE(moved());
    world.Step();
    moved();
    EXPECT_FALSE(moved());
    u->set_enabled(false);
    EXPECT_TRUE(moved());
    a->SetActive(false);
    EXPECT_TRUE(moved());
    world.CreateObject("b")->transform()->SetParent(a->transform());
    EXPECT_TRUE(moved());
    world.Destroy(a);
    EXPECT_TRUE(moved());
}

struct Marker {
    virtual ~Marker() = default;
    int mark = 7;
};
class Base : public Component {
    ENGINE_COMPONENT(Base)
};
class Derived : public Base, public Marker {
    ENGINE_COMPONENT(Derived)
};

TEST_F(FrameLists, LookupsByTypeAgreeWithDynamicCast) {
    GameObject* go = world.CreateObject("go");
    go->AddComponent<Base>();
    Derived* d = go->AddComponent<Derived>();
    // Twice: the second answer comes from the per-class table.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(go->GetComponents<Base>().size(), 2u);
        EXPECT_EQ(go->GetComponent<Derived>(), d);
        Marker* m = go->GetComponent<Marker>();
        ASSERT_EQ(m, static_cast<Marker*>(d));
        EXPECT_EQ(m->mark, 7);
        EXPECT_EQ(go->GetComponent<Updater>(), nullptr);
        EXPECT_EQ(world.FindObjectOfType<Marker>(), static_cast<Marker*>(d));
    }
}

TEST(Rotations, OneAxisEulerMatchesTheFullProductToTheBit) {
    auto full = [](float x, float y, float z) {
        float hx = x * Mathf::Deg2Rad * 0.5f, hy = y * Mathf::Deg2Rad * 0.5f,
              hz = z * Mathf::Deg2Rad * 0.5f;
        Quaternion qx{std::sin(hx), 0, 0, std::cos(hx)};
        Quaternion qy{0, std::sin(hy), 0, std::cos(hy)};
        Quaternion qz{0, 0, std::sin(hz), std::cos(hz)};
        return qy * qx * qz;
    };
    const float angles[] = {0.0f, -0.0f, 1e-30f, 0.37f, -45.0f, 90.0f, 179.9f, 720.5f};
    for (float a : angles)
        for (int axis = 0; axis < 3; ++axis) {
            float e[3] = {0, 0, 0};
            e[axis] = a;
            Quaternion got = Quaternion::Euler(e[0], e[1], e[2]);
            Quaternion want = full(e[0], e[1], e[2]);
            EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << a << " about axis " << axis;
        }
    World w;
    Transform* t = w.CreateObject("t")->transform();
    t->set_localRotation(Quaternion::Euler(10, 20, 30));
    const Quaternion before = t->localRotation();
    t->Rotate({0, 0, 0});
    const Quaternion after = t->localRotation();
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

TEST(Rotations, ATurnAboutOneOwnAxisIsTheProductWithItsEulerRotation) {
    const Quaternion starts[] = {Quaternion::identity(), Quaternion::Euler(10, 20, 30),
                                 Quaternion::Euler(-80, 170, 5), Quaternion::Euler(0, 0, 90)};
    const float angles[] = {1e-30f, 0.37f, -45.0f, 90.0f, 179.9f, 720.5f};
    for (const Quaternion& start : starts)
        for (float a : angles)
            for (int axis = 0; axis < 3; ++axis) {
                float e[3] = {0, 0, 0};
                e[axis] = a;
                World w;
                Transform* t = w.CreateObject("t")->transform();
                t->set_localRotation(start);
                t->Rotate({e[0], e[1], e[2]});
                const Quaternion want = (start * Quaternion::Euler(e[0], e[1], e[2])).normalized();
                const Quaternion got = t->localRotation();
                EXPECT_NEAR(got.x, want.x, 1e-6f) << a << " about axis " << axis;
                EXPECT_NEAR(got.y, want.y, 1e-6f) << a << " about axis " << axis;
                EXPECT_NEAR(got.z, want.z, 1e-6f) << a << " about axis " << axis;
                EXPECT_NEAR(got.w, want.w, 1e-6f) << a << " about axis " << axis;
            }
}

TEST(Rotations, NormalizeGivesUnitLengthNearAndFarFromIt) {
    // Near unit length the cheap step is taken; far from it the square root.
    const float scales[] = {1.0f,     1.0f + 3e-7f, 1.0f - 3e-7f, 1.00004f,
                            0.99996f, 1.001f,       0.5f,         40.0f};
    for (float k : scales) {
        const Quaternion q = Quaternion::Euler(33, -71, 12);
        const Quaternion n = Quaternion::Normalize({q.x * k, q.y * k, q.z * k, q.w * k});
        EXPECT_NEAR(Quaternion::Dot(n, n), 1.0f, 3e-7f) << k;
        EXPECT_NEAR(n.x, q.x, 1e-6f) << k;
        EXPECT_NEAR(n.w, q.w, 1e-6f) << k;
    }
    EXPECT_EQ(Quaternion::Normalize({0, 0, 0, 0}), Quaternion::identity());
    // A long spin stays a rotation: the drift of each product is taken out as it comes.
    World w;
    Transform* t = w.CreateObject("t")->transform();
    for (int i = 0; i < 100000; ++i)
        t->Rotate({i % 3 == 0 ? 0.7f : 0.0f, i % 3 == 1 ? 1.3f : 0.0f, i % 3 == 2 ? -0.4f : 0.0f});
    const Quaternion r = t->localRotation();
    EXPECT_NEAR(Quaternion::Dot(r, r), 1.0f, 1e-6f);
}

}  // namespace
}  // namespace engine
