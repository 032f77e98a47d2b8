// What a player meets in the real parking level scene: replaying a won level pays nothing, the
// count overlay goes with every end of the level, and cones give way to the car.
#include <gtest/gtest.h>

#include <string>

#include "content/build_list.h"
#include "content/parking/level_pack.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/button.h"
#include "game/parking/collision_items.h"
#include "game/parking/level_loader.h"
#include "game/parking/parking_manager.h"
#include "net/bridge/network.h"

namespace game::testing {
namespace {

using engine::GameObject;
using engine::Vector3;

class ParkingFaults : public ::testing::Test {
protected:
    engine::World world{Options()};
    engine::World::Scope scope{world};

    static engine::WorldOptions Options() {
        engine::WorldOptions o;
        o.buildList = content::BuildList();
        o.seed = 5;
        return o;
    }
    engine::PlayerPrefs& prefs() { return world.prefs(); }
    void SetUp() override {
        prefs().SetInt("Car0", 3);
        prefs().SetInt("CarID", 0);
        prefs().SetInt("LevelNum", 1);
        net::Network::Of(world).client().SetOfflineMode(true);
    }
    // Opens the level scene with the stored level and lets the car settle on its wheels.
    void Open(int levelId) {
        prefs().SetInt("LevelID", levelId);
        world.LoadSceneNow(content::scene::kParking);
        world.StepSeconds(1.0f);
        ASSERT_NE(Manager(), nullptr);
        ASSERT_NE(Car(), nullptr);
    }
    ParkingManager* Manager() { return ParkingManager::Instance(world); }
    LevelLoader* Loader() { return world.FindObjectOfType<LevelLoader>(); }
    GameObject* Car() { return world.FindWithTag("Player"); }
    engine::Rigidbody* Body() { return Car()->GetComponent<engine::Rigidbody>(); }
    bool Shown(const std::string& path) { return world.Find(path) != nullptr; }
    bool Tap(const std::string& path) {
        GameObject* go = world.Find(path);
        auto* b = go ? go->GetComponent<engine::Button>() : nullptr;
        return b && b->Click();
    }
    // Puts the car, at rest, where it stands at `x`, `z` on the ground.
    void PutCar(float x, float z) {
        engine::Rigidbody* body = Body();
        body->set_position({x, body->position().y, z});
        body->velocity = Vector3::zero();
        body->angularVelocity = Vector3::zero();
    }
    // Parks the car in the played level's place and waits for the win.
    void ParkAndWin() {
        const Vector3 place =
            content::ParkingPlaceCentres().at(static_cast<size_t>(Loader()->levelIndex()));
        PutCar(place.x, place.z);
        ASSERT_TRUE(world.StepUntil([&] { return Manager() && Manager()->FinisheD; }, 8.0f))
            << "no win in level " << Loader()->levelIndex();
    }
    // "Next level" from the finish menu, through the loader scene back into the level.
    void NextLevel() {
        ASSERT_TRUE(Tap("Canvas/FinishMenu/Continue"));
        ASSERT_TRUE(world.StepUntil(
            [&] {
                return world.activeScene().name == "Day_Car 1" && !world.scenePending() &&
                       Manager() && !Manager()->FinisheD;
            },
            5.0f));
        world.StepSeconds(1.0f);
    }
};

TEST_F(ParkingFaults, ReplayingTheLastLevelOfThePackPaysOnlyTheFirstWin) {
    const int last = static_cast<int>(content::ParkingLevelAddresses().size()) - 1;
    prefs().SetInt("Coins", 0);
    prefs().SetInt("SuccessLevels", last);  // the last level is the frontier
    Open(last);
    ParkAndWin();
    EXPECT_EQ(prefs().GetInt("Coins"), 3);
    EXPECT_EQ(prefs().GetInt("SuccessLevels"), last + 1);
    for (int replay = 1; replay <= 2; ++replay) {
        NextLevel();
        EXPECT_EQ(Loader()->levelIndex(), last) << "past the last level the last is played";
        ParkAndWin();
        EXPECT_EQ(prefs().GetInt("Coins"), 3) << "replay " << replay;
        EXPECT_EQ(prefs().GetInt("SuccessLevels"), last + 1) << "replay " << replay;
        EXPECT_EQ(Manager()->rewardCoins(), 0);
    }
    EXPECT_EQ(prefs().GetInt("TotalPassed"), 3);
    // Leaving a level already won pays no bonus either.
    ASSERT_TRUE(Tap("Canvas/FinishMenu/Exit"));
    EXPECT_EQ(prefs().GetInt("Coins"), 3);
    EXPECT_EQ(prefs().GetInt("SuccessLevels"), last + 1);
}

TEST_F(ParkingFaults, AContactDuringTheHoldHidesTheCount) {
    struct Case {
        const char* what;
        bool alarmCar;
    };
    for (const Case& c : {Case{"a parked car's alarm", true}, Case{"a cone", false}}) {
        SCOPED_TRACE(c.what);
        Open(1);
        const Vector3 place = content::ParkingPlaceCentres().at(1);
        PutCar(place.x, place.z);
        ASSERT_TRUE(world.StepUntil([&] { return Manager()->holdRunning(); }, 2.0f));
        world.StepSeconds(1.0f);
        ASSERT_TRUE(Shown("Canvas/CountOverlay/Count"));
        if (c.alarmCar) {
            // Level 2 has parked cars on both sides of the place; one rolls against the parked
            // car (which stays in the place, the hold running).
            CollisionItemCar* alarm = world.FindObjectOfType<CollisionItemCar>();
            ASSERT_NE(alarm, nullptr);
            auto* rolling = alarm->gameObject()->AddComponent<engine::Rigidbody>();
            rolling->isKinematic = true;
            const float side = alarm->transform()->position().x > place.x ? 1.0f : -1.0f;
            ASSERT_TRUE(world.StepUntil(
                [&] {
                    if (Shown("Canvas/FailedMenu")) return true;
                    rolling->MovePosition(rolling->position() - Vector3{side * 0.05f, 0, 0});
                    return false;
                },
                3.0f));
        } else {
            // A cone rolls into the parked car.
            GameObject* cone = world.FindObjectOfType<CollisionItem>()->gameObject();
            auto* coneBody = cone->GetComponent<engine::Rigidbody>();
            ASSERT_NE(coneBody, nullptr);
            coneBody->set_position(Body()->position() + Vector3{2.0f, 0.4f, 0.0f});
            coneBody->velocity = {-4.0f, 0.0f, 0.0f};
            ASSERT_TRUE(world.StepUntil([&] { return Shown("Canvas/FailedMenu"); }, 3.0f));
        }
        world.StepSeconds(0.5f);
        EXPECT_FALSE(Shown("Canvas/CountOverlay")) << "the count stayed over the failed menu";
        EXPECT_FALSE(Shown("Canvas/CountOverlay/Count"));
        EXPECT_FALSE(Shown("Canvas/FinishMenu"));
        EXPECT_EQ(prefs().GetInt("TotalPassed"), 0);
    }
}

TEST_F(ParkingFaults, ACarPushesAConeAwayAndTheContactStillCounts) {
    Open(1);
    engine::LogCapture log(world.log());
    // The second cone of the level stands in the car's way.
    GameObject* cone = nullptr;
    for (CollisionItem* item : world.FindObjectsOfType<CollisionItem>())
        if (item->gameObject()->name() == "Cone 2") cone = item->gameObject();
    ASSERT_NE(cone, nullptr);
    const Vector3 coneAt = cone->transform()->position();
    auto* coneBody = cone->GetComponent<engine::Rigidbody>();
    ASSERT_NE(coneBody, nullptr) << "a cone is a body of its own";
    EXPECT_FLOAT_EQ(coneBody->mass, content::kConeMass);
    PutCar(coneAt.x, coneAt.z - 8.0f);
    // 20 km/h straight at it.
    const float speed = 20.0f / 3.6f;
    while (!log.Contains("BAAMS") && world.time() < 30.0f) {
        Body()->velocity = {0.0f, Body()->velocity.y, speed};
        world.Step();
    }
    ASSERT_TRUE(log.Contains("BAAMS")) << "the car never touched the cone";
    world.StepSeconds(0.3f);
    EXPECT_GT(Body()->velocity.z, 0.6f * speed) << "the car stopped dead against a cone";
    EXPECT_GT(cone->transform()->position().z, coneAt.z + 0.5f) << "the cone was not pushed";
    EXPECT_TRUE(Shown("Canvas/FailedMenu")) << "the contact counts on the pack's second level";
    EXPECT_EQ(prefs().GetInt("TotalCollisions"), 1);
}

}  // namespace
}  // namespace game::testing
