// The referee of a parking level: the hold, the win and its keys, the contact failures, the
// time limit and the countdowns, driven through the physics scene with the fixture car.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/text.h"

#include "engine/core/log.h"
#include "game/parking/level_clock.h"
#include "game/parking/statistics_panel.h"
#include "parking_fixture.h"

namespace game::testing {
namespace {

using parking::kCoins;

// Shared set-up for the referee tests. A test reaches the parked state either by driving the
// fixture car into the place, which exercises the triggers, or by HoldFlags, which skips them and
// needs no car. From there the manager runs the hold by itself, and the tests read the outcome
// from the stored keys, the panels and the log. Keys that describe the starting state are written
// before the manager is built.
class ParkingRules : public ParkingFixture {
protected:
    // Manager, park place and the car at the start line.
    void BuildLevel(const std::string& levelKey = "", Vector3 carAt = {0.0f, 0.0f, 0.0f}) {
        BuildManager(levelKey);
        BuildParkPlace();
        BuildCar(carAt);
    }
    // Sets all six park flags by hand (no car): for tests about what follows the hold.
    void HoldFlags(bool on) {
        manager->t0 = manager->t1 = manager->t2 = manager->t3 = on;
        manager->tFront = manager->tBack = on;
    }
    bool StepUntil(const std::function<bool()>& pred, float seconds) {
        return world.StepUntil(pred, seconds);
    }
};

TEST_F(ParkingRules, DrivingIntoThePlaceAndHoldingWinsWithTheFirstWinKeys) {
    // The stored values start above zero so that adding can be told from overwriting: the reward
    // of 3 turns 100 coins into 103 and 1 level point into 4.
    prefs().SetInt(kCoins, 100);
    // LevelNum counts from one: 1 stands for level 0, the one played here, so this win also moves
    // LevelNum and PassedLevels.
    prefs().SetInt("LevelNum", 1);
    prefs().SetInt("LevelXP", 1);
    BuildLevel();
    // The capture starts before the first step, so lines logged at start-up are caught as well as
    // those of the win.
    engine::LogCapture log(world.log());
    world.Step();
    EXPECT_EQ(countText->text(), "3");
    EXPECT_FALSE(timeMenu->activeSelf()) << "no time limit: the time panel stays hidden";

    ASSERT_TRUE(DriveTo(kPlace));
    ASSERT_TRUE(Parked()) << "the car's body holds the corners, its markers the ends";
    EXPECT_TRUE(countOverlay->activeSelf());
    // The count runs through four texts over the 4 s hold, and the final 0 has to be seen before
    // the win hides it.
    std::vector<std::string> shown = StepCollectingCount([&] { return manager->FinisheD; }, 6.0f);
    ASSERT_TRUE(manager->FinisheD);
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "0"}));
    // The hold ends 4 s after the last unparked frame, within a frame or two.
    EXPECT_GE(world.time() + 1e-4f, manager->endTime);
    EXPECT_LE(world.time() - manager->endTime, 2.0f * world.frameTime());

    EXPECT_EQ(prefs().GetInt(kCoins), 103);
    EXPECT_EQ(prefs().GetInt("SuccessLevels"), 1);
    EXPECT_EQ(prefs().GetInt("Star0"), 3);
    // Without a time limit the clock stands still, so the seconds stored are the ones the manager
    // started with.
    EXPECT_FLOAT_EQ(prefs().GetFloat("Seconds0"), 59.0f);
    EXPECT_FALSE(prefs().HasKey("Minutes0")) << "the minutes left equal the stored 0";
    EXPECT_EQ(prefs().GetInt("LevelXP"), 4);
    EXPECT_EQ(prefs().GetInt("TotalPassed"), 1);
    EXPECT_EQ(prefs().GetInt("LevelNum"), 2);
    EXPECT_EQ(prefs().GetInt("PassedLevels"), 1);
    EXPECT_EQ(prefs().GetInt("TotalFailed"), 0);
    EXPECT_EQ(manager->rewardCoins(), 3);
    EXPECT_TRUE(log.Contains("0   - LevelID"));
    EXPECT_TRUE(log.Contains("1 - SuccessLevels"));

    EXPECT_TRUE(finishMenu->activeSelf());
    EXPECT_FALSE(failedMenu->activeSelf());
    EXPECT_FALSE(hudButtons[0]->activeSelf());
    EXPECT_FALSE(hudButtons[1]->activeSelf());
    EXPECT_TRUE(hudButtons[2]->activeSelf()) << "only the first two buttons hide";
    EXPECT_FALSE(voidButton->activeSelf());
    EXPECT_FALSE(countOverlay->activeSelf());
    EXPECT_FALSE(countText->gameObject()->activeSelf());
    EXPECT_FALSE(controls->activeSelf());
    EXPECT_TRUE(body->isKinematic) << "the car is frozen";
    ASSERT_TRUE(manager->As);
    EXPECT_EQ(manager->As->clip, manager->clipSucces);
    EXPECT_TRUE(manager->As->isPlaying());
    EXPECT_FLOAT_EQ(manager->As->spatialBlend(), 0.0f);
    EXPECT_EQ(parkRenderer->material()->color(), (engine::Color{0.0f, 1.0f, 0.0f, 1.0f}));

    // Won: nothing more happens, however long the car stays.
    world.StepSeconds(5.0f);
    EXPECT_EQ(prefs().GetInt("TotalPassed"), 1);
    EXPECT_EQ(prefs().GetInt(kCoins), 103);
}

TEST_F(ParkingRules, LeavingJustBeforeTheEndStartsANewHold) {
    BuildLevel();
    world.Step();
    ASSERT_TRUE(DriveTo(kPlace));
    // Just short of the 4 s a hold needs, so the move below cancels it at the last moment.
    world.StepSeconds(3.9f);
    EXPECT_FALSE(manager->FinisheD);
    body->set_position({0.0f, 0.0f, 10.0f});  // out of the place
    // This takes the time since parking to about 4.4 s, past the moment at which the first hold
    // would have won.
    world.StepSeconds(0.5f);
    EXPECT_FALSE(Parked());
    EXPECT_EQ(countText->text(), "3");
    EXPECT_FALSE(countOverlay->activeSelf());
    EXPECT_FALSE(manager->holdRunning());
    EXPECT_EQ(parkRenderer->material()->color(), engine::Color::white());
    EXPECT_FALSE(manager->FinisheD) << "the cancelled hold must not win";

    body->set_position(kPlace);
    world.StepSeconds(3.9f);
    EXPECT_FALSE(manager->FinisheD) << "a new hold takes the full 4 s";
    // Together with the 3.9 s above this gives 4.2 s, enough for one full hold counted from the
    // return and not from the first arrival.
    EXPECT_TRUE(StepUntil([&] { return manager->FinisheD; }, 0.3f));
    EXPECT_EQ(prefs().GetInt("TotalPassed"), 1);
}

// One win in the Prime2 pack: the stored keys before it, then what the win must leave behind.
// PassedLevels is not set beforehand, so passedAfter is also the amount added.
struct WinCase {
    const char* name;
    int storedLevelId;
    int successLevels;
    int levelNum;
    int coinsAdded;
    int successAfter;
    int levelNumAfter;
    int passedAfter;
    // The star key carries the level id but not the pack name, so it reads Star0 even in Prime2.
    const char* starKey;
};

class ParkingWinKeys : public ParkingRules, public ::testing::WithParamInterface<WinCase> {};

// Two separate comparisons decide what a win writes. If the level id equals the pack's success
// count, the coins are paid and that count goes up by one. If LevelNum equals the id plus one,
// LevelNum and PassedLevels go up. Stars, level points and TotalPassed are written in both kinds
// of win and in replays.
TEST_P(ParkingWinKeys, WinWritesThePackAndLevelKeys) {
    const WinCase& c = GetParam();
    prefs().SetInt("LevelIDPrime2", c.storedLevelId);
    prefs().SetInt("SuccessLevelsPrime2", c.successLevels);
    prefs().SetInt("LevelNum", c.levelNum);
    prefs().SetInt(kCoins, 1000);
    prefs().SetInt("LevelXP", 10);
    BuildManager("Prime2");
    BuildParkPlace();
    // The same 5 serves as coins and as level points: 1000 becomes 1005 on a paying win, and 10
    // points become 15 in every case.
    manager->CollisionScore0 = 5;
    world.Step();
    HoldFlags(true);
    // The 4 s hold plus 0.2 s for the frames around its start and end.
    ASSERT_TRUE(StepUntil([&] { return manager->FinisheD; }, 4.2f));
    EXPECT_EQ(prefs().GetInt(kCoins), 1000 + c.coinsAdded);
    EXPECT_EQ(prefs().GetInt("SuccessLevelsPrime2"), c.successAfter);
    EXPECT_FALSE(prefs().HasKey("SuccessLevels")) << "the other pack is untouched";
    EXPECT_EQ(prefs().GetInt("LevelNum"), c.levelNumAfter);
    EXPECT_EQ(prefs().GetInt("PassedLevels"), c.passedAfter);
    EXPECT_EQ(prefs().GetInt(c.starKey), 3);
    EXPECT_EQ(prefs().GetInt("LevelXP"), 15) << "level points come with every win";
    EXPECT_EQ(prefs().GetInt("TotalPassed"), 1);
}

// The cases separate the two comparisons. Id 2 with success count 2 and LevelNum 1 pays coins but
// leaves LevelNum, since 2 + 1 is not 1. Id 5 with count 2 and LevelNum 6 does the opposite, since
// 5 + 1 is 6. A stored id of -3 is played as level 0 and gives the same result as a first win
// there.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParkingWinKeys,
    ::testing::Values(WinCase{"FirstWinOfFrontier", 0, 0, 1, 5, 1, 2, 1, "Star0"},
                      WinCase{"ReplayOfWonLevel", 0, 2, 3, 0, 2, 3, 0, "Star0"},
                      WinCase{"FrontierButLevelNumElsewhere", 2, 2, 1, 5, 3, 1, 0, "Star2"},
                      WinCase{"IdPastTheFrontier", 5, 2, 6, 0, 2, 7, 1, "Star5"},
                      WinCase{"NegativeStoredIdPlaysLevelZero", -3, 0, 1, 5, 1, 2, 1, "Star0"}),
    [](const auto& info) { return std::string(info.param.name); });

// A stored best time, the time left at the win and the pair expected afterwards. Minutes and
// seconds have separate keys but must change as one time.
struct BestTimeCase {
    const char* name;
    float storedMinutes, storedSeconds;  // < 0: key missing
    float leftMinutes, leftSeconds;
    float minutesAfter, secondsAfter;
};

class ParkingBestTime : public ParkingRules, public ::testing::WithParamInterface<BestTimeCase> {};

TEST_P(ParkingBestTime, KeepsTheMostTimeLeft) {
    const BestTimeCase& c = GetParam();
    prefs().SetInt("LevelID", 4);
    // A negative value leaves the key out, which is a different start from a stored 0.
    if (c.storedMinutes >= 0) prefs().SetFloat("Minutes4", c.storedMinutes);
    if (c.storedSeconds >= 0) prefs().SetFloat("Seconds4", c.storedSeconds);
    BuildManager();
    BuildParkPlace();
    // timeLimit stays off, so these values do not run down during the 4 s hold and reach the
    // comparison unchanged.
    manager->minutes = c.leftMinutes;
    manager->seconds = c.leftSeconds;
    world.Step();
    HoldFlags(true);
    ASSERT_TRUE(StepUntil([&] { return manager->FinisheD; }, 4.2f));
    EXPECT_FLOAT_EQ(prefs().GetFloat("Minutes4"), c.minutesAfter);
    EXPECT_FLOAT_EQ(prefs().GetFloat("Seconds4"), c.secondsAfter);
}

// Minutes are compared first and seconds break a tie. 1:05 replaces 0:50 although 5 is less than
// 50, and 1:50 does not replace 2:00 although 50 is more than 0. Comparing the seconds on their
// own would mix the two times.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParkingBestTime,
    ::testing::Values(BestTimeCase{"NoneStored", -1, -1, 0, 59, 0, 59},
                      BestTimeCase{"MoreSecondsSameMinute", 1, 10, 1, 20, 1, 20},
                      BestTimeCase{"FewerSecondsSameMinute", 1, 30, 1, 20, 1, 30},
                      BestTimeCase{"MoreMinutes", 0, 50, 1, 5, 1, 5},
                      BestTimeCase{"FewerMinutes", 2, 0, 1, 50, 2, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct LimitCase {
    const char* name;
    float minutes;
    float seconds;
    // In seconds, with a minute counted as 59: 1:59 gives 59 + 59 = 118 and 2:30 gives 2 * 59 + 30
    // = 148.
    float failsAfter;
};

class ParkingTimeLimit : public ParkingRules, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(ParkingTimeLimit, TheLevelFailsWhenTheLimitRunsOut) {
    const LimitCase& c = GetParam();
    BuildLevel();
    // The limit is set after the build and before the first step, and the time panel is expected
    // to be visible right after that step.
    manager->timeLimit = true;
    manager->minutes = c.minutes;
    manager->seconds = c.seconds;
    world.Step();
    // Measured from the end of the first frame, which has already used a little of the limit; the
    // 0.1 s tolerance below covers that.
    const float start = world.time();
    EXPECT_TRUE(timeMenu->activeSelf());
    // Stops 0.15 s early to prove that the level has not failed yet, then leaves 0.4 s for the
    // failure to come.
    world.StepSeconds(c.failsAfter - 0.15f);
    EXPECT_FALSE(failedMenu->activeSelf()) << "too early at " << world.time() - start;
    ASSERT_TRUE(StepUntil([&] { return failedMenu->activeSelf(); }, 0.4f));
    EXPECT_NEAR(world.time() - start, c.failsAfter, 0.1f);
    EXPECT_EQ(prefs().GetInt("TotalFailed"), 1);
    EXPECT_FALSE(manager->enabled());
    EXPECT_FALSE(manager->undecided());
    EXPECT_EQ(timeText->text, "00:00");
    EXPECT_FALSE(voidButton->activeSelf());
    EXPECT_FALSE(hudButtons[0]->activeSelf());
    EXPECT_FALSE(hudButtons[1]->activeSelf());
    EXPECT_FALSE(controls->activeSelf());
    EXPECT_EQ(manager->As->clip, manager->clipLost);
    // The manager is disabled but still exists after a time-out, and a clock resting at zero must
    // not report the failure again.
    world.StepSeconds(2.0f);
    EXPECT_EQ(prefs().GetInt("TotalFailed"), 1) << "a level fails once";
}

INSTANTIATE_TEST_SUITE_P(Cases, ParkingTimeLimit,
                         ::testing::Values(LimitCase{"UnderAMinute", 0, 59, 59},
                                           LimitCase{"OneMinute", 1, 59, 118},
                                           LimitCase{"TwoMinutesHalf", 2, 30, 148}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParkingRules, ATimeOutDuringTheHoldDoesNotWinLater) {
    prefs().SetInt(kCoins, 50);
    BuildLevel();
    manager->timeLimit = true;
    manager->seconds = 5.0f;  // the drive takes about 3.3 s; the limit ends inside the hold
    world.Step();
    ASSERT_TRUE(DriveTo(kPlace));
    // Both checks guard the set-up: if the hold had not begun, or the limit had already run out,
    // the rest of the test would prove nothing about a time-out during a hold.
    ASSERT_TRUE(manager->holdRunning());
    ASSERT_FALSE(failedMenu->activeSelf());
    ASSERT_TRUE(StepUntil([&] { return failedMenu->activeSelf(); }, 3.0f));
    // The car is still parked and more than a full hold passes, so a hold that outlived the
    // failure would win here.
    world.StepSeconds(5.0f);
    EXPECT_FALSE(manager->FinisheD);
    EXPECT_FALSE(finishMenu->activeSelf());
    EXPECT_EQ(prefs().GetInt("TotalPassed"), 0);
    EXPECT_EQ(prefs().GetInt(kCoins), 50);
    EXPECT_FALSE(prefs().HasKey("Star0"));
    EXPECT_EQ(prefs().GetInt("TotalFailed"), 1);
}

// ------------------------------------------------------------------------------ contacts

TEST_F(ParkingRules, AnObstacleFailsTheLevelAndTheKeysKeepThePackUntilTheSceneIsLeft) {
    // Level 1, because a plain obstacle is not counted on level 0 of a pack.
    prefs().SetInt("LevelIDPrime2", 1);
    // The second entry gives the test a scene to change to at the end, where the remembered pack
    // keys must be dropped.
    world.SetBuildList({{"Level", nullptr}, {"Other", nullptr}});
    BuildLevel("Prime2", {4.0f, 0.0f, 5.0f});
    CollisionItem* cone = AddObstacle({4.0f, 0.75f, 10.0f});
    engine::LogCapture log(world.log());
    world.Step();
    // The obstacle finds the manager during the first step; without that reference the contact
    // could not be reported.
    ASSERT_EQ(cone->triggerManager.get(), manager.get());

    EXPECT_FALSE(DriveTo({4.0f, 0.0f, 20.0f}, 6.0f, 3.0f)) << "the cone stops the car";
    EXPECT_TRUE(failedMenu->activeSelf());
    EXPECT_FALSE(voidButton->activeSelf());
    EXPECT_FALSE(controls->activeSelf());
    EXPECT_EQ(prefs().GetInt("TotalCollisions"), 1);
    EXPECT_EQ(prefs().GetInt("TotalFailed"), 1);
    EXPECT_EQ(log.Count("BAAMS"), 1);
    EXPECT_EQ(log.Count("raz"), 1);
    EXPECT_EQ(alarm->playCount(), 1);
    EXPECT_EQ(ParkingManager::Instance(world), nullptr) << "the manager is removed";
    EXPECT_FALSE(manager);
    // The manager is gone, yet the static lookups still answer with its pack. Falling back to the
    // plain keys here would make whoever asks after a failure read another pack's progress.
    EXPECT_EQ(ParkingManager::CurrentLevelIdKey(world), "LevelIDPrime2");
    EXPECT_EQ(ParkingManager::SuccesLevelsIdKey(world), "SuccessLevelsPrime2");

    // After the 3 s lockout, touching again and parking change nothing.
    body->set_position({4.0f, 0.0f, 5.0f});
    // Waiting 3.5 s lets the lockout pass, so the next contact is ignored because the level is
    // decided and not because the obstacle is still locked.
    world.StepSeconds(3.5f);
    DriveTo({4.0f, 0.0f, 20.0f}, 6.0f, 3.0f);
    // With the flags set again for longer than a hold, a lost level must not turn into a win.
    body->set_position(kPlace);
    world.StepSeconds(5.0f);
    EXPECT_EQ(prefs().GetInt("TotalCollisions"), 1);
    EXPECT_EQ(prefs().GetInt("TotalFailed"), 1);
    EXPECT_EQ(prefs().GetInt("TotalPassed"), 0);
    EXPECT_EQ(ParkingManager::CurrentLevelIdKey(world), "LevelIDPrime2");

    // Leaving the scene is what resets the remembered keys to the plain ones.
    world.LoadSceneNow(1);
    EXPECT_EQ(ParkingManager::CurrentLevelIdKey(world), "LevelID");
    EXPECT_EQ(ParkingManager::SuccesLevelsIdKey(world), "SuccessLevels");
}

TEST_F(ParkingRules, AnObstacleOnAPacksFirstLevelCountsNothing) {
    // No level id is stored, so this is level 0.
    BuildLevel("", {4.0f, 0.0f, 5.0f});
    AddObstacle({4.0f, 0.75f, 10.0f});
    engine::LogCapture log(world.log());
    world.Step();
    DriveTo({4.0f, 0.0f, 20.0f}, 6.0f, 3.0f);
    // The first line proves that the car did touch the obstacle; the absence of the second shows
    // that the contact stopped before it was counted. Without the first check, a car that missed
    // would pass the test too.
    EXPECT_EQ(log.Count("BAAMS"), 1);
    EXPECT_FALSE(log.Contains("raz"));
    EXPECT_FALSE(failedMenu->activeSelf());
    EXPECT_TRUE(manager);
    EXPECT_TRUE(manager->undecided());
    EXPECT_EQ(prefs().GetInt("TotalCollisions"), 0);
    EXPECT_EQ(prefs().GetInt("TotalFailed"), 0);
}

// The parameter is the offline mode. Unlike a plain obstacle, the alarm car decides the level in
// both modes, and on level 0 as well.
class ParkingAlarmCar : public ParkingRules, public ::testing::WithParamInterface<bool> {};

TEST_P(ParkingAlarmCar, FailsEvenTheFirstLevelInAnyMode) {
    const bool offline = GetParam();
    // Set before the level is built, so the parts start in the mode under test.
    net::Network::Of(world).client().SetOfflineMode(offline);
    BuildLevel("", {-4.0f, 0.0f, 5.0f});
    CollisionItemCar* parked = AddAlarmCar({-4.0f, 0.75f, 10.0f});
    engine::Light* light0 = parked->AlarmLights[0].get();
    engine::Light* light1 = parked->AlarmLights[1].get();
    engine::LogCapture log(world.log());
    world.Step();
    // The drive gets the failure as a stop condition because the blink checks below are timed from
    // the contact. Driving on for the full time would leave the lights in an unknown phase.
    EXPECT_FALSE(
        DriveTo({-4.0f, 0.0f, 20.0f}, 6.0f, 3.0f, [&] { return failedMenu->activeSelf(); }));
    EXPECT_TRUE(failedMenu->activeSelf());
    EXPECT_TRUE(voidButton->activeSelf()) << "the alarm car keeps the HUD restore button";
    EXPECT_FALSE(controls->activeSelf());
    EXPECT_TRUE(body->isKinematic);
    EXPECT_EQ(prefs().GetInt("TotalCollisions"), 1);
    EXPECT_EQ(prefs().GetInt("TotalFailed"), 1);
    EXPECT_EQ(log.Count("dva"), 1);
    EXPECT_EQ(alarm->playCount(), 1);
    EXPECT_TRUE(parked->GetComponent<engine::AudioSource>()->isPlaying()) << "the siren";
    EXPECT_EQ(ParkingManager::Instance(world), nullptr);
    // Blinking: switched at once, then every 0.5 s, each light the other way.
    EXPECT_TRUE(parked->blinking());
    EXPECT_FALSE(light0->enabled());
    EXPECT_TRUE(light1->enabled());
    // The extra 0.05 s puts the checks safely between switches: 0.55 s lies after the one at 0.5
    // s, and 1.05 s after the one at 1.0 s.
    world.StepSeconds(0.55f);
    EXPECT_TRUE(light0->enabled());
    EXPECT_FALSE(light1->enabled());
    world.StepSeconds(0.5f);
    EXPECT_FALSE(light0->enabled());
    EXPECT_TRUE(light1->enabled());
}

INSTANTIATE_TEST_SUITE_P(Modes, ParkingAlarmCar, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Offline" : "Online"; });

// Which kind of object stands on either side of the gap. The mixed case matters because the two
// kinds report their contacts in different ways.
struct TwoContactsCase {
    const char* name;
    bool leftIsAlarmCar;
    bool rightIsAlarmCar;
};

class ParkingTwoContacts : public ParkingRules,
                           public ::testing::WithParamInterface<TwoContactsCase> {};

TEST_P(ParkingTwoContacts, TwoContactsInOneStepCountOneFailure) {
    const TwoContactsCase& c = GetParam();
    // An id above 0 makes plain obstacles count too, so both contacts are able to fail the level.
    prefs().SetInt("LevelID", 2);
    BuildLevel("", {0.0f, 0.0f, 5.0f});
    // A gap narrower than the car: both sides are touched in the same physics step.
    const Vector3 left{-1.0f, 0.75f, 10.0f}, right{1.0f, 0.75f, 10.0f};
    if (c.leftIsAlarmCar)
        AddAlarmCar(left);
    else
        AddObstacle(left);
    if (c.rightIsAlarmCar)
        AddAlarmCar(right);
    else
        AddObstacle(right);
    world.Step();
    EXPECT_FALSE(DriveTo({0.0f, 0.0f, 20.0f}, 6.0f, 3.0f));
    // One more second gives a late second report time to arrive before the counts are read.
    world.StepSeconds(1.0f);
    EXPECT_EQ(prefs().GetInt("TotalCollisions"), 1);
    EXPECT_EQ(prefs().GetInt("TotalFailed"), 1);
    EXPECT_EQ(alarm->playCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParkingTwoContacts,
                         ::testing::Values(TwoContactsCase{"TwoObstacles", false, false},
                                           TwoContactsCase{"ObstacleAndAlarmCar", false, true},
                                           TwoContactsCase{"TwoAlarmCars", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParkingRules, AfterAWinContactsChangeNothing) {
    prefs().SetInt("LevelID", 3);
    BuildLevel();
    // Placed at z = 26, on the line the car takes after the win but not touched on the way to the
    // place.
    AddAlarmCar({0.0f, 0.75f, 26.0f});
    world.Step();
    ASSERT_TRUE(DriveTo(kPlace));
    ASSERT_TRUE(StepUntil([&] { return manager->FinisheD; }, 4.5f));
    // The win froze the car. It has to be released by hand, or it could not reach the alarm car
    // and the test would pass without a contact.
    body->isKinematic = false;
    DriveTo({0.0f, 0.0f, 30.0f}, 6.0f, 3.0f);
    world.StepSeconds(0.5f);
    EXPECT_EQ(prefs().GetInt("TotalCollisions"), 0);
    EXPECT_EQ(prefs().GetInt("TotalFailed"), 0);
    EXPECT_FALSE(failedMenu->activeSelf());
    EXPECT_TRUE(manager) << "a won level keeps its manager";
}

TEST_F(ParkingRules, InAnOnlineRoomFlagsChangeButNothingIsDecided) {
    net::Network::Of(world).client().SetOfflineMode(false);
    prefs().SetInt("LevelID", 1);
    BuildLevel();
    manager->timeLimit = true;
    // A limit of 1 s is far shorter than the drive and the 5 s wait, so a countdown that ran
    // online would surely have failed the level.
    manager->seconds = 1.0f;
    // At x = 4 the cone is clear of the straight drive to the place and is met only in the second
    // drive.
    CollisionItem* cone = AddObstacle({4.0f, 0.75f, 2.0f});
    engine::LogCapture log(world.log());
    world.Step();
    ASSERT_TRUE(DriveTo(kPlace));
    EXPECT_TRUE(Parked());
    // Longer than a hold: the flags are set, but online they must not start one.
    world.StepSeconds(5.0f);
    EXPECT_FALSE(manager->FinisheD);
    EXPECT_FALSE(manager->holdRunning());
    EXPECT_FALSE(failedMenu->activeSelf()) << "no countdown online";
    // Puts the car in line with the cone at z = 2, so the drive from -3 to 6 runs into it.
    body->set_position({4.0f, 0.0f, -3.0f});
    DriveTo({4.0f, 0.0f, 6.0f}, 6.0f, 2.0f);
    EXPECT_FALSE(log.Contains("BAAMS"));
    // The cone's own flag has gone down although nothing was logged or counted, so the contact did
    // take place.
    EXPECT_FALSE(cone->CanCollid);
    EXPECT_EQ(prefs().GetInt("TotalCollisions"), 0);
}

TEST_F(ParkingRules, StaticKeysWithoutAManagerAreThePlainOnes) {
    // Asked before a manager exists, the lookups must give usable keys and not depend on an
    // instance.
    EXPECT_EQ(ParkingManager::CurrentLevelIdKey(world), "LevelID");
    EXPECT_EQ(ParkingManager::SuccesLevelsIdKey(world), "SuccessLevels");
    BuildManager("Prime2");
    EXPECT_EQ(manager->currentLevelIdKey(), "LevelIDPrime2");
    EXPECT_EQ(manager->succesLevelsIdKey(), "SuccessLevelsPrime2");
    EXPECT_EQ(ParkingManager::CurrentLevelIdKey(world), "LevelIDPrime2");
    EXPECT_EQ(ParkingManager::Instance(world), manager.get());
}

// ------------------------------------------------------------------------------ clocks

struct CountdownCase {
    const char* name;
    float minutes;
    float seconds;
    std::vector<std::string> mustShow;
};

class ParkingCountdown : public ParkingRules,
                         public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(ParkingCountdown, ShowsTheTimeLeftNeverNegativeAndFailsOnce) {
    const CountdownCase& c = GetParam();
    BuildManager();
    BuildParkPlace();
    // The clock sits on the manager's own object, and running out there fails the level.
    auto* clock = managerObject->AddComponent<TimeDown>();
    clock->_text = timeText;
    clock->minutes = c.minutes;
    clock->seconds = c.seconds;
    std::vector<std::string> shown;
    // A minute lasts 59 s on this clock, so 1:01 runs for 59 + 1 = 60 s. The 2 s on top leave time
    // for a second failure to show in the count.
    const float end = world.time() + c.minutes * 59.0f + c.seconds + 2.0f;
    while (world.time() < end) {
        world.Step();
        // Keeps a text only when it differs from the one before, which turns thousands of frames
        // into a short list of what was shown.
        if (shown.empty() || shown.back() != timeText->text) shown.push_back(timeText->text);
    }
    for (const std::string& s : shown)
        EXPECT_EQ(s.find('-'), std::string::npos) << "shown: " << s;
    for (const std::string& want : c.mustShow)
        EXPECT_NE(std::find(shown.begin(), shown.end(), want), shown.end()) << want;
    EXPECT_TRUE(clock->reported());
    EXPECT_TRUE(failedMenu->activeSelf());
    EXPECT_EQ(prefs().GetInt("TotalFailed"), 1);
}

// While running, the seconds are cut to whole numbers and not padded: a start of 3 s shows 0:2
// after one frame. The padded 0:00 is the text of the finished clock. In the middle case 60 frames
// leave 0.005 s, shown as 0:0, and the next one goes below zero, where a minus sign could slip in.
// In the last case 1:0 is followed by a wrap to just under 59, shown as 0:58.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParkingCountdown,
    ::testing::Values(CountdownCase{"Seconds", 0, 3, {"0:2", "0:1", "0:0", "0:00"}},
                      // 61 frames of 1/60 s take it just below zero.
                      CountdownCase{"CrossesZeroMidFrame", 0, 1.005f, {"0:0"}},
                      CountdownCase{"WrapsAMinute", 1, 1, {"1:0", "0:58", "0:00"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParkingRules, TheCountdownDoesNotFailAWonOrAbsentManager) {
    BuildManager();
    BuildParkPlace();
    auto* clock = managerObject->AddComponent<TimeDown>();
    // Five seconds outlast the 4 s hold, so the win comes first; the 2 s stepped afterwards then
    // carry the clock past zero.
    clock->seconds = 5.0f;
    world.Step();
    HoldFlags(true);
    ASSERT_TRUE(StepUntil([&] { return manager->FinisheD; }, 4.5f));
    world.StepSeconds(2.0f);
    EXPECT_FALSE(clock->reported());
    EXPECT_EQ(prefs().GetInt("TotalFailed"), 0);

    // This clock has no manager on its object. It runs out after 0.5 s and must neither crash nor
    // claim to have reported a failure.
    GameObject* alone = world.CreateObject("Clock only");
    auto* other = alone->AddComponent<TimeDown>();
    other->seconds = 0.5f;
    world.StepSeconds(1.0f);
    EXPECT_FALSE(other->reported());
}

TEST_F(ParkingRules, TheStopwatchShowsMinutesSecondsAndHundredths) {
    GameObject* go = world.CreateObject("Stopwatch");
    auto* label = go->AddComponent<engine::Text>();
    auto* watch = go->AddComponent<Timer>();
    watch->timerLabel = label;
    world.Step();
    // The watch sets its start time during the first step, so it is read afterwards and the wait
    // is measured from the same moment.
    const float start = watch->starttime;
    // 61.5 s splits into 1 minute, 1 second and 50 hundredths.
    world.StepUntil([&] { return world.time() - start >= 61.5f; }, 70.0f);
    EXPECT_EQ(watch->minutes, 1);
    EXPECT_EQ(watch->seconds, 1);
    // The expected text takes the watch's own fraction, since the frame in which the wait ends may
    // overshoot the half second.
    EXPECT_EQ(label->text, engine::text::Format("{0:00} : {1:00} : {2:00}", 1, 1, watch->fraction));
    // A frame of 1/60 s is about 1.7 hundredths, so the last step can go past 50 by nearly 2.
    EXPECT_NEAR(watch->fraction, 50, 2);
    EXPECT_EQ(label->text.substr(0, 10), "01 : 01 : ");
}

TEST_F(ParkingRules, TheStatisticsPanelShowsTheStoredCounts) {
    prefs().SetInt("TotalPassed", 7);
    prefs().SetInt("TotalFailed", 2);
    prefs().SetInt("PassedLevels", 5);
    prefs().SetInt("TotalCollisions", 3);
    prefs().SetInt("LevelXP", 40);
    prefs().SetInt(kCoins, 12345);
    GameObject* panel = world.CreateObject("Stats");
    // Makes a child of the panel with a label on it. The labels are assigned before the first
    // step, in which the panel fills them.
    auto label = [&](const char* name) {
        return Child(world, name, panel)->AddComponent<engine::Label>();
    };
    auto* stats = panel->AddComponent<StatisticsPanel>();
    stats->totalPassedText = label("Passed");
    stats->totalFailedText = label("Failed");
    stats->passedLevelsText = label("Levels");
    stats->totalCollisionsText = label("Collisions");
    stats->levelXPText = label("XP");
    stats->coinsText = label("Coins");
    world.Step();
    EXPECT_EQ(stats->totalPassedText->text(), "7");
    EXPECT_EQ(stats->totalFailedText->text(), "2");
    EXPECT_EQ(stats->passedLevelsText->text(), "5");
    EXPECT_EQ(stats->totalCollisionsText->text(), "3");
    EXPECT_EQ(stats->levelXPText->text(), "40");
    EXPECT_EQ(stats->coinsText->text(), "12345 $");
    // Changing a key after the first fill shows that the panel reads the store again in later
    // frames and does not keep its first values.
    prefs().SetInt(kCoins, 12348);
    world.Step();
    EXPECT_EQ(stats->coinsText->text(), "12348 $");
    EXPECT_EQ(prefs().GetInt("TotalPassed"), 7) << "the panel only reads";
}

}  // namespace
}  // namespace game::testing
