// Around the pass runs, from the garage the content builds: the launcher's sliders and modes,
// the launch into the offline room (once however often it is tapped, and not at all when the
// room cannot be opened), the rank display's re-derived rank and badges, and the way back from
// a run's result menu to the garage, whose wallet shows the coins won.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/build_list.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "engine/vehicle/traffic.h"
#include "game/online/connection_manager.h"
#include "game/pass/pass_launcher.h"
#include "game/pass/perevall_win_or_lose.h"
#include "net/bridge/local_session.h"
#include "net/bridge/network.h"
#include "tests/game/online_fixture.h"

namespace game::testing {
namespace {

using engine::GameObject;

// Fixture that boots one world inside a local session and works the garage by tapping its buttons
// by path. The session owns the world, so the raw pointer is valid only as long as the session
// lives. Timed waits go through the session rather than the world.
class PassFlow : public ::testing::Test {
protected:
    std::unique_ptr<net::LocalSession> session = std::make_unique<net::LocalSession>();
    engine::World* w = nullptr;
    // Names of the loaded scenes in load order, filled by the hook from SetUp. Tests count entries
    // here to prove that a double tap loads a scene once.
    std::vector<std::string> loads;

    net::Client& client() { return net::Network::Of(*w).client(); }
    engine::PlayerPrefs& prefs() { return w->prefs(); }

    void SetUp() override {
        engine::WorldOptions o;
        o.buildList = content::BuildList();
        o.seed = 13;
        w = &session->AddWorld(o);
        // Added before the first load, so the record begins with the loader scene.
        w->AddHook(engine::FramePhase::SceneLoaded,
                   [this] { loads.push_back(w->activeScene().name); });
        prefs().SetInt("FirstRun", 3);
        prefs().SetInt("Car0", 3);
        prefs().SetInt("CarID", 0);
        prefs().SetInt("Coins", 2000);
    }
    bool StepUntil(const std::function<bool()>& pred, float seconds = 10.0f) {
        return session->StepUntil(pred, seconds);
    }
    void StepSeconds(float s) { session->StepSeconds(s); }
    // The name alone isn't enough: while another load is pending, the active scene is about to be
    // replaced.
    bool InScene(const std::string& name) {
        return w->activeScene().name == name && !w->scenePending();
    }
    // Starts at the loader scene and waits until the garage is active and the connection manager
    // and client both report an offline, ready connection. Tapping Play earlier would test the
    // boot instead of the launch. A failed ASSERT in this helper returns from the helper only, not
    // from the calling test.
    void BootToGarage() {
        w->LoadSceneNow(content::scene::kLoader);
        ASSERT_TRUE(StepUntil([&] {
            ConnectionManager* cm = ConnectionManager::Instance(*w);
            return InScene("Garage") && cm && cm->connectedFlag() && client().OfflineMode() &&
                   client().IsConnectedAndReady();
        })) << "garage not ready";
        StepSeconds(0.2f);
    }
    // The tests read a null result as "not on show", which is how markers, badges and replaced
    // menus are checked.
    GameObject* At(const std::string& path) { return w->Find(path); }
    // False when the object or its button is missing, otherwise what the click itself reports. A
    // true result says nothing about whether the action behind the button went ahead.
    bool Tap(const std::string& path) {
        GameObject* go = At(path);
        auto* b = go ? go->GetComponent<engine::Button>() : nullptr;
        return b && b->Click();
    }
    std::string Text(const std::string& path) {
        GameObject* go = At(path);
        auto* l = go ? go->GetComponent<engine::Label>() : nullptr;
        return l ? l->text() : std::string("<none>");
    }
    engine::Slider* SliderAt(const std::string& path) {
        GameObject* go = At(path);
        return go ? go->GetComponent<engine::Slider>() : nullptr;
    }
    int Loads(const std::string& name) {
        return static_cast<int>(std::count(loads.begin(), loads.end(), name));
    }
    // Needs the garage's main menu on show, so call it after BootToGarage or after a return to the
    // garage.
    void OpenLauncher() {
        ASSERT_TRUE(Tap("Canvas/MainMenu/Pass"));
        w->Step();
        ASSERT_NE(At("Canvas/PassLauncher"), nullptr);
        EXPECT_EQ(At("Canvas/MainMenu"), nullptr) << "the launcher replaces the main menu";
    }
    int Amount() { return ChangeTrafficRank::AmountTraffic(*w); }
    engine::TrafficSystem* Traffic() { return w->FindObjectOfType<engine::TrafficSystem>(true); }
};

// The summer slider stands at 20 but the amount is 10, since summer traffic is half the slider's
// value. The same 10 must later be the number of live cars.
TEST_F(PassFlow, ASummerRunStartedUntouchedPlaysWithTenCarsInTheOfflineRoomOnce) {
    BootToGarage();
    OpenLauncher();
    EXPECT_EQ(Text("Canvas/PassLauncher/SummerCount"), "20");
    EXPECT_EQ(SliderAt("Canvas/PassLauncher/SummerTraffic")->value(), 20.0f);
    EXPECT_EQ(Amount(), 10);
    EXPECT_NE(At("Canvas/PassLauncher/Mode0/Marker"), nullptr);
    EXPECT_EQ(At("Canvas/PassLauncher/Mode1/Marker"), nullptr);
    // Capturing starts before the first tap, so the room count covers both taps.
    engine::LogCapture log(w->log());
    ASSERT_TRUE(Tap("Canvas/PassLauncher/Play"));
    // The button still accepts this click; the single scene load and single created room below
    // show that the launch in progress ignores it.
    ASSERT_TRUE(Tap("Canvas/PassLauncher/Play"));  // a second tap while the room opens
    ASSERT_TRUE(StepUntil([&] { return InScene("Perevalll"); }));
    StepSeconds(0.5f);
    EXPECT_EQ(Loads("Perevalll"), 1);
    EXPECT_EQ(log.Count("Created room"), 1);
    ASSERT_TRUE(client().InRoom());
    EXPECT_EQ(client().CurrentRoom()->name, "Offline");
    ASSERT_NE(Traffic(), nullptr);
    EXPECT_TRUE(Traffic()->running());
    EXPECT_EQ(Traffic()->liveCarCount(), 10);
}

// Both sliders write one shared amount and the last one moved wins. Summer 15 gives 15 / 2 = 7 in
// whole numbers, winter 15 gives 15, and summer 0 then leaves the winter run without traffic.
TEST_F(PassFlow, TheSlidersSetTheAmountTheSummerOneHalved) {
    BootToGarage();
    OpenLauncher();
    // The winter slider's start value agrees with the amount a garage start sets.
    EXPECT_EQ(SliderAt("Canvas/PassLauncher/WinterTraffic")->value(), 10.0f);
    EXPECT_EQ(Text("Canvas/PassLauncher/WinterCount"), "10");
    SliderAt("Canvas/PassLauncher/SummerTraffic")->set_value(15.0f);
    EXPECT_EQ(Text("Canvas/PassLauncher/SummerCount"), "15");
    EXPECT_EQ(Amount(), 7);
    SliderAt("Canvas/PassLauncher/WinterTraffic")->set_value(15.0f);
    EXPECT_EQ(Text("Canvas/PassLauncher/WinterCount"), "15");
    EXPECT_EQ(Amount(), 15);
    SliderAt("Canvas/PassLauncher/SummerTraffic")->set_value(0.0f);
    EXPECT_EQ(Amount(), 0);
    ASSERT_TRUE(Tap("Canvas/PassLauncher/PlayWinter"));
    ASSERT_TRUE(StepUntil([&] { return InScene("PerevalllWinter"); }));
    StepSeconds(0.5f);
    ASSERT_NE(Traffic(), nullptr);
    EXPECT_FALSE(Traffic()->running()) << "amount 0: no traffic";
    EXPECT_EQ(Traffic()->liveCarCount(), 0);
}

TEST_F(PassFlow, TheModeChoosesTheSummerSceneAndAStrayStoredModeStartsNothing) {
    BootToGarage();
    OpenLauncher();
    ASSERT_TRUE(Tap("Canvas/PassLauncher/Mode1"));
    EXPECT_EQ(prefs().GetInt("WhatRankModeNow"), 1);
    EXPECT_EQ(At("Canvas/PassLauncher/Mode0/Marker"), nullptr);
    EXPECT_NE(At("Canvas/PassLauncher/Mode1/Marker"), nullptr);

    // Written straight to the stored values, past the mode buttons. Play still takes the tap, but
    // no scene loads, no room opens and a log line names the value.
    prefs().SetInt("WhatRankModeNow", 2);
    engine::LogCapture log(w->log());
    const int before = w->sceneLoadCount();
    ASSERT_TRUE(Tap("Canvas/PassLauncher/Play"));
    StepSeconds(1.0f);
    EXPECT_EQ(w->sceneLoadCount(), before);
    EXPECT_FALSE(client().InRoom());
    EXPECT_TRUE(log.Contains("\"WhatRankModeNow\" 2 names no summer run"));

    // A garage start with the stray value marks no mode and does not fail.
    w->LoadScene("Garage");
    ASSERT_TRUE(StepUntil([&] { return InScene("Garage"); }));
    w->Step();
    EXPECT_TRUE(log.Contains("names no mode"));

    // The garage was reloaded above, so the launcher has to be opened again. The stored mode is
    // corrected first, and mode 1 then leads to the long pass.
    prefs().SetInt("WhatRankModeNow", 1);
    OpenLauncher();
    ASSERT_TRUE(Tap("Canvas/PassLauncher/Play"));
    ASSERT_TRUE(StepUntil([&] { return InScene("Perevalll_TP"); }));
    StepSeconds(0.5f);
    PerevallWinOrLose* run = PerevallWinOrLose::instance(*w);
    ASSERT_NE(run, nullptr) << "offline the long pass is a run";
    EXPECT_TRUE(Traffic()->running());
}

// Uses a plain world of its own instead of the session fixture, because the transport must be
// replaced before the garage loads.
TEST(PassLaunch, ARefusedOfflineRoomLoadsNoPassScene) {
    // A network that hangs: the disconnection before the offline room never completes.
    engine::WorldOptions o;
    o.buildList = content::BuildList();
    engine::World w(o);
    w.prefs().SetInt("FirstRun", 3);
    net::Network::Of(w).client().SetTransport(std::make_unique<StuckLink>());
    w.LoadSceneNow(content::scene::kGarage);
    // Cut to one second so the refusal arrives well inside the 5 second wait below.
    ConnectionManager::Instance(w)->serviceTimeout = 1.0f;
    w.StepFrames(3);
    auto* launcher = w.FindObjectOfType<ChangeTrafficRank>();
    ASSERT_NE(launcher, nullptr);
    const int before = w.sceneLoadCount();
    engine::LogCapture log(w.log());
    launcher->GoPlayRanked();
    ASSERT_TRUE(w.StepUntil([&] { return log.Contains("could not be opened"); }, 5.0f));
    // Keeps stepping after the refusal to catch a load that would start late.
    w.StepSeconds(0.5f);
    EXPECT_EQ(w.sceneLoadCount(), before);
    EXPECT_EQ(w.activeScene().name, "Garage");
    EXPECT_FALSE(w.scenePending());
}

// One row: the stored points and rank before the garage starts, then the rank text and badges
// expected in the launcher. Negative points mean that no points are stored at all, not that a
// negative number is.
struct RankCase {
    int points;
    int storedRank;
    const char* shown;
    bool red;
    bool yellow;
};

class PassRankDisplay : public PassFlow, public ::testing::WithParamInterface<RankCase> {};

// The rank comes from the points in whole hundreds and the stored rank is overwritten: 450 points
// with rank 2 stored give 4, and 399 give 3. With no points stored, a stored rank of 5 drops to 0.
TEST_P(PassRankDisplay, AGarageStartReDerivesTheRankFromThePoints) {
    const RankCase& k = GetParam();
    if (k.points >= 0) prefs().SetInt("CurrentELO", k.points);
    prefs().SetInt("CurrentRank", k.storedRank);
    BootToGarage();
    OpenLauncher();
    EXPECT_EQ(Text("Canvas/PassLauncher/Rank"), k.shown);
    EXPECT_EQ(prefs().GetInt("CurrentRank"), std::stoi(k.shown));
    // Holds for the row without stored points too, so a garage start creates the key when it is
    // absent.
    EXPECT_TRUE(prefs().HasKey("CurrentELO"));
    EXPECT_EQ(At("Canvas/PassLauncher/RedBadge") != nullptr, k.red);
    EXPECT_EQ(At("Canvas/PassLauncher/YellowBadge") != nullptr, k.yellow);
}

// 399 and 400 pin the step between two ranks. The red badge shows at ranks 4 and 8, the yellow one
// only at 8.
INSTANTIATE_TEST_SUITE_P(
    Points, PassRankDisplay,
    ::testing::Values(RankCase{399, 0, "3", false, false}, RankCase{400, 0, "4", true, false},
                      RankCase{800, 0, "8", true, true}, RankCase{450, 2, "4", true, false},
                      RankCase{-1, 5, "0", false, false}, RankCase{490, 3, "4", true, false}));

TEST_F(PassFlow, TheResultMenusWayOutLeadsToTheGarageOnceWithTheCoinsInTheWallet) {
    BootToGarage();
    OpenLauncher();
    ASSERT_TRUE(Tap("Canvas/PassLauncher/Play"));
    ASSERT_TRUE(StepUntil([&] { return InScene("Perevalll"); }));
    StepSeconds(0.5f);
    PerevallWinOrLose* run = PerevallWinOrLose::instance(*w);
    ASSERT_NE(run, nullptr);
    // Ends the run by hand at 90 seconds with ten cars and no contacts, which pays 5555 coins.
    run->TimeForLevel = 90.0f;
    run->Finish();
    EXPECT_EQ(prefs().GetInt("Coins"), 2000 + 5555);
    // Drops the records of the boot, which already loaded the garage once; otherwise the count of
    // one below would be wrong.
    loads.clear();
    ASSERT_TRUE(Tap("Canvas/WinMenu/Garage"));
    ASSERT_TRUE(Tap("Canvas/WinMenu/Garage"));
    ASSERT_TRUE(StepUntil([&] { return InScene("Garage"); }));
    StepSeconds(1.0f);
    EXPECT_EQ(Loads("Garage"), 1);
    EXPECT_FALSE(client().InRoom());
    EXPECT_EQ(Text("Canvas/Wallet"), "7,555 $");
}

}  // namespace
}  // namespace game::testing
