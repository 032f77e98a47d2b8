// The parking level scene "Day_Car 1" as built by the content: the level loaded from the pack
// by the stored id, the park place handed to the referee, the player's car fitted with its
// body and end markers, and a level won by driving the game's car with its controller.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/build_list.h"
#include "content/parking/level_pack.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_settings.h"
#include "game/parking/car_fit.h"
#include "game/parking/checkpoint_manager.h"
#include "game/parking/level_loader.h"
#include "game/parking/parking_manager.h"
#include "net/bridge/network.h"

namespace game::testing {
namespace {

using engine::GameObject;
using engine::Vector3;

// How far before the place the brake goes on.
constexpr float kBrakeBefore = 7.0f;

// Fixture for the offline parking scene. The world is declared before its scope, so the scope is
// built on a finished world and is destroyed before it; keep that order.
class ParkingScene : public ::testing::Test {
protected:
    engine::World world{Options()};
    engine::World::Scope scope{world};

    // Static because the initializer of the world member calls it while the fixture is still being
    // built.
    static engine::WorldOptions Options() {
        engine::WorldOptions o;
        o.buildList = content::BuildList();
        o.seed = 3;
        return o;
    }
    // Runs before a test opens the scene, so the stored car and the offline mode are in place when
    // the scene starts. Without offline mode the loader brings in no level.
    void SetUp() override {
        world.prefs().SetInt("Car0", 3);
        world.prefs().SetInt("CarID", 0);
        net::Network::Of(world).client().SetOfflineMode(true);
    }
    // A test may call this again after changing stored values; the scene is then built anew from
    // them. The two frames give start-up code time to run.
    void Open() {
        world.LoadSceneNow(content::scene::kParking);
        world.StepFrames(2);
    }
    ParkingManager* Manager() { return ParkingManager::Instance(world); }
    LevelLoader* Loader() { return world.FindObjectOfType<LevelLoader>(); }
    GameObject* Car() { return world.FindWithTag("Player"); }
    std::vector<CheckpointManager*> Levels() {
        return world.FindObjectsOfType<CheckpointManager>(true);
    }
    // True only while all six flags of the referee are set together. A missing referee counts as
    // not parked, so the call is valid at any moment.
    bool Parked() {
        ParkingManager* m = Manager();
        return m && m->t0 && m->t1 && m->t2 && m->t3 && m->tFront && m->tBack;
    }
};

// One row: the value stored under "LevelID" before the scene opens, and the index the loader must
// report for it.
struct LoadCase {
    int storedId;
    int index;
};

class ParkingSceneLoads : public ParkingScene, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(ParkingSceneLoads, TheStoredLevelIdPicksOneLevelOfThePack) {
    world.prefs().SetInt("LevelID", GetParam().storedId);
    Open();
    EXPECT_EQ(world.activeScene().name, "Day_Car 1");
    ASSERT_NE(Loader(), nullptr);
    EXPECT_EQ(Loader()->levelIndex(), GetParam().index);
    // Fatal on failure because the next line takes the front element, which an empty vector
    // doesn't have.
    ASSERT_EQ(Levels().size(), 1u);
    CheckpointManager* level = Levels().front();
    EXPECT_EQ(level->gameObject(), Loader()->level());
    ASSERT_NE(Manager(), nullptr);
    ASSERT_TRUE(level->parkPlaceRenderer);
    // Compares the raw pointers: the referee must hold the very renderer of the loaded level, not
    // one that merely looks the same.
    EXPECT_EQ(Manager()->ParkRenderer.get(), level->parkPlaceRenderer.get());
    EXPECT_EQ(level->parkPlaceRenderer->gameObject()->path(),
              level->gameObject()->name() + "/ParkingManager/Park Place");
    // The level's own pose, no parent.
    EXPECT_EQ(level->transform()->parent(), nullptr);
}

// Ids 0 to 2 pick the level of that index. Ids outside are held at the nearest end, so 40 gives 2
// and -7 gives 0.
INSTANTIATE_TEST_SUITE_P(Ids, ParkingSceneLoads,
                         ::testing::Values(LoadCase{0, 0}, LoadCase{1, 1}, LoadCase{2, 2},
                                           LoadCase{40, 2}, LoadCase{-7, 0}));

TEST_F(ParkingScene, OutsideOfflineModeNoLevelIsLoaded) {
    // Switched after SetUp but before Open, because the mode in force during the load decides
    // whether a level appears. The loader itself still exists and reports a null level.
    net::Network::Of(world).client().SetOfflineMode(false);
    Open();
    EXPECT_TRUE(Levels().empty());
    EXPECT_EQ(Loader()->level(), nullptr);
}

TEST_F(ParkingScene, TheFirstLevelsHintShowsOnlyUntilALevelOfThePackIsWon) {
    Open();
    EXPECT_NE(world.FindWithTag("Target"), nullptr);
    world.prefs().SetInt("SuccessLevels", 1);
    // Keeps the first level selected for the second load, so the missing hint can only come from
    // the stored count of won levels.
    world.prefs().SetInt("LevelID", 0);
    Open();
    EXPECT_EQ(world.FindWithTag("Target"), nullptr);
}

TEST_F(ParkingScene, TheCarArrivesWithItsBodyAndEndMarkers) {
    Open();
    GameObject* car = Car();
    ASSERT_NE(car, nullptr);
    int solid = 0, front = 0, back = 0;
    for (engine::Collider* c : car->GetComponentsInChildren<engine::Collider>(true)) {
        // Wheel colliders are left out of the three tallies and come back as the 4 in the total
        // below: 1 solid + 1 front + 1 back + 4 wheels = 7. The solid one is counted only on the
        // car's root object, so an extra solid collider on a child would show up as a wrong total.
        if (dynamic_cast<engine::WheelCollider*>(c)) continue;
        if (!c->isTrigger && c->gameObject() == car) ++solid;
        if (c->isTrigger && c->gameObject()->CompareTag("Front")) ++front;
        if (c->isTrigger && c->gameObject()->CompareTag("Back")) ++back;
    }
    EXPECT_EQ(solid, 1);
    EXPECT_EQ(front, 1);
    EXPECT_EQ(back, 1);
    // Fitted once: another frame adds nothing.
    world.StepFrames(3);
    EXPECT_EQ(car->GetComponentsInChildren<engine::Collider>(true).size(),
              static_cast<size_t>(solid + front + back + 4));
    EXPECT_FALSE(FitForParking(*car).body) << "a fitted car needs nothing more";
}

TEST_F(ParkingScene, TheGamesCarDrivenByItsControllerWinsTheFirstLevel) {
    world.prefs().SetInt("Coins", 2000);
    world.prefs().SetInt("LevelNum", 1);
    Open();
    GameObject* car = Car();
    ASSERT_NE(car, nullptr);
    auto* body = car->GetComponent<engine::Rigidbody>();
    const Vector3 place = content::ParkingPlaceCentres().at(0);
    // Driven the way a script or a keyboard drives it: through the named axes.
    engine::Input& input = engine::Input::Of(world);
    world.StepSeconds(1.0f);  // settle on the wheels
    // Gas until close, then brake to a stop.
    input.SetAxis("Vertical", 0.6f);
    // The car drives towards growing z, and braking starts 7 units short of the place's centre.
    // Throttle, braking force and this distance work together: changing one moves the stopping
    // point, which must lie within 0.5 of the centre.
    ASSERT_TRUE(world.StepUntil(
        [&] { return car->transform()->position().z > place.z - kBrakeBefore; }, 20.0f));
    input.SetAxis("Vertical", -0.6f);
    ASSERT_TRUE(world.StepUntil([&] { return body->velocity.magnitude() < 0.05f; }, 10.0f));
    input.SetAxis("Vertical", 0.0f);
    EXPECT_NEAR(car->transform()->position().z, place.z, 0.5f);
    EXPECT_TRUE(Parked()) << "car at " << car->transform()->position().x << ", "
                          << car->transform()->position().z;
    // The win may come some time after the car stands parked, so up to 5 seconds are allowed. The
    // referee is looked up afresh at each check and may be null.
    ASSERT_TRUE(world.StepUntil([&] { return Manager() && Manager()->FinisheD; }, 5.0f));
    // The win adds 3 coins to the 2000 stored above, and moves "SuccessLevels" from unset to 1 and
    // "LevelNum" from 1 to 2.
    EXPECT_EQ(world.prefs().GetInt("Coins"), 2003);
    EXPECT_EQ(world.prefs().GetInt("SuccessLevels"), 1);
    EXPECT_EQ(world.prefs().GetInt("LevelNum"), 2);
}

}  // namespace
}  // namespace game::testing
