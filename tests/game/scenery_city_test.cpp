// The city as the content builds it: the player's car, spawned by the offline loader, lights
// the tunnel's lamps as it drives through, and its wheels follow the smoke switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/build_list.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/light.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/skidmarks.h"
#include "game/scenery/ambient.h"
#include "game/scenery/light_zones.h"
#include "game/scenery/smoke.h"
#include "net/bridge/network.h"

namespace game {
namespace {

// Loads the built city scene offline with a fixed seed, then drives and inspects the player's car
// in the same World the scene runs in. The preference and offline mode are set before the load, so
// they are in place when the scene's objects are made. Car and Lamp look their object up afresh at
// each call and give null if the object or its component is missing, which is why the tunnel test
// asserts on them before it dereferences.
class CityScenery : public ::testing::Test {
protected:
    engine::World world{Options()};
    engine::World::Scope scope{world};

    static engine::WorldOptions Options() {
        engine::WorldOptions o;
        o.buildList = content::BuildList();
        o.seed = 5;
        return o;
    }
    void SetUp() override {
        world.prefs().SetInt("CarID", 0);
        net::Network::Of(world).client().SetOfflineMode(true);
        world.LoadSceneNow(content::scene::kCity);
        // Objects made during the load get two frames to start up before a test looks for them.
        world.StepFrames(2);
    }
    engine::Light* Lamp(int i) {
        engine::GameObject* go = world.Find("Tunnel/Lamp" + std::to_string(i));
        return go ? go->GetComponent<engine::Light>() : nullptr;
    }
    engine::CarController* Car() {
        auto* go = world.FindWithTag("Player");
        return go ? go->GetComponent<engine::CarController>() : nullptr;
    }
};

TEST_F(CityScenery, TheCarLightsTheTunnelAsItDrivesThrough) {
    ASSERT_NE(Car(), nullptr);
    for (int i = 0; i < 7; ++i) {
        ASSERT_NE(Lamp(i), nullptr) << i;
        EXPECT_FALSE(Lamp(i)->enabled()) << "lamp " << i << " starts off";
    }
    auto* north = world.Find("Tunnel/North")->GetComponent<LightZones::LightZone>();
    auto* south = world.Find("Tunnel/South")->GetComponent<LightZones::LightZone>();
    // Seven lamps but 4 + 4 entries: lamp 3 is listed by both zones, and the steps below rely on
    // that overlap.
    EXPECT_EQ(south->lights.size(), 4u);
    EXPECT_EQ(north->lights.size(), 4u);

    EXPECT_NEAR(Car()->transform()->position().x, -14.0f, 0.5f) << "on the first spawn point";
    // The axis stays held for the rest of the test, so each StepUntil carries on the same drive
    // from where the last one stopped.
    engine::Input::Of(world).SetAxis("Vertical", 1.0f);
    ASSERT_TRUE(world.StepUntil([&] { return Lamp(0)->enabled(); }, 20));
    EXPECT_TRUE(Lamp(3)->enabled()) << "the whole south half lights";
    EXPECT_FALSE(Lamp(6)->enabled());
    ASSERT_TRUE(world.StepUntil([&] { return Lamp(6)->enabled(); }, 20));
    // Lamp 0 going out shows that the car has left the south zone. Lamp 3 then loses one of its
    // two counts and keeps the north one.
    ASSERT_TRUE(world.StepUntil([&] { return !Lamp(0)->enabled(); }, 20));
    EXPECT_TRUE(Lamp(3)->enabled()) << "the shared lamp stays on in the north half";
    ASSERT_TRUE(world.StepUntil([&] { return !Lamp(6)->enabled(); }, 20));
    EXPECT_FALSE(Lamp(3)->enabled());
    EXPECT_GT(Car()->transform()->position().z, 120.0f) << "past the tunnel's end";
}

TEST_F(CityScenery, WheelsFollowTheSmokeSwitchAndTheParkHasItsLife) {
    auto wheels = Car()->gameObject()->GetComponentsInChildren<engine::WheelSkidSmoke>();
    ASSERT_EQ(wheels.size(), 4u);
    SmokeManager::Instance(world)->SetSmoke(true);
    for (auto* w : wheels)
        EXPECT_TRUE(w->emissionAllowed);
    // Both states are set in turn on the same wheels, so a flag that merely kept its starting
    // value would fail one of the two loops.
    SmokeManager::Instance(world)->SetSmoke(false);
    for (auto* w : wheels)
        EXPECT_FALSE(w->emissionAllowed);
    EXPECT_NE(world.FindObjectOfType<Birds>(), nullptr);
    auto* cat = world.FindObjectOfType<CatLogic>();
    ASSERT_NE(cat, nullptr);
    EXPECT_NE(cat->_target.get(), nullptr);
}

}  // namespace
}  // namespace game
