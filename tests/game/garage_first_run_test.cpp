/*
 * Checks that a new install gets a fixed set of starting values once, and that the value 3 under
 * FirstRun marks it as done. The first tests call WriteFirstRunDefaults on a bare PlayerPrefs, the
 * later ones reach the same result by waking MainUtility and VehicleSelect in a World. Most
 * compare the whole store, so an extra key fails as surely as a missing one.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/garage/garage_keys.h"
#include "game/garage/main_utility.h"
#include "garage_fixture.h"

namespace game::testing {
namespace {

// Every key of the store with its int value.
std::map<std::string, int> Ints(const engine::PlayerPrefs& prefs) {
    std::map<std::string, int> out;
    for (const std::string& key : prefs.Keys())
        out[key] = prefs.GetInt(key, -12345);
    return out;
}

// The 2000 coins equal the score that the order test gives its utility.
const std::map<std::string, int> kDefaults{
    {"FirstRun", 3},  {"LevelNum", 1},  {"AmbientSound", 3}, {"Car0", 3},
    {"CarColor0", 0}, {"CarColor1", 3}, {"Coins", 2000},     {"LevelXP", 1},
};

TEST(FirstRun, WritesExactlyTheDefaultsOnAnEmptyStore) {
    engine::PlayerPrefs prefs;
    EXPECT_TRUE(WriteFirstRunDefaults(prefs));
    EXPECT_EQ(Ints(prefs), kDefaults);
}

TEST(FirstRun, WritesOnceAndNeverOverwritesLaterProgress) {
    engine::PlayerPrefs prefs;
    ASSERT_TRUE(WriteFirstRunDefaults(prefs));
    prefs.SetInt("Coins", 35);
    prefs.SetInt("LevelNum", 9);
    prefs.SetInt("Car0", 0);
    // A deleted key has to stay away: defaults are not filled in key by key.
    prefs.DeleteKey("AmbientSound");
    EXPECT_FALSE(WriteFirstRunDefaults(prefs));
    // A different starting score makes no difference once the mark is set, so the coins stay at
    // 35.
    EXPECT_FALSE(WriteFirstRunDefaults(prefs, 99));
    EXPECT_EQ(prefs.GetInt("Coins"), 35);
    EXPECT_EQ(prefs.GetInt("LevelNum"), 9);
    EXPECT_EQ(prefs.GetInt("Car0"), 0);
    EXPECT_FALSE(prefs.HasKey("AmbientSound"));
}

TEST(FirstRun, AStoreMarkedAsRunWritesNothing) {
    engine::PlayerPrefs prefs;
    prefs.SetInt("FirstRun", 3);
    EXPECT_FALSE(WriteFirstRunDefaults(prefs));
    EXPECT_EQ(Ints(prefs), (std::map<std::string, int>{{"FirstRun", 3}}));
}

TEST(FirstRun, AnyOtherFirstRunValueStillCountsAsANewInstall) {
    for (int value : {0, 1, 2, 4, -3}) {
        engine::PlayerPrefs prefs;
        prefs.SetInt("FirstRun", value);
        EXPECT_TRUE(WriteFirstRunDefaults(prefs)) << value;
        EXPECT_EQ(Ints(prefs), kDefaults) << value;
    }
}

// The garage's two first-run writers, woken in either order or alone, leave the same store.
class FirstRunOrderTest : public GarageFixture {
protected:
    void AddUtility(int startingScore) {
        engine::GameObject* go = world.CreateObject("MainUtility");
        // Off until the score is set, because the defaults may be written as the utility wakes.
        go->SetActive(false);
        go->AddComponent<MainUtility>()->startingScore = startingScore;
        go->SetActive(true);
    }
};

TEST_F(FirstRunOrderTest, ResultDoesNotDependOnWhichComponentWakesFirst) {
    enum class Order { UtilityFirst, ShowroomFirst, ShowroomAlone, UtilityAlone };
    for (Order order :
         {Order::UtilityFirst, Order::ShowroomFirst, Order::ShowroomAlone, Order::UtilityAlone}) {
        SCOPED_TRACE(static_cast<int>(order));
        // Each round needs an empty store and no showroom left from the round before.
        prefs().DeleteAll();
        for (auto* s : world.FindObjectsOfType<VehicleSelect>())
            world.DestroyImmediate(s->gameObject());
        RegisterCars(2);
        if (order == Order::UtilityFirst || order == Order::UtilityAlone) AddUtility(2000);
        if (order != Order::UtilityAlone) AddShowroom({0, 1}, {0, 500});
        if (order == Order::ShowroomFirst) AddUtility(2000);
        EXPECT_EQ(Ints(prefs()), kDefaults);
    }
}

TEST_F(FirstRunOrderTest, ShowroomUsesTheUtilitysStartingScoreWhenItWakesFirst) {
    RegisterCars(1);
    // The utility exists (not yet awake) when the showroom wakes.
    engine::GameObject* go = world.CreateObject("MainUtility");
    go->SetActive(false);
    // The showroom has to find this score on an inactive object. Otherwise Coins would be the
    // default 2000, and the utility, waking later, would find the store already marked.
    go->AddComponent<MainUtility>()->startingScore = 750;
    AddShowroom({0}, {0});
    go->SetActive(true);
    EXPECT_EQ(prefs().GetInt("Coins"), 750);
}

}  // namespace
}  // namespace game::testing
