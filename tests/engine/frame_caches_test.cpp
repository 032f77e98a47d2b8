// What per-frame code keeps instead of looking up again: the World's values by type, and the
// components a wheel finds next to itself. Each must follow what it keeps when that changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/hierarchy_cache.h"
#include "engine/core/world.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/particle_system.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/skidmarks.h"

namespace engine {
namespace {

// ---------------------------------------------------------------------------- World values

struct Counter {
    int value = 0;
};
struct Other {
    int value = 0;
};

std::vector<std::string>* gGone = nullptr;

struct Second {
    ~Second() {
        if (gGone) gGone->push_back("second");
    }
};
struct First {
    World* world = nullptr;
    ~First() {
        // Made before Second, so gone after it: by now Second must not be found.
        if (gGone) gGone->push_back(world && world->Find<Second>() ? "first saw second" : "first");
    }
};

TEST(WorldValues, OnePerWorldFoundByTypeAndGoneInReverseOrder) {
    std::vector<std::string> gone;
    gGone = &gone;
    {
        World a, b;
        EXPECT_EQ(a.Find<Counter>(), nullptr);
        a.Get<Counter>().value = 3;
        EXPECT_EQ(a.Find<Counter>(), &a.Get<Counter>());
        EXPECT_EQ(a.Get<Counter>().value, 3);
        EXPECT_EQ(b.Find<Counter>(), nullptr);  // the other World has none yet
        b.Get<Counter>().value = 5;
        EXPECT_EQ(a.Get<Counter>().value, 3);
        EXPECT_EQ(b.Get<Counter>().value, 5);
        EXPECT_EQ(a.Find<Other>(), nullptr);  // another type is another value
        a.Get<Other>().value = 9;
        EXPECT_EQ(a.Get<Counter>().value, 3);
        a.Get<First>().world = &a;
        a.Get<Second>();
    }
    gGone = nullptr;
    EXPECT_EQ(gone, (std::vector<std::string>{"second", "first"}));
}

// ---------------------------------------------------------------------------- frame passes

TEST(FramePasses, AHookPassRunsTheHooksThereAsItBeganEvenWhenTheListChanges) {
    World w;
    std::vector<std::string> calls;
    int b = 0, added = 0;
    int a = w.AddHook(FramePhase::PreFrame, [&] {
        calls.push_back("a");
        if (calls.size() == 1) {
            w.RemoveHook(a);  // itself and the next one: both still run in this pass
            w.RemoveHook(b);
            added = w.AddHook(FramePhase::PreFrame, [&] { calls.push_back("new"); });
        }
    });
    b = w.AddHook(FramePhase::PreFrame, [&] { calls.push_back("b"); });
    w.AddHook(FramePhase::FixedStep, [&] { calls.push_back("fixed"); });
    w.Step(0.01f);  // no fixed step yet
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    w.Step(0.01f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "new", "fixed"}));
    w.RemoveHook(added);
    w.Step(0.0f);
    EXPECT_EQ(calls.size(), 4u);
}

TEST(FramePasses, AHookThatLoadsASceneRunsTheLoadsPhasesInsideItsOwn) {
    World w;
    std::vector<std::string> calls;
    w.SetBuildList({{"first", [](World&) {}}, {"second", [](World&) {}}});
    w.AddHook(FramePhase::PreFrame, [&] {
        calls.push_back("pre");
        if (calls.size() == 1) w.LoadSceneNow(1);
    });
    w.AddHook(FramePhase::SceneLoaded, [&] { calls.push_back("loaded"); });
    w.AddHook(FramePhase::PreFrame, [&] { calls.push_back("pre2"); });
    w.Step(0.0f);
    w.Step(0.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"pre", "loaded", "pre2", "pre", "pre2"}));
}

class Starter : public Component {
    ENGINE_COMPONENT(Starter)
public:
    std::vector<std::string>* calls = nullptr;
    Coroutine Once(std::string name) {
        co_await NextFrame{};
        calls->push_back(name);
    }
    Coroutine StartsAnother() {
        co_await NextFrame{};
        calls->push_back("outer");
        StartCoroutine(Once("inner"));  // waits from now: runs on a later frame
    }
};

TEST(FramePasses, ARoutineStartedDuringAPassWaitsForALaterOne) {
    World w;
    std::vector<std::string> calls;
    auto* s = w.CreateObject("s")->AddComponent<Starter>();
    s->calls = &calls;
    s->StartCoroutine(s->StartsAnother());
    s->StartCoroutine(s->Once("second"));
    w.Step(0.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"outer", "second"}));
    EXPECT_EQ(w.routineCount(), 1u);  // the two that ended are gone
    w.Step(0.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"outer", "second", "inner"}));
    EXPECT_EQ(w.routineCount(), 0u);
}

// ---------------------------------------------------------------------------- wheel parts

TEST(WheelParts, TheWheelColliderIsFoundAgainWhenItIsReplaced) {
    World w;
    GameObject* go = w.CreateObject("wheel");
    auto* wheel = go->AddComponent<CarWheelCollider>();
    WheelCollider* first = wheel->wheelCollider();
    ASSERT_NE(first, nullptr);  // made when the wheel woke
    EXPECT_EQ(wheel->wheelCollider(), go->GetComponent<WheelCollider>());
    first->steerAngle = 12.0f;
    EXPECT_EQ(wheel->steerAngle(), 12.0f);

    w.Destroy(first);
    EXPECT_EQ(wheel->wheelCollider(), nullptr);
    EXPECT_EQ(wheel->steerAngle(), 0.0f);
    w.Step(0.02f);  // the old one is freed
    auto* second = go->AddComponent<WheelCollider>();
    second->steerAngle = -4.0f;
    EXPECT_EQ(wheel->wheelCollider(), second);
    EXPECT_EQ(wheel->steerAngle(), -4.0f);
}

TEST(WheelParts, SmokeGoesToTheParticlesOfTheCurrentSmokeObject) {
    World w;
    GameObject* go = w.CreateObject("wheel");
    go->AddComponent<CarWheelCollider>();
    auto* smoke = go->AddComponent<WheelSkidSmoke>();
    auto smokeObject = [&w](const char* name) {
        GameObject* s = w.CreateObject(name);
        s->AddComponent<ParticleSystem>()->emission.rateOverTime = 99.0f;
        return s;
    };
    GameObject* a = smokeObject("a");
    GameObject* b = smokeObject("b");
    smoke->smokeObject = a;
    w.Step(0.02f);  // in the air: no slip, rate 0
    EXPECT_EQ(a->GetComponent<ParticleSystem>()->emission.rateOverTime, 0.0f);

    // Pointed at another object: that one's particles take the rate, the old ones are left.
    a->GetComponent<ParticleSystem>()->emission.rateOverTime = 99.0f;
    smoke->smokeObject = b;
    w.Step(0.02f);
    EXPECT_EQ(b->GetComponent<ParticleSystem>()->emission.rateOverTime, 0.0f);
    EXPECT_EQ(a->GetComponent<ParticleSystem>()->emission.rateOverTime, 99.0f);

    // The particle system replaced on the same object: the new one takes it.
    w.Destroy(b->GetComponent<ParticleSystem>());
    w.Step(0.02f);
    auto* fresh = b->AddComponent<ParticleSystem>();
    fresh->emission.rateOverTime = 99.0f;
    w.Step(0.02f);
    EXPECT_EQ(fresh->emission.rateOverTime, 0.0f);
}

// The smoke reads the wheel collider there now: a destroyed one is never read again (freed
// after its frame), and one added afterwards is the one read.
TEST(WheelParts, SmokeReadsTheWheelColliderThereNow) {
    World w;
    GameObject* go = w.CreateObject("wheel");
    auto* first = go->AddComponent<WheelCollider>();
    auto* smoke = go->AddComponent<WheelSkidSmoke>();
    GameObject* puff = w.CreateObject("puff");
    auto* ps = puff->AddComponent<ParticleSystem>();
    smoke->smokeObject = puff;
    for (int i = 0; i < 3; ++i)
        w.Step(0.02f);
    EXPECT_EQ(smoke->slip(), 0.0f);  // in the air
    w.Destroy(first);
    for (int i = 0; i < 3; ++i)
        w.Step(0.02f);
    EXPECT_EQ(smoke->slip(), 0.0f);
    go->AddComponent<WheelCollider>();
    ps->emission.rateOverTime = 99.0f;
    for (int i = 0; i < 3; ++i)
        w.Step(0.02f);
    EXPECT_EQ(smoke->slip(), 0.0f);
    EXPECT_EQ(ps->emission.rateOverTime, 0.0f);
}

TEST(WheelParts, HierarchyFindAsksAgainOnlyAfterAChange) {
    World w;
    GameObject* go = w.CreateObject("thing");
    HierarchyFind<Transform> found;
    int searches = 0;
    auto find = [&] {
        ++searches;
        return go->transform();
    };
    EXPECT_EQ(found.Get(w, find), go->transform());
    EXPECT_EQ(found.Get(w, find), go->transform());
    EXPECT_EQ(searches, 1);
    w.CreateObject("another");
    EXPECT_EQ(found.Get(w, find), go->transform());
    EXPECT_EQ(searches, 2);
    HierarchyFind<Transform> copy = found;  // a copy finds for itself
    copy.Get(w, find);
    EXPECT_EQ(searches, 3);
    World other;
    found.Get(other, find);  // another World is another hierarchy
    EXPECT_EQ(searches, 4);
}

}  // namespace
}  // namespace engine
