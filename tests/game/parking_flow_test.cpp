// Around a parking level: the garage's level list and its refusals, the launch into the
// offline room, and the result menus' next level, retry (through the loader scene) and exit
// (the leave-to-garage path), each started once however often it is tapped.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/build_list.h"
#include "content/garage/ui.h"
#include "content/lobby/lobby_panels.h"
#include "content/parking/level_select_panel.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/garage/load_scene.h"
#include "game/online/connection_manager.h"
#include "game/online/menu_manager.h"
#include "game/online/online_menu.h"
#include "game/parking/level_loader.h"
#include "game/parking/level_select.h"
#include "game/parking/parking_manager.h"
#include "game/parking/success.h"
#include "game/parking/ui_for_success_levels.h"
#include "net/bridge/local_session.h"
#include "net/bridge/network.h"

namespace game::testing {
namespace {

using engine::GameObject;

// A garage with what the launch needs: the canvas places the level panel plugs into, the
// online machinery (connection manager and menu) and the level panel itself.
void TestGarage(engine::World& w) {
    // The panel names are part of the tests: they reach buttons by paths such as
    // "Canvas/LevelSelect/Pack/Play", so renaming a panel here makes those taps return false.
    GameObject* canvas = content::ui::AddPanel(w, nullptr, "Canvas");
    content::ui::AddPanel(w, canvas, "MainMenu");
    GameObject* place = content::ui::AddPanel(w, canvas, "LevelSelect", false);
    // Starts hidden. Find passes over inactive objects, so At("Canvas/Loading") reads null until a
    // launch shows the panel.
    content::ui::AddPanel(w, canvas, "Loading", false);
    online::OnlineMenuOptions o;
    o.mapSceneNames = content::OnlineMapScenes();
    online::BuildOnlineMenu(w, canvas->transform(), o);
    content::BuildLevelSelectPanel(w, place->transform());
}

// Runs the real build list with the garage replaced by TestGarage, in a world that belongs to a
// local network session. Tests set the stored progress first, then boot, since the panel's locks
// and stars come from it.
class ParkingFlow : public ::testing::Test {
protected:
    // Owns the world; `w` is a plain pointer into it, valid while the session lives.
    std::unique_ptr<net::LocalSession> session = std::make_unique<net::LocalSession>();
    engine::World* w = nullptr;
    std::vector<std::string> loads;  // scenes in the order they were loaded

    engine::World& world() { return *w; }
    net::Client& client() { return net::Network::Of(*w).client(); }
    engine::PlayerPrefs& prefs() { return w->prefs(); }

    void SetUp() override {
        engine::WorldOptions o;
        o.buildList = content::BuildList();
        // Swapped before AddWorld takes the options; the loader and level scenes keep their real
        // builders.
        o.buildList[content::scene::kGarage].build = TestGarage;
        o.seed = 11;
        w = &session->AddWorld(o);
        // Hooked up before the first load, so `loads` also holds the boot's own "Loader" and
        // "Garage". Tests that compare the whole list clear it after booting.
        w->AddHook(engine::FramePhase::SceneLoaded,
                   [this] { loads.push_back(w->activeScene().name); });
        // Car 0 is both owned and selected, which a launch requires. The 2000 coins are the
        // baseline from which payments are measured.
        prefs().SetInt("Car0", 3);
        prefs().SetInt("CarID", 0);
        prefs().SetInt("Coins", 2000);
        prefs().SetInt("LevelNum", 1);
    }

    bool StepUntil(const std::function<bool()>& pred, float seconds = 10.0f) {
        return session->StepUntil(pred, seconds);
    }
    void StepSeconds(float s) { session->StepSeconds(s); }

    // Boots into the garage and waits for the menu's offline connection.
    void BootToGarage() {
        w->LoadSceneNow(content::scene::kLoader);
        // Being in the garage scene is not enough: the menu connects in offline mode some steps
        // later, and a launch needs that connection to open its room. A failed ASSERT returns from
        // this helper alone; the calling test carries on.
        ASSERT_TRUE(StepUntil([&] {
            ConnectionManager* cm = ConnectionManager::Instance(*w);
            return w->activeScene().name == "Garage" && cm && cm->connectedFlag() &&
                   client().OfflineMode() && client().IsConnectedAndReady() && !w->scenePending();
        })) << "garage not ready";
        StepSeconds(0.2f);
    }
    GameObject* At(const std::string& path) { return w->Find(path); }
    // False when nothing active lies at the path, when the object has no Button, or when the click
    // itself is refused.
    bool Tap(const std::string& path) {
        GameObject* go = At(path);
        auto* b = go ? go->GetComponent<engine::Button>() : nullptr;
        return b && b->Click();
    }
    LevelSelect* List() { return w->FindObjectOfType<LevelSelect>(true); }
    // Also true in the level about to be left. A test that waits for a reload must therefore clear
    // `loads` first and wait for it to fill as well, or the wait can end before anything has
    // happened.
    bool InLevel() { return w->activeScene().name == "Day_Car 1" && !w->scenePending(); }
    // Counts since `loads` was last cleared, or since the world was made.
    int Loads(const std::string& name) {
        return static_cast<int>(std::count(loads.begin(), loads.end(), name));
    }

    // From the garage's panel into a level of the first pack.
    void PlayFromGarage(int level) {
        // `level` counts from 0 while the button names count from 1: level 2 taps "Level3". The
        // level must be open, so SuccessLevels has to be at least `level` before the call.
        BootToGarage();
        ASSERT_TRUE(Tap("Canvas/MainMenu/Levels"));
        w->Step();
        ASSERT_TRUE(Tap("Canvas/LevelSelect/Pack/Level" + std::to_string(level + 1)));
        ASSERT_TRUE(Tap("Canvas/LevelSelect/Pack/Play"));
        ASSERT_TRUE(StepUntil([&] { return InLevel(); })) << "level not opened";
        StepSeconds(0.3f);
    }
    Success* Menu(const std::string& name) {
        GameObject* go = w->Find("Canvas/" + name);
        return go ? go->GetComponent<Success>() : nullptr;
    }
    // Shows a result menu, as the referee does at the end of the level, and lets it start.
    Success* OpenMenu(const std::string& name) {
        GameObject* menu = nullptr;
        // The menu is still inactive, so a path lookup through the world would miss it; the walk
        // goes from the active Canvas root to its child by name instead.
        for (GameObject* root : w->RootObjects())
            if (root->name() == "Canvas")
                if (engine::Transform* t = root->transform()->Find(name)) menu = t->gameObject();
        if (!menu) return nullptr;
        menu->SetActive(true);
        // Gives the newly activated menu time to start before a test calls its methods directly.
        w->StepFrames(2);
        return menu->GetComponent<Success>();
    }
};

TEST_F(ParkingFlow, ALockedLevelOrACarNotOwnedLaunchesNothing) {
    BootToGarage();
    ASSERT_TRUE(Tap("Canvas/MainMenu/Levels"));
    w->Step();
    LevelSelect* list = List();
    ASSERT_NE(list, nullptr);
    // Taken after the boot, so that any later difference comes from a launch.
    const int before = w->sceneLoadCount();

    // Level 2 is locked while nothing is won.
    ASSERT_TRUE(Tap("Canvas/LevelSelect/Pack/Level2"));
    // The flag is 1 for a locked choice and 0 for an open one. With no wins stored the count is 0,
    // so index 0 is open and index 1 is not.
    EXPECT_EQ(list->flagForCoslil, 1);
    ASSERT_TRUE(Tap("Canvas/LevelSelect/Pack/Play"));
    StepSeconds(1.0f);
    EXPECT_FALSE(At("Canvas/Loading"));
    // The key must be absent, not merely 0: a refused launch writes nothing, and 0 would be a
    // valid level.
    EXPECT_FALSE(prefs().HasKey("LevelID"));

    // Level 1 is open, but the car shown in the showroom is not owned.
    ASSERT_TRUE(Tap("Canvas/LevelSelect/Pack/Level1"));
    EXPECT_EQ(list->flagForCoslil, 0);
    // No "Car2" value was stored, so this selection is a car the player lacks. The level itself is
    // open, which leaves the car as the sole reason for the refusal.
    prefs().SetInt("CarID", 2);
    ASSERT_TRUE(Tap("Canvas/LevelSelect/Pack/Play"));
    StepSeconds(1.0f);
    EXPECT_FALSE(At("Canvas/Loading"));
    EXPECT_FALSE(prefs().HasKey("LevelID"));
    EXPECT_FALSE(list->launching());
    EXPECT_EQ(w->sceneLoadCount(), before);
    EXPECT_FALSE(client().InRoom());
}

TEST_F(ParkingFlow, PlayOpensTheOfflineRoomFirstAndTheLevelOnce) {
    // One win opens index 1, the level this test plays.
    prefs().SetInt("SuccessLevels", 1);
    BootToGarage();
    ASSERT_TRUE(Tap("Canvas/MainMenu/Levels"));
    w->Step();
    // Starts after the boot, so the count of created rooms below covers just the launch.
    engine::LogCapture log(w->log());
    ASSERT_TRUE(Tap("Canvas/LevelSelect/Pack/Level2"));
    ASSERT_TRUE(Tap("Canvas/LevelSelect/Pack/Play"));
    EXPECT_TRUE(At("Canvas/Loading"));
    // The level id is stored in the tap itself, before any stepping; the level scene reads it once
    // it loads.
    EXPECT_EQ(prefs().GetInt("LevelID"), 1);
    ASSERT_TRUE(Tap("Canvas/LevelSelect/Pack/Play"));  // a second tap while it opens
    ASSERT_TRUE(StepUntil([&] { return InLevel(); }));
    ASSERT_TRUE(client().InRoom());
    EXPECT_EQ(client().CurrentRoom()->name, "Offline");
    EXPECT_TRUE(client().OfflineMode());
    EXPECT_EQ(log.Count("Created room"), 1);
    EXPECT_EQ(Loads("Day_Car 1"), 1);
    LevelLoader* loader = w->FindObjectOfType<LevelLoader>();
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->levelIndex(), 1);
    EXPECT_NE(w->FindWithTag("Player"), nullptr) << "the player's car was spawned";
}

TEST_F(ParkingFlow, ThePanelShowsLocksStarsAndTheCounterOfBothPacks) {
    prefs().SetInt("SuccessLevels", 2);
    prefs().SetInt("SuccessLevelsPrime2", 3);
    BootToGarage();
    ASSERT_TRUE(Tap("Canvas/MainMenu/Levels"));
    w->Step();
    // With two wins, indices 0 and 1 are won and show stars, while index 2 is open but not won: no
    // lock and no stars.
    for (int i = 0; i < 3; ++i) {
        const std::string level = "Canvas/LevelSelect/Pack/Level" + std::to_string(i + 1);
        EXPECT_FALSE(At(level + "/Lock")) << level;
        EXPECT_EQ(At(level + "/Stars") != nullptr, i < 2) << level;
    }
    auto* counter = At("Canvas/LevelSelect/Counter")->GetComponent<engine::Label>();
    // Wins of both packs are added: 2 + 3 = 5.
    EXPECT_EQ(counter->text(), "5 / 315");
    ASSERT_TRUE(Tap("Canvas/LevelSelect/Back"));
    EXPECT_FALSE(At("Canvas/LevelSelect"));
}

TEST_F(ParkingFlow, ContinueGoesThroughTheLoaderToTheNextLevelOnce) {
    PlayFromGarage(0);
    Success* finish = OpenMenu("FinishMenu");
    // Both menus are opened before the first tap, so that the later taps come from two live
    // Success components.
    Success* failed = OpenMenu("FailedMenu");
    ASSERT_NE(finish, nullptr);
    ASSERT_NE(failed, nullptr);
    loads.clear();
    finish->Continue();
    finish->Continue();
    // Refused although this component was never tapped: the started flag belongs to the world, not
    // to one menu.
    failed->Retry();  // another menu's tap while the flow runs
    // The destination is set at the tap, before the loader scene opens; the loader then goes on to
    // it.
    EXPECT_EQ(LoadScene::sceneDayCar(*w), content::scene::kParking);
    EXPECT_EQ(prefs().GetInt("LevelID"), 1);
    ASSERT_TRUE(StepUntil([&] { return InLevel() && !loads.empty(); }));
    // Time for a wrongly started second load to appear in `loads`.
    StepSeconds(0.5f);
    EXPECT_EQ(loads, (std::vector<std::string>{"Loader", "Day_Car 1"}));
    EXPECT_EQ(w->FindObjectOfType<LevelLoader>()->levelIndex(), 1);
    EXPECT_EQ(prefs().GetInt("LevelID"), 1);
}

TEST_F(ParkingFlow, ContinueAfterThePacksLastLevelPlaysItAgain) {
    prefs().SetInt("SuccessLevels", 2);
    PlayFromGarage(2);
    OpenMenu("FinishMenu")->Continue();
    // The boot passed through the loader once and Continue does so again, hence 2; `loads` is not
    // cleared in this test.
    ASSERT_TRUE(StepUntil([&] { return InLevel() && Loads("Loader") == 2; }));
    StepSeconds(0.3f);
    // The stored id runs on to 2 + 1 = 3, past the pack's end. The loader bounds it when it picks
    // the level, so index 2 is played again.
    EXPECT_EQ(prefs().GetInt("LevelID"), 3);
    EXPECT_EQ(w->FindObjectOfType<LevelLoader>()->levelIndex(), 2);
}

TEST_F(ParkingFlow, OfflineRetryReloadsTheSameLevelThroughTheLoaderOnce) {
    PlayFromGarage(0);
    Success* failed = OpenMenu("FailedMenu");
    ASSERT_NE(failed, nullptr);
    loads.clear();
    failed->Retry();
    failed->Retry();
    // Level 0 is the frontier here, where a working Exit would pay 10000 coins. The unchanged 2000
    // below shows that the tap was dropped.
    failed->Exit();
    ASSERT_TRUE(StepUntil([&] { return InLevel() && !loads.empty(); }));
    StepSeconds(0.5f);
    EXPECT_EQ(loads, (std::vector<std::string>{"Loader", "Day_Car 1"}));
    EXPECT_EQ(prefs().GetInt("LevelID"), 0);
    EXPECT_EQ(prefs().GetInt("Coins"), 2000) << "the exit tap started nothing";
    EXPECT_EQ(w->FindObjectOfType<LevelLoader>()->levelIndex(), 0);
    // The reloaded scene takes taps again.
    EXPECT_FALSE(Success::FlowStarted(*w));
}

// One exit from a level. `successLevels` is the won count stored beforehand and `levelId` counts
// from 0, so the level is the frontier when the two are equal. `name` becomes part of the test's
// name and must be a valid, unique identifier.
struct ExitCase {
    const char* name;
    int successLevels;
    int levelId;
    int coinsAfter;
    int successAfter;
};

class ParkingExit : public ParkingFlow, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ParkingExit, ExitPaysOnlyOnTheFrontierAndLeavesToTheGarageOnce) {
    const ExitCase& c = GetParam();
    prefs().SetInt("SuccessLevels", c.successLevels);
    PlayFromGarage(c.levelId);
    Success* failed = OpenMenu("FailedMenu");
    ASSERT_NE(failed, nullptr);
    loads.clear();
    engine::LogCapture log(w->log());
    failed->Exit();
    failed->Exit();
    // A Continue that got through would store levelId + 1; the LevelID check after the garage
    // loads would catch it.
    failed->Continue();
    EXPECT_TRUE(failed->loading->activeSelf());
    // Checked before any step, because the payment happens within the tap. The same check after
    // the garage has loaded shows that nothing is paid a second time on the way.
    EXPECT_EQ(prefs().GetInt("Coins"), c.coinsAfter);
    EXPECT_EQ(prefs().GetInt("SuccessLevels"), c.successAfter);
    ASSERT_TRUE(StepUntil([&] { return w->activeScene().name == "Garage" && !w->scenePending(); }));
    StepSeconds(2.0f);
    EXPECT_EQ(Loads("Garage"), 1) << "the garage is loaded once";
    EXPECT_EQ(Loads("Loader"), 0) << "exit does not go through the loader";
    EXPECT_EQ(prefs().GetInt("LevelID"), c.levelId);
    EXPECT_EQ(prefs().GetInt("Coins"), c.coinsAfter);
    EXPECT_FALSE(client().InRoom()) << "the offline room was left on the way";
}

// Frontier: 0 wins and level 0 give 2000 + 10000 = 12000 coins and one win more. Won level: 1 lies
// below 2 wins, so both values stay.
INSTANTIATE_TEST_SUITE_P(Cases, ParkingExit,
                         ::testing::Values(ExitCase{"OnTheFrontier", 0, 0, 12000, 1},
                                           ExitCase{"OnAWonLevel", 2, 1, 2000, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParkingFlow, ExitAfterAWinAddsNothing) {
    PlayFromGarage(0);
    ParkingManager* manager = ParkingManager::Instance(*w);
    ASSERT_NE(manager, nullptr);
    manager->t0 = manager->t1 = manager->t2 = manager->t3 = true;
    manager->tFront = manager->tBack = true;
    // The car may still be moving the flags; hold them for the whole hold.
    ASSERT_TRUE(StepUntil(
        [&] {
            // Set again before each check, since the triggers write the same flags and a cleared
            // one would break the hold.
            manager->t0 = manager->t1 = manager->t2 = manager->t3 = true;
            manager->tFront = manager->tBack = true;
            return manager->FinisheD;
        },
        5.0f));
    // The win pays 3 coins and raises the won count to 1. Level 0 then lies behind the frontier,
    // which is why the exit below adds no bonus.
    EXPECT_EQ(prefs().GetInt("Coins"), 2003);
    EXPECT_EQ(prefs().GetInt("SuccessLevels"), 1);
    Success* finish = OpenMenu("FinishMenu");
    ASSERT_NE(finish, nullptr);
    finish->Exit();
    ASSERT_TRUE(StepUntil([&] { return w->activeScene().name == "Garage" && !w->scenePending(); }));
    EXPECT_EQ(prefs().GetInt("Coins"), 2003);
    EXPECT_EQ(prefs().GetInt("SuccessLevels"), 1);
}

TEST_F(ParkingFlow, AListInsideALevelReloadsTheLevelSceneDirectly) {
    prefs().SetInt("SuccessLevels", 2);
    PlayFromGarage(0);
    GameObject* go = w->CreateObject("PauseList");
    auto* list = go->AddComponent<LevelSelect>();
    list->inGarage = false;
    // The launch must set the time scale back to 1 itself, as the check below expects right after
    // the calls.
    w->set_timeScale(0.0f);  // paused
    w->Step();
    loads.clear();
    list->SelectLevel(2);
    list->SelectLevelNow();
    // Repeats the launch while the first is under way; a single scene load must come of the two.
    list->SelectLevelNow();
    EXPECT_FLOAT_EQ(w->timeScale(), 1.0f);
    EXPECT_EQ(prefs().GetInt("LevelID"), 2);
    ASSERT_TRUE(StepUntil([&] { return InLevel() && !loads.empty(); }));
    StepSeconds(0.3f);
    // No "Loader" entry, unlike the result menus' flow: this list loads the level scene itself.
    EXPECT_EQ(loads, (std::vector<std::string>{"Day_Car 1"}));
    EXPECT_EQ(w->FindObjectOfType<LevelLoader>()->levelIndex(), 2);
}

TEST_F(ParkingFlow, RetryInAnOnlineRoomOnlyPutsTheCarBack) {
    BootToGarage();
    MenuManager* menu = MenuManager::Instance(*w);
    ASSERT_NE(menu, nullptr);
    // Leaves the offline mode in which the boot ended; a room can be created once the lobby is
    // reached.
    menu->OpenOnline();
    ASSERT_TRUE(StepUntil([&] { return client().InLobby(); }));
    const int square = 4;
    menu->CreateOnline("Free drive", square, "");
    const std::string map = content::OnlineMapScenes().at(square);
    ASSERT_TRUE(StepUntil(
        [&] { return client().InRoom() && w->activeScene().name == map && !w->scenePending(); }));
    StepSeconds(0.5f);
    // Retry chooses its path by this mode: offline it reloads through the loader, online it moves
    // the car.
    ASSERT_FALSE(client().OfflineMode());
    GameObject* car = w->FindWithTag("Player");
    ASSERT_NE(car, nullptr);
    const engine::Vector3 start = car->transform()->position();
    // About 11.3 units away in the ground plane, well beyond the 1 unit allowed at the end, so a
    // car that stayed put would fail.
    car->GetComponent<engine::Rigidbody>()->set_position(start + engine::Vector3{8.0f, 0, 8.0f});
    StepSeconds(0.2f);

    GameObject* go = content::ui::AddPanel(*w, nullptr, "FailedMenu");
    auto* retry = go->AddComponent<Success>();
    // Set by hand, as this menu is built here and not by a level scene.
    retry->loading = content::ui::AddPanel(*w, go, "Loading", false);
    w->Step();
    loads.clear();
    retry->Retry();
    retry->Retry();
    StepSeconds(1.0f);
    EXPECT_TRUE(loads.empty()) << "the room keeps its scene";
    EXPECT_TRUE(client().InRoom());
    EXPECT_FALSE(retry->loading->activeSelf());
    // No scene load follows to clear the flag, so a retry that left it set would block the later
    // taps in this room.
    EXPECT_FALSE(Success::FlowStarted(*w));
    EXPECT_LT((car->transform()->position() - start).magnitude(), 1.0f) << "the car is back";
}

TEST_F(ParkingFlow, StoredWonCountsOfAnySizeAreBounded) {
    // No network needed: the list and the counter alone.
    engine::World local;
    // Makes the local world current while its objects are built. Declared after the world, it is
    // destroyed before it.
    engine::World::Scope scope(local);
    local.prefs().SetInt("SuccessLevels", INT_MAX);
    local.prefs().SetInt("SuccessLevelsPrime2", INT_MAX);
    GameObject* canvas = content::ui::AddPanel(local, nullptr, "Canvas");
    // Active from the start, so the list starts on the first step without a tap.
    GameObject* place = content::ui::AddPanel(local, canvas, "LevelSelect");
    LevelSelect* list = content::BuildLevelSelectPanel(local, place->transform());
    local.Step();
    // The list keeps the stored count as it is; the bounding happens where the locks and stars are
    // walked.
    EXPECT_EQ(list->temp, INT_MAX);
    for (auto& lock : list->Locks)
        EXPECT_FALSE(lock->activeSelf());
    for (auto& star : list->star3Level)
        EXPECT_TRUE(star->activeSelf());
    // 2147483647 twice is 4294967294, which does not fit an int: the sum has to be made in a wider
    // type.
    EXPECT_EQ(UIForSuccessLevels::CounterText(local.prefs()), "4294967294 / 315");

    local.prefs().SetInt("SuccessLevels", -4);
    local.prefs().SetInt("SuccessLevelsPrime2", 3);
    // A second list is built after the change, so that it starts with the negative count.
    GameObject* other = content::ui::AddPanel(local, canvas, "Other");
    LevelSelect* second = content::BuildLevelSelectPanel(local, other->transform());
    local.Step();
    // Even the first level is locked: index 0 lies above -4, whereas a count of 0 would open it.
    for (auto& lock : second->Locks)
        EXPECT_TRUE(lock->activeSelf()) << "a negative count unlocks nothing";
    second->SelectLevel(0);
    EXPECT_EQ(second->flagForCoslil, 1);
    // The counter does not clamp: -4 + 3 = -1 is shown as it is.
    EXPECT_EQ(UIForSuccessLevels::CounterText(local.prefs()), "-1 / 315");
    local.prefs().SetInt("SuccessLevels", 12);
    EXPECT_EQ(UIForSuccessLevels::CounterText(local.prefs()), "15 / 315");
}

}  // namespace
}  // namespace game::testing
