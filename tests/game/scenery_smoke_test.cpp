// The tyre-smoke switch: every wheel of every car, cars spawned after the switch, the
// manager's lifetime, and wheels whose link arrives late.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/cars/car_model.h"
#include "engine/core/world.h"
#include "engine/vehicle/skidmarks.h"
#include "game/scenery/smoke.h"

namespace game {
namespace {

using engine::GameObject;
using engine::WheelSkidSmoke;

// Spawns cars from the built model and checks that one switch, kept by the manager, sets
// emissionAllowed on their wheels. Each wheel has a smoke object whose SmokeInstance points back
// to it and joins the manager's list; SetSmoke reaches the wheels through that list, and a smoke
// that joins or receives its wheel later takes the switch at that point. SetUp builds the tunings
// before the model, and Spawn steps the world once so that a new car has started before its wheels
// are read.
class SmokeTest : public ::testing::Test {
protected:
    engine::World world;
    engine::World::Scope scope{world};
    GameObject* model = nullptr;

    void SetUp() override {
        content::BuildWheelsTunings(world);
        model = content::BuildCarModel(world);
    }
    std::vector<WheelSkidSmoke*> Spawn() {
        GameObject* car = world.Instantiate(model);
        world.Step();
        return car->GetComponentsInChildren<WheelSkidSmoke>();
    }
    static int Allowed(const std::vector<WheelSkidSmoke*>& wheels) {
        int n = 0;
        for (auto* w : wheels)
            n += w->emissionAllowed ? 1 : 0;
        return n;
    }
};

TEST_F(SmokeTest, SwitchReachesEveryWheelOfEveryCarIncludingLaterOnes) {
    auto first = Spawn();
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(Allowed(first), 0) << "no smoke until the switch is first set";
    SmokeManager* m = SmokeManager::Instance(world);
    EXPECT_EQ(m->smokes().size(), 4u);
    for (auto* w : first)
        EXPECT_EQ(w->smokeObject->GetComponent<SmokeInstance>()->system.get(), w)
            << "each smoke holds its own wheel";

    m->SetSmoke(true);
    auto second = Spawn();
    EXPECT_EQ(Allowed(first), 4);
    EXPECT_EQ(Allowed(second), 4) << "a car spawned after the switch takes it at once";

    m->SetSmoke(false);
    auto third = Spawn();
    // The first two cars are told by SetSmoke and the third takes the state as it spawns, so a sum
    // of 0 covers both paths.
    EXPECT_EQ(Allowed(first) + Allowed(second) + Allowed(third), 0);
    // Three cars of four wheels make 12, which also shows that no smoke is listed twice.
    EXPECT_EQ(m->smokes().size(), 12u);
    EXPECT_FALSE(SmokeManager::smokeEnabled(world));
}

TEST_F(SmokeTest, NoSmokeSceneRegistersNoWheel) {
    std::vector<engine::SceneEntry> list;
    // Nine empty scenes, 0 to 8, so that the one loaded next has build index 8.
    for (int i = 0; i <= 8; ++i)
        list.push_back({"Scene" + std::to_string(i), [](engine::World&) {}});
    world.SetBuildList(list);
    world.LoadSceneNow(8);
    // Switched on first, so the empty list and the inactive smoke objects below cannot be put down
    // to a switch that is off.
    SmokeManager::Instance(world)->SetSmoke(true);
    auto wheels = Spawn();
    EXPECT_TRUE(SmokeManager::Instance(world)->smokes().empty());
    for (auto* w : wheels)
        EXPECT_FALSE(w->smokeObject->activeSelf());
}

TEST_F(SmokeTest, ManagerPersistsAndASecondOneDestroysItself) {
    world.SetBuildList({{"A", [](engine::World&) {}},
                        {"B", [](engine::World& w) {
                             w.CreateObject("SceneSmoke")->AddComponent<SmokeManager>();
                         }}});
    world.LoadSceneNow(0);
    // Fills the manager's list before the load; without wheels in it, the later check that the
    // list is empty would prove nothing.
    Spawn();
    SmokeManager* m = SmokeManager::Instance(world);
    m->SetSmoke(true);
    world.LoadScene(1);
    // The frames let the requested load happen and the scene's second manager remove itself.
    world.StepFrames(2);
    EXPECT_EQ(SmokeManager::Instance(world), m) << "the first manager survives the load";
    EXPECT_EQ(world.Find("SceneSmoke"), nullptr) << "the scene's copy destroyed itself";
    EXPECT_TRUE(m->smokes().empty()) << "the old scene's wheels left the list";
    EXPECT_TRUE(SmokeManager::smokeEnabled(world));
    auto later = Spawn();
    EXPECT_EQ(Allowed(later), 4);
}

TEST_F(SmokeTest, SmokeEnabledBeforeItsWheelExistsGetsTheSwitchWhenTheWheelArrives) {
    SmokeManager::Instance(world)->SetSmoke(false);
    GameObject* smoke = world.CreateObject("Smoke");
    auto* instance = smoke->AddComponent<SmokeInstance>();
    // A smoke is listed even while it has no wheel, so code that walks the list must cope with an
    // empty system.
    ASSERT_EQ(SmokeManager::Instance(world)->smokes().size(), 1u);
    SmokeManager::Instance(world)->SetSmoke(false);  // nothing to reach yet: no crash
    GameObject* wheelGo = world.CreateObject("Wheel");
    // Kept inactive until smokeObject is set, because the wheel hands itself to its smoke when it
    // wakes.
    wheelGo->SetActive(false);
    auto* wheel = wheelGo->AddComponent<WheelSkidSmoke>();
    wheel->smokeObject = smoke;
    // Still true here, so the false at the end can come only from the handover and not from the
    // wheel's starting value.
    ASSERT_TRUE(wheel->emissionAllowed);
    wheelGo->SetActive(true);  // the wheel wakes and hands itself over
    EXPECT_EQ(instance->system.get(), wheel);
    EXPECT_FALSE(wheel->emissionAllowed);
}

TEST(SmokeShutdownTest, SmokesLeavingAfterTheManagerMakeNoNewOne) {
    // Held by pointer so that the end of the World is a step of the test itself.
    auto world = std::make_unique<engine::World>();
    {
        // The Scope refers to the World, so it gets a block of its own and ends before the World
        // is reset.
        engine::World::Scope scope(*world);
        content::BuildWheelsTunings(*world);
        world->Instantiate(content::BuildCarModel(*world));
        world->Step();
        SmokeManager* m = SmokeManager::Existing(*world);
        ASSERT_NE(m, nullptr);
        world->Destroy(m->gameObject());
        world->Step();
        // Each smoke leaves the list with no manager there to leave. The leave has to look for an
        // existing manager and accept that there is none.
        for (auto* s : world->FindObjectsOfType<SmokeInstance>())
            s->set_enabled(false);
        EXPECT_EQ(SmokeManager::Existing(*world), nullptr);
        EXPECT_EQ(world->Find("SmokeManager"), nullptr);
        // Re-enabled, a smoke makes the manager again, as on first use.
        world->FindObjectsOfType<SmokeInstance>().front()->set_enabled(true);
        EXPECT_NE(SmokeManager::Existing(*world), nullptr);
    }
    // The World ends with its cars and the manager: every smoke leaves while the manager is
    // going too, and none may make a new object on the way out (ASan reports it if one does).
    world.reset();
}

}  // namespace
}  // namespace game
