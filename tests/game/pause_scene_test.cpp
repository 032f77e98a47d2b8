// The pause menu as the driving scenes carry it: in a parking level the hold and the clock go
// on behind the open panel; in an online room retry moves only the car, with the panel open.
#include <gtest/gtest.h>

#include "content/build_list.h"
#include "content/parking/level_pack.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_registry.h"
#include "game/garage/vehicle_loader.h"
#include "game/parking/parking_manager.h"
#include "game/pause/pause_men.h"
#include "net/bridge/network.h"
#include "online_fixture.h"

namespace game::testing {
namespace {

using engine::GameObject;

TEST(PauseInALevel, TheHoldGoesOnAndTheLevelIsWonWhileThePanelIsOpen) {
    engine::WorldOptions o;
    o.buildList = content::BuildList();
    o.seed = 3;
    engine::World world(o);
    engine::World::Scope scope(world);
    // The prefs are written before the scene loads, so code that reads them at its start finds
    // them.
    world.prefs().SetInt("Car0", 3);
    world.prefs().SetInt("CarID", 0);
    net::Network::Of(world).client().SetOfflineMode(true);
    world.LoadSceneNow(content::scene::kParking);
    world.StepFrames(2);
    GameObject* car = world.FindWithTag("Player");
    ASSERT_NE(car, nullptr);
    auto* body = car->GetComponent<engine::Rigidbody>();
    const float placeZ = content::ParkingPlaceCentres().at(0).z;
    engine::Input& input = engine::Input::Of(world);
    world.StepSeconds(1.0f);
    // Drives on part throttle until 7 m short of the first place, then reverses the axis to brake.
    // The rest of the way is covered while the car slows, so throttle, distance and braking have
    // to be tuned together.
    input.SetAxis("Vertical", 0.6f);
    ASSERT_TRUE(
        world.StepUntil([&] { return car->transform()->position().z > placeZ - 7.0f; }, 20.0f));
    input.SetAxis("Vertical", -0.6f);
    ASSERT_TRUE(world.StepUntil([&] { return body->velocity.magnitude() < 0.05f; }, 10.0f));
    // Released as soon as the car has all but stopped; held longer, the negative axis could back
    // it out of the place.
    input.SetAxis("Vertical", 0.0f);

    // Parked: the player opens the pause panel from the HUD and waits there.
    GameObject* pause = world.Find("Canvas/HUD/Pause");
    ASSERT_NE(pause, nullptr);
    // Clicks the scene's own button instead of calling Pause(), so its wiring is tested too.
    ASSERT_TRUE(pause->GetComponent<engine::Button>()->Click());
    PauseMen* menu = world.FindObjectOfType<PauseMen>();
    ASSERT_TRUE(menu->PauseMenu->activeSelf());
    EXPECT_FLOAT_EQ(world.timeScale(), 1.0f);
    // Six seconds is the longest wait, not the length of the hold: stepping ends once the manager
    // reports the finish. The instance is tested before its field is read.
    ASSERT_TRUE(world.StepUntil(
        [&] {
            return ParkingManager::Instance(world) && ParkingManager::Instance(world)->FinisheD;
        },
        6.0f));
    EXPECT_TRUE(menu->PauseMenu->activeSelf());
    EXPECT_EQ(world.prefs().GetInt("SuccessLevels"), 1);
}

class PauseOnline : public OnlineTest {};

TEST_F(PauseOnline, RetryInARoomPutsOnlyTheCarBackAndLeavesThePanelOpen) {
    engine::World& w = Boot("retry");
    ASSERT_TRUE(HostRoom(w, "Retry room", 0));
    ASSERT_TRUE(StepUntil([&] { return VehicleLoader::Instance(w) != nullptr; }, 5.0f));
    engine::CarController* car = engine::VehicleRegistry::Of(w).activePlayerVehicle();
    ASSERT_NE(car, nullptr);
    StepSeconds(1.0f);
    const engine::Vector3 start = car->transform()->position();
    engine::Input::Of(w).SetAxis("Vertical", 1.0f);
    StepSeconds(1.5f);
    engine::Input::Of(w).SetAxis("Vertical", 0.0f);
    // The car must be well away first. Without these 2 m, the later check for less than 1 m from
    // the start would pass even if Retry() did nothing.
    ASSERT_GT((car->transform()->position() - start).magnitude(), 2.0f);

    PauseMen* menu = w.FindObjectOfType<PauseMen>();
    ASSERT_NE(menu, nullptr);
    // The map's own dials and chat panel, never shown together by the menu's toggles.
    ASSERT_TRUE(menu->tahometer && menu->speedometer && menu->ChatUI);
    EXPECT_EQ(menu->tahometer->path(), "Canvas/HUD/Tahometer");
    EXPECT_EQ(menu->ChatUI->path(), "Canvas/HUD/Chat");
    menu->ScritPokazatPribori(1);
    // Unequal flags mean that one of the two is shown and the other is not, which asks for more
    // than "not both".
    EXPECT_TRUE(menu->tahometer->activeSelf() != menu->ChatUI->activeSelf());
    menu->OpenCloseChatUI();
    EXPECT_TRUE(menu->ChatUI->activeSelf());
    EXPECT_FALSE(menu->tahometer->activeSelf());
    menu->Pause();
    // Taken just before Retry(), so an equal count afterwards proves that no scene was loaded;
    // offline the same call costs two loads.
    const int loads = w.sceneLoadCount();
    menu->Retry();
    StepSeconds(0.5f);
    EXPECT_LT((car->transform()->position() - start).magnitude(), 1.0f);
    EXPECT_TRUE(menu->PauseMenu->activeSelf());
    EXPECT_FALSE(menu->loading->activeSelf());
    EXPECT_EQ(w.sceneLoadCount(), loads);
    EXPECT_EQ(Scene(w), "City");
    EXPECT_TRUE(Client(w).InRoom());
}

}  // namespace
}  // namespace game::testing
