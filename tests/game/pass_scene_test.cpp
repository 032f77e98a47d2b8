// A mountain-pass run in the scenes the content builds, with the physics: contacts with the
// pass's obstacles counted once a second each and losing the run after too many, the finish
// volume taken by the player's car with its coins, points and rank, the clock, the traffic
// amount from the launcher and the winter tyres.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/build_list.h"
#include "content/pass/pass_scene.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/vehicle/traffic.h"
#include "game/garage/load_scene.h"
#include "game/pass/pass_rules.h"
#include "tests/game/pass_fixture.h"

namespace game::testing {
namespace {

// The run allows three contacts, so the fourth one ends it. A loss takes 25 points, 300 - 25 =
// 275, and the progress text shows what is left above the last full hundred, 75. No coins are paid
// and the stored 100 stay as they were.
TEST_F(PassSceneTest, TheFourthCountedContactLosesTheRun) {
    world.prefs().SetInt("CurrentELO", 300);
    world.prefs().SetInt("CurrentRank", 3);
    world.prefs().SetInt("Coins", 100);
    Open();
    ASSERT_NE(Run(), nullptr);
    EXPECT_EQ(Run()->AmountFails, 3);
    Ram ram = AddRam(1.0f);
    engine::LogCapture cap(world.log());
    // A single ram makes all four contacts. The menu check runs on each pass, so a loss that came
    // too early would fail as well as one that never came.
    for (int i = 1; i <= 4; ++i) {
        ASSERT_TRUE(Bump(ram)) << "contact " << i;
        EXPECT_EQ(Run()->ColisionInGame, i);
        if (i == 1) {
            EXPECT_TRUE(Shown("Canvas/Crash")) << "the crash overlay flashes";
        }
        EXPECT_EQ(Shown("Canvas/LoseMenu"), i == 4) << "after contact " << i;
        // Longer than the second during which the same obstacle isn't counted again. With a
        // shorter wait the next bump would touch the car but leave the count unchanged.
        world.StepSeconds(1.1f);
    }
    EXPECT_EQ(cap.Count("hu"), 4);
    EXPECT_TRUE(Run()->wasFinish);
    EXPECT_FALSE(Shown("Canvas/Controls"));
    EXPECT_FALSE(Shown("Canvas/HUD/Pause"));
    EXPECT_EQ(Text("Canvas/LoseMenu/Coins"), "0");
    EXPECT_EQ(Text("Canvas/LoseMenu/Points"), "275");
    EXPECT_EQ(Text("Canvas/LoseMenu/Gained"), "-25");
    EXPECT_EQ(Text("Canvas/LoseMenu/ProgressText"), "75 / 100");
    EXPECT_EQ(world.prefs().GetInt("CurrentELO"), 275);
    // The crash overlay goes off again 2 s after the last contact.
    ASSERT_TRUE(world.StepUntil([&] { return !Shown("Canvas/Crash"); }, 1.5f));
    EXPECT_NEAR(world.time() - ram.touches->times.back(), 2.0f, 0.05f);

    // After the end nothing counts and the finish pays nothing.
    ASSERT_TRUE(Bump(ram));
    EXPECT_EQ(Run()->ColisionInGame, 4);
    FinishAt(60.0f, 0, 10);
    EXPECT_FALSE(Shown("Canvas/WinMenu"));
    EXPECT_EQ(world.prefs().GetInt("Coins"), 100);
    EXPECT_EQ(world.prefs().GetInt("CurrentELO"), 275);
}

// The one-second pause belongs to each obstacle and not to the run. Two rams can therefore both
// count in quick succession, while one ram touching twice counts once.
TEST_F(PassSceneTest, OneObstacleCountsOnceASecondTwoObstaclesCountEach) {
    Open();
    Ram left = AddRam(-1.0f);
    Ram right = AddRam(1.0f);
    // Two obstacles within a second: each counts.
    ASSERT_TRUE(Bump(right));
    ASSERT_TRUE(Bump(left));
    // Shows that the two contacts really fell within one second; otherwise a pause shared by all
    // obstacles would give the same count.
    EXPECT_LT(left.touches->times[0] - right.touches->times[0], 0.8f);
    EXPECT_EQ(Run()->ColisionInGame, 2);
    // The same obstacle again 0.8 s after its first contact: not counted.
    ASSERT_TRUE(world.StepUntil(
        [&] { return world.time() - right.touches->times[0] >= 0.8f - 0.21f; }, 2.0f));
    // The wait above ends 0.21 s early to leave time for the ram's travel to the car, so the touch
    // itself lands near 0.8 s.
    ASSERT_TRUE(Bump(right));
    // Fatal on failure because the next line reads the second recorded time. It also proves that a
    // contact took place, so the unchanged count isn't due to a miss.
    ASSERT_EQ(right.touches->count(), 2);
    EXPECT_NEAR(right.touches->times[1] - right.touches->times[0], 0.8f, 0.15f);
    EXPECT_EQ(Run()->ColisionInGame, 2);
    // Past a second it counts again.
    world.StepSeconds(1.0f);
    ASSERT_TRUE(Bump(right));
    EXPECT_EQ(Run()->ColisionInGame, 3);
}

TEST_F(PassSceneTest, ContactsCountOnlyOfflineAndInTheRunsThatCountThem) {
    // The long pass (build 5) keeps no count.
    Open(content::scene::kPassFree);
    ASSERT_NE(Run(), nullptr);
    Ram ram = AddRam(1.0f);
    ASSERT_TRUE(Bump(ram));
    EXPECT_EQ(Run()->ColisionInGame, 0);
    EXPECT_FALSE(ram.obstacle->Animate);

    // Online nothing counts, even in the summer run.
    Open(content::scene::kPass);
    Ram other = AddRam(1.0f);
    // Turned off only after the scene was opened offline, so the run exists and the mode is judged
    // at the moment of contact.
    net::Network::Of(world).client().SetOfflineMode(false);
    ASSERT_TRUE(Bump(other));
    EXPECT_EQ(Run()->ColisionInGame, 0);
}

// Loaded directly instead of through Open, since no car has to settle here. The path lookup also
// finds hidden objects, so a null result means that the finish, traffic and clock are absent and
// not just switched off.
TEST_F(PassSceneTest, AsAnOnlineMapTheLongPassIsDrivenFreely) {
    net::Network::Of(world).client().SetOfflineMode(false);
    world.LoadSceneNow(content::scene::kPassFree);
    world.StepFrames(2);
    EXPECT_EQ(Run(), nullptr);
    EXPECT_EQ(At("Finish"), nullptr);
    EXPECT_EQ(At("Traffic"), nullptr);
    EXPECT_EQ(At("Canvas/HUD/Clock"), nullptr);
    ASSERT_NE(At("SpawnPoints"), nullptr);
    EXPECT_EQ(At("SpawnPoints")->transform()->childCount(), 8);
}

// One finish: the run's time in seconds, its contacts and its traffic amount, then the coins and
// points as the win menu writes them.
struct FinishCase {
    float t;
    int c;
    int a;
    const char* coins;
    const char* gained;
};

class PassFinish : public PassSceneTest, public ::testing::WithParamInterface<FinishCase> {};

// Coins and points are checked on the menu and in the stored values, starting from 1000 coins and
// 50 points. FinishAt replaces the run's contacts and traffic, so the row decides the reward and
// not the scene.
TEST_P(PassFinish, TheFinishPaysCoinsAndPoints) {
    const FinishCase& k = GetParam();
    world.prefs().SetInt("Coins", 1000);
    world.prefs().SetInt("CurrentELO", 50);
    Open();
    FinishAt(k.t, k.c, k.a);
    ASSERT_TRUE(Shown("Canvas/WinMenu"));
    EXPECT_EQ(Text("Canvas/WinMenu/Coins"), k.coins);
    EXPECT_EQ(Text("Canvas/WinMenu/Gained"), k.gained);
    EXPECT_EQ(world.prefs().GetInt("Coins"), 1000 + std::stoi(k.coins));
    // Skips the plus sign and the space, so "+ 8" gives 8.
    const int points = std::stoi(std::string(k.gained).substr(2));
    EXPECT_EQ(world.prefs().GetInt("CurrentELO"), 50 + points);
    EXPECT_EQ(Text("Canvas/WinMenu/Points"), std::to_string(50 + points));
}

// The rows fit points of 100 * a / (t + c), cut to whole numbers, with coins at 500 times the
// uncut value. For the first row 1000 / 122.5 is about 8.16, which gives 8 points and 4081 coins.
// More contacts or a longer time lower the reward, and no traffic pays nothing.
INSTANTIATE_TEST_SUITE_P(Runs, PassFinish,
                         ::testing::Values(FinishCase{120.5f, 2, 10, "4081", "+ 8"},
                                           FinishCase{90.0f, 0, 10, "5555", "+ 11"},
                                           FinishCase{100.0f, 0, 10, "4999", "+ 9"},
                                           FinishCase{100.0f, 0, 0, "0", "+ 0"},
                                           // Would divide by zero.
                                           FinishCase{0.0f, 0, 10, "0", "+ 0"}));

// The 30 points take 380 to 410, past the next hundred, so rank 3 becomes 4 and the progress
// starts again at 10. Points are stored at once while the rank follows later, after the new-rank
// sign.
TEST_F(PassSceneTest, PointsPastAHundredStepTheRankUpAfterTheNewRankShows) {
    world.prefs().SetInt("CurrentELO", 380);
    world.prefs().SetInt("CurrentRank", 3);
    Open();
    EXPECT_EQ(Text("Canvas/WinMenu/Rank"), "3");
    // Taken before the finish, so the 2.7 s checked below include the few steps FinishAt needs to
    // get the volume taken.
    const float start = world.time();
    FinishAt(33.0f, 0, 10);  // 30 points
    EXPECT_EQ(Text("Canvas/WinMenu/Points"), "410");
    EXPECT_EQ(Text("Canvas/WinMenu/Gained"), "+ 30");
    EXPECT_EQ(Text("Canvas/WinMenu/ProgressText"), "10 / 100");
    auto* slider = At("Canvas/WinMenu/Progress")->GetComponent<engine::Slider>();
    EXPECT_EQ(slider->value(), 10.0f);
    // Together with the 0.2 s step below, this pins the new-rank sign to between 1.6 and 1.8 s
    // after the finish. The stored rank must still be the old one at that point.
    world.StepSeconds(1.6f);
    EXPECT_FALSE(Shown("Canvas/WinMenu/NewRank"));
    world.StepSeconds(0.2f);
    EXPECT_TRUE(Shown("Canvas/WinMenu/NewRank"));
    EXPECT_EQ(world.prefs().GetInt("CurrentRank"), 3);
    ASSERT_TRUE(world.StepUntil([&] { return world.prefs().GetInt("CurrentRank") == 4; }, 2.0f));
    EXPECT_NEAR(world.time() - start, 2.7f, 0.1f);
    EXPECT_EQ(Text("Canvas/WinMenu/Rank"), "4");
    EXPECT_TRUE(Shown("Canvas/WinMenu/RedBadge"));
    EXPECT_FALSE(Shown("Canvas/WinMenu/YellowBadge"));
    EXPECT_EQ(world.prefs().GetInt("CurrentELO"), 410);

    // After the finish nothing counts and a second finish pays nothing more.
    const int coins = world.prefs().GetInt("Coins");
    // Called directly, past the obstacles and their one-second pause, so only the ended run can be
    // what keeps the count at 0.
    Run()->CollisionEvent();
    EXPECT_EQ(Run()->ColisionInGame, 0);
    Run()->Finish();
    EXPECT_EQ(world.prefs().GetInt("Coins"), coins);
    EXPECT_EQ(world.prefs().GetInt("CurrentELO"), 410);
}

// From 250, 240 points lead to 490, which is two hundreds further, yet the run raises the rank
// only from 2 to 3. The next garage start works the rank out from the points and makes it 4.
TEST_F(PassSceneTest, TheRankStepsByOneWhateverThePointsWon) {
    world.prefs().SetInt("CurrentELO", 250);
    world.prefs().SetInt("CurrentRank", 2);
    Open();
    FinishAt(10.0f, 0, 24);  // 240 points
    EXPECT_EQ(Text("Canvas/WinMenu/Points"), "490");
    world.StepSeconds(3.0f);
    EXPECT_EQ(world.prefs().GetInt("CurrentRank"), 3);
    EXPECT_EQ(world.prefs().GetInt("CurrentELO"), 490);
}

// One loss: the stored points and rank before the run, the points and progress text on the lose
// menu, then the points and rank left in storage.
struct LossCase {
    int points;
    int rank;
    const char* shownPoints;
    const char* progress;
    int storedPoints;
    int rankAfter;
};

class PassLoss : public PassSceneTest, public ::testing::WithParamInterface<LossCase> {};

TEST_P(PassLoss, ALossTakes25PointsNeverBelowZero) {
    const LossCase& k = GetParam();
    world.prefs().SetInt("CurrentELO", k.points);
    world.prefs().SetInt("CurrentRank", k.rank);
    Open();
    // One call more than the allowed contacts, four in all with no step between them. This works
    // because the one-second pause sits with the obstacle and not in the run's own count.
    for (int i = 0; i <= Run()->AmountFails; ++i)
        Run()->CollisionEvent();
    ASSERT_TRUE(Shown("Canvas/LoseMenu"));
    EXPECT_EQ(Text("Canvas/LoseMenu/Coins"), "0");
    EXPECT_EQ(Text("Canvas/LoseMenu/Points"), k.shownPoints);
    EXPECT_EQ(Text("Canvas/LoseMenu/Gained"), "-25");
    EXPECT_EQ(Text("Canvas/LoseMenu/ProgressText"), k.progress);
    EXPECT_EQ(world.prefs().GetInt("CurrentELO"), k.storedPoints);
    // The lowered rank is stored between 1.6 and 1.8 s after the loss. That is sooner than after a
    // win, where the rank changes at about 2.7 s.
    world.StepSeconds(1.6f);
    EXPECT_EQ(world.prefs().GetInt("CurrentRank"), k.rank);
    world.StepSeconds(0.2f);
    EXPECT_EQ(world.prefs().GetInt("CurrentRank"), k.rankAfter);
    EXPECT_EQ(Text("Canvas/LoseMenu/Rank"), std::to_string(k.rankAfter));
}

// 10 points fall to 0 and not to -15, though the menu still shows "-25". 120 falls to 95, below a
// hundred, so rank 1 becomes 0; 300 falls to 275 and rank 3 becomes 2.
INSTANTIATE_TEST_SUITE_P(Losses, PassLoss,
                         ::testing::Values(LossCase{10, 0, "0", "0 / 100", 0, 0},
                                           LossCase{120, 1, "95", "95 / 100", 95, 0},
                                           LossCase{300, 3, "275", "75 / 100", 275, 2}));

TEST_F(PassSceneTest, TheClockShowsMinutesAndSeconds) {
    Open();
    const std::pair<float, const char*> cases[] = {
        {9.5f, "0 : 09"}, {65.0f, "1 : 05"}, {75.0f, "1 : 15"}, {600.0f, "10 : 00"}};
    for (const auto& [seconds, text] : cases) {
        // The step after this adds its own small time before the text is read. The chosen values
        // lie far enough below the next full second for that not to matter.
        Run()->TimeForLevel = seconds;
        world.Step();
        EXPECT_EQ(Text("Canvas/HUD/Clock"), text) << seconds;
    }
    // It keeps running after the end.
    for (int i = 0; i <= Run()->AmountFails; ++i)
        Run()->CollisionEvent();
    // The last case left the clock at 600 s, so one more second must read "10 : 01" although the
    // run has been lost.
    world.StepSeconds(1.0f);
    EXPECT_EQ(Text("Canvas/HUD/Clock"), "10 : 01");
}

TEST_F(PassSceneTest, TheLaunchersAmountIsTheTraffic) {
    // Set before Open because the scene takes the amount as it starts; this replaces the 10 from
    // SetUp.
    ChangeTrafficRank::AmountTraffic(world) = 7;
    Open();
    auto* traffic = world.FindObjectOfType<engine::TrafficSystem>();
    ASSERT_NE(traffic, nullptr);
    EXPECT_TRUE(traffic->running());
    EXPECT_EQ(traffic->vehicleCount, 7);
    EXPECT_EQ(traffic->liveCarCount(), 7);
    EXPECT_EQ(Run()->AmountTraffic, 7);

    // With 0 the traffic object stays in the scene but is disabled, which is why the search below
    // passes true and the component is expected to be found.
    ChangeTrafficRank::AmountTraffic(world) = 0;
    Open();
    traffic = world.FindObjectOfType<engine::TrafficSystem>(true);
    ASSERT_NE(traffic, nullptr);
    EXPECT_FALSE(traffic->enabled());
    EXPECT_FALSE(traffic->running());
    EXPECT_EQ(traffic->liveCarCount(), 0);
}

TEST_F(PassSceneTest, TheGamesCarDrivenUpThePassThroughTrafficTakesTheFinish) {
    world.prefs().SetInt("Coins", 0);
    Open();
    engine::GameObject* car = Car();
    ASSERT_NE(car, nullptr);
    auto* traffic = world.FindObjectOfType<engine::TrafficSystem>();
    ASSERT_TRUE(traffic && traffic->running());
    // Full throttle and no steering for the whole drive, so the car has to hold its lane by
    // itself. The 120 s limit only stops a run that never reaches the finish.
    engine::Input::Of(world).SetAxis("Vertical", 1.0f);
    ASSERT_TRUE(world.StepUntil([&] { return Run()->wasFinish; }, 120.0f))
        << "car at z " << car->transform()->position().z;
    // Up its own lane, clear of the traffic beside it.
    EXPECT_NEAR(car->transform()->position().x, content::kPlayerLaneX, 1.0f);
    // A lower bound on the time, so a finish taken near the start instead of at the end of the
    // drive would fail.
    EXPECT_GT(Run()->TimeForLevel, 20.0f);
    engine::Input::Of(world).SetAxis("Vertical", 0.0f);
    EXPECT_TRUE(Shown("Canvas/WinMenu"));
    EXPECT_EQ(Run()->ColisionInGame, 0) << "the player's lane is clear";
    EXPECT_GT(Run()->paidCoins(), 0);
    // Coins were set to 0 before the run, so the stored amount must equal exactly what the run
    // says it paid.
    EXPECT_EQ(world.prefs().GetInt("Coins"), Run()->paidCoins());
    EXPECT_EQ(traffic->liveCarCount(), 10);
}

TEST_F(PassSceneTest, WinterTyresOnThePlayerInTheWinterRunOnTrafficInTheWinterMap) {
    // Gathers the material names of one group of tyres. The component on the renderer's object
    // tells the groups apart: WinterTiresNPC marks traffic, TyreWinterSet the player's. A tyre
    // without a material gives an empty name, so it still counts and fails the name check.
    auto tyreMaterials = [&](bool traffic) {
        std::vector<std::string> names;
        for (engine::MeshRenderer* r : world.FindObjectsOfType<engine::MeshRenderer>()) {
            bool isTraffic = r->GetComponent<WinterTiresNPC>() != nullptr;
            bool isPlayer = r->GetComponent<TyreWinterSet>() != nullptr;
            if ((traffic && isTraffic) || (!traffic && isPlayer))
                names.push_back(r->sharedMaterial() ? r->sharedMaterial()->name() : "");
        }
        return names;
    };
    Open(content::scene::kPassWinter);
    auto player = tyreMaterials(false);
    // Checked before the loop, which would pass without testing anything if no tyre were found.
    ASSERT_EQ(player.size(), 4u);
    for (const std::string& n : player)
        EXPECT_EQ(n, "Tyre_Winter");
    auto traffic = tyreMaterials(true);
    ASSERT_FALSE(traffic.empty());
    for (const std::string& n : traffic)
        EXPECT_EQ(n, "TrafficTyre");

    Open(content::scene::kPass);
    for (const std::string& n : tyreMaterials(false))
        EXPECT_NE(n, "Tyre_Winter");

    // The winter map (an online map without the pass's traffic) fits a traffic tyre there.
    Open(content::scene::kWinterMap);
    // Both tyres are made by hand, each with an ordinary material and a winter one to change to.
    // The outcome is the reverse of the winter run: here the traffic tyre changes and the player's
    // stays "Tyre_0".
    engine::GameObject* tyre = world.CreateObject("NpcTyre");
    auto* r = tyre->AddComponent<engine::MeshRenderer>();
    r->set_sharedMaterial(engine::Material::Create(nullptr, "TrafficTyre"));
    tyre->AddComponent<WinterTiresNPC>()->WinterTires =
        engine::Material::Create(nullptr, "TrafficTyreWinter");
    engine::GameObject* own = world.CreateObject("OwnTyre");
    own->AddComponent<engine::MeshRenderer>()->set_sharedMaterial(
        engine::Material::Create(nullptr, "Tyre_0"));
    own->AddComponent<TyreWinterSet>()->tyreMatWinter =
        engine::Material::Create(nullptr, "Tyre_Winter");
    // The winter materials are assigned after the components were added, so the swap can only be
    // judged once frames have run.
    world.StepFrames(2);
    EXPECT_EQ(r->sharedMaterial()->name(), "TrafficTyreWinter");
    EXPECT_EQ(own->GetComponent<engine::MeshRenderer>()->sharedMaterial()->name(), "Tyre_0");
}

// One row: the stored amount, whether it is stored at all, and the vehicle count expected. Without
// the key the first number is ignored.
struct TrafficSettingCase {
    int stored;
    bool hasKey;
    int count;
};

class PassTrafficSettings : public PassSceneTest,
                            public ::testing::WithParamInterface<TrafficSettingCase> {
protected:
    // A traffic slider for the scene's traffic, made the way a scene would carry it.
    ChangeTrafficSettings* AddSettings() {
        engine::GameObject* go = world.CreateObject("TrafficSettings");
        // Kept inactive while the slider, label and traffic are wired up, so the settings don't
        // start with empty fields. Activating the object has to stay the last step.
        go->SetActive(false);
        // Runs from 0 to 30 and starts at 0. This range is what limits the stored amounts in the
        // rows below.
        auto* slider = go->AddComponent<engine::Slider>(0.0f, 30.0f, 0.0f, true);
        auto* label = world.CreateObject("Count", go->transform())->AddComponent<engine::Label>();
        auto* settings = go->AddComponent<ChangeTrafficSettings>();
        settings->SliderForTraffic = slider;
        settings->trafficCount = label;
        settings->TrafficComp = world.FindObjectOfType<engine::TrafficSystem>(true);
        slider->onValueChanged.AddPersistentBound(settings,
                                                  &ChangeTrafficSettings::ChangeTrafficCount);
        go->SetActive(true);
        return settings;
    }
};

TEST_P(PassTrafficSettings, TheStoredAmountThroughTheSlidersRangeIsTheTraffic) {
    const TrafficSettingCase& k = GetParam();
    if (k.hasKey) world.prefs().SetInt("trafficCount", k.stored);
    // The scene must be open before the settings are added, because they look up its traffic
    // system.
    Open();
    ChangeTrafficSettings* settings = AddSettings();
    EXPECT_EQ(settings->TrafficComp->vehicleCount, k.count);
    // The label follows the slider's changes (a value clamped to where it stood is none).
    if (k.count != 0) {
        EXPECT_EQ(settings->trafficCount->text(), std::to_string(k.count));
    }
}

// With nothing stored the count is 10, the same number SetUp gives the launcher. 15 passes
// unchanged, while -5 is held at 0 and 500 at 30.
INSTANTIATE_TEST_SUITE_P(Stored, PassTrafficSettings,
                         ::testing::Values(TrafficSettingCase{0, false, 10},
                                           TrafficSettingCase{15, true, 15},
                                           TrafficSettingCase{-5, true, 0},
                                           TrafficSettingCase{500, true, 30}));

TEST_F(PassTrafficSettings, ApplyStoresTheAmountAndReloadsTheSceneThroughTheLoaderOnce) {
    Open();
    ChangeTrafficSettings* settings = AddSettings();
    // Moving the slider calls the bound handler, which updates the label; storing the amount is
    // left to the apply call.
    settings->SliderForTraffic->set_value(12.0f);
    EXPECT_EQ(settings->trafficCount->text(), "12");
    std::vector<std::string> loads;
    world.AddHook(engine::FramePhase::SceneLoaded,
                  [&] { loads.push_back(world.activeScene().name); });
    settings->ApplyTrafficSettings();
    // The repeated call must not start a second reload; the exact list of loads at the end would
    // show it.
    settings->ApplyTrafficSettings();
    EXPECT_EQ(world.prefs().GetInt("trafficCount"), 12);
    // The scene to return to is remembered for the loader scene, which then opens it.
    EXPECT_EQ(LoadScene::sceneDayCar(world), content::scene::kPass);
    ASSERT_TRUE(world.StepUntil(
        [&] { return world.activeScene().name == "Perevalll" && !world.scenePending(); }, 5.0f));
    world.StepFrames(2);
    // Compares the whole list, so order and number both count: the loader once, then the pass
    // once.
    EXPECT_EQ(loads, (std::vector<std::string>{"Loader", "Perevalll"}));
}

}  // namespace
}  // namespace game::testing
