// The pause menu of a driving scene: the HUD choices restored at start, the dials and the chat
// panel never shown together, control, throttle and behaviour choices, pausing that keeps the
// clock going, offline retry through the loader scene and the way back to the garage.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/vehicle/mobile_controls.h"
#include "engine/vehicle/vehicle_settings.h"
#include "game/garage/load_scene.h"
#include "game/pause/pause_men.h"
#include "net/bridge/network.h"

namespace game::testing {
namespace {

using engine::GameObject;

// Build index of "Level" in the list that Options() fills: Loader is 0, Garage 1, Level 2.
// Reordering that list means changing this number too, since Open() loads by it and the retry test
// compares it with the loader's target.
constexpr int kLevel = 2;

GameObject* Make(engine::World& w, const std::string& name, bool active = true) {
    GameObject* go = w.CreateObject(name);
    go->SetActive(active);
    return go;
}

// The marks start hidden, so a mark that a test finds lit was lit by the menu's code.
frontend::Marks MakeMarks(engine::World& w, const std::string& name, int n) {
    frontend::Marks m;
    for (int i = 0; i < n; ++i)
        m.push_back(Make(w, name + std::to_string(i), false));
    return m;
}

// A driving scene's pause menu with every object it works on, and the on-screen controls.
void BuildLevel(engine::World& w) {
    // The component is added first and its fields are filled below, so they are still empty when
    // AddComponent returns. Open() steps the World after this whole function has run.
    auto* menu = w.CreateObject("PauseMen")->AddComponent<PauseMen>();
    menu->PauseMenu = Make(w, "PauseMenu", false);
    // The order counts: the pause test compares the list by position, and the fourth button,
    // Extra, stays shown while the panel is open.
    for (const char* b : {"Pause", "Cameras", "Hide", "Extra"})
        menu->buttons.push_back(Make(w, b));
    menu->voidButton = Make(w, "VoidButton", false);
    menu->speedometer = Make(w, "Speedometer");
    menu->tahometer = Make(w, "Tachometer");
    menu->ChatUI = Make(w, "Chat");
    GameObject* controls = w.CreateObject("Controls");
    auto* touch = controls->AddComponent<engine::MobileControls>();
    menu->GasDefault = Make(w, "Gas");
    menu->GasAnalog = Make(w, "AnalogGas", false);
    touch->gasDefault = menu->GasDefault;
    touch->gasAnalog = menu->GasAnalog;
    menu->zelForGas0 = Make(w, "GasMark0", false);
    menu->zelForGas1 = Make(w, "GasMark1", false);
    // The list sizes set which options have a mark: schemes 0 to 2, behaviours 0 and 1. The tests
    // use 9 and 5 as choices beyond them.
    menu->zelsForControll = MakeMarks(w, "Scheme", 3);
    menu->zelsForPhysics = MakeMarks(w, "Behaviour", 2);
    menu->loading = Make(w, "Loading", false);
}

engine::WorldOptions Options() {
    engine::WorldOptions o;
    o.seed = 5;
    o.buildList = {
        {"Loader", [](engine::World& w) { w.CreateObject("Loader")->AddComponent<LoadScene>(); }},
        {"Garage", [](engine::World& w) { w.CreateObject("Garage"); }},
        {"Level", BuildLevel},
    };
    return o;
}

class PauseMenu : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so each starts in its own World. The scope is
    // declared second because members are destroyed in reverse order, and it must end before the
    // World it refers to.
    engine::World world{Options()};
    engine::World::Scope scope{world};

    engine::PlayerPrefs& prefs() { return world.prefs(); }
    void SetUp() override { net::Network::Of(world).client().SetOfflineMode(true); }

    // Loads the level and runs one frame, so that the menu's start has acted on the stored
    // choices. Called again in the same test it plays the next driving scene: the prefs stay but
    // the objects are built anew, so pointers from the earlier scene must be replaced.
    PauseMen* Open() {
        world.LoadSceneNow(kLevel);
        world.Step();
        return Menu();
    }
    PauseMen* Menu() { return world.FindObjectOfType<PauseMen>(); }
    static bool Shown(const engine::Ref<GameObject>& go) { return go && go->activeSelf(); }
    // Gives the states in list order, so one comparison catches both a missing mark and an extra
    // one. The elements are used without a null test, unlike in the overload above, so the list
    // must hold live objects.
    static std::vector<bool> Shown(const frontend::Marks& m) {
        std::vector<bool> out;
        for (auto& r : m)
            out.push_back(r->activeSelf());
        return out;
    }
};

TEST_F(PauseMenu, TheVeryFirstDrivingSceneStartsWithTheTachometerHiddenAndLaterOnesRestore) {
    PauseMen* m = Open();
    EXPECT_FALSE(Shown(m->tahometer));
    // The stored value is 1 for hidden and 0 for shown. The first start writes 1, the toggles
    // below turn it to 0 and the speedometer's to 1, and the second Open() restores that pair.
    EXPECT_EQ(prefs().GetInt("tahometer"), 1);
    EXPECT_EQ(prefs().GetInt("1perviyrazzashel"), 1);
    m->ScritPokazatPribori(1);  // the player shows it
    m->ScritPokazatPribori(0);  // and hides the speedometer
    EXPECT_EQ(prefs().GetInt("tahometer"), 0);
    EXPECT_EQ(prefs().GetInt("speedometer"), 1);

    m = Open();
    EXPECT_TRUE(Shown(m->tahometer));
    EXPECT_FALSE(Shown(m->speedometer));
    EXPECT_EQ(prefs().GetInt("speedometer"), 1);
    // Its start toggled the shown speedometer: a toggle now shows it again.
    m->ScritPokazatPribori(0);
    EXPECT_TRUE(Shown(m->speedometer));
    EXPECT_EQ(prefs().GetInt("speedometer"), 0);
}

TEST_F(PauseMenu, ChatAndTachometerAreNeverShownTogether) {
    // With this flag already set the scene does not count as the first, so the tachometer is shown
    // at start and the first toggle below hides it.
    prefs().SetInt("1perviyrazzashel", 1);
    PauseMen* m = Open();
    // Captures m by reference, so after the second Open() it looks at the new menu.
    auto neverBoth = [&](const char* step) {
        EXPECT_FALSE(Shown(m->tahometer) && Shown(m->ChatUI)) << step;
    };
    m->ScritPokazatPribori(1);  // tachometer hidden
    EXPECT_FALSE(Shown(m->tahometer));
    EXPECT_EQ(prefs().GetInt("chatOpenClose"), 1);
    m->ScritPokazatPribori(1);  // shown again: the chat closes
    EXPECT_TRUE(Shown(m->tahometer));
    EXPECT_FALSE(Shown(m->ChatUI));
    neverBoth("tachometer shown");
    // The switch stores both sides, 0 for the open chat and 1 for the hidden tachometer, so the
    // next scene does not restore a pair that clashes.
    m->OpenCloseChatUI();  // chat opens: the tachometer goes
    EXPECT_TRUE(Shown(m->ChatUI));
    EXPECT_FALSE(Shown(m->tahometer));
    EXPECT_EQ(prefs().GetInt("chatOpenClose"), 0);
    EXPECT_EQ(prefs().GetInt("tahometer"), 1);
    m->OpenCloseChatUI();  // chat closes: the tachometer stays hidden
    EXPECT_FALSE(Shown(m->ChatUI));
    EXPECT_FALSE(Shown(m->tahometer));
    EXPECT_EQ(prefs().GetInt("chatOpenClose"), 1);
    m->ScritPokazatPribori(7);  // no gauge: nothing happens
    EXPECT_FALSE(Shown(m->tahometer));

    m = Open();  // the closed chat and hidden tachometer carry over
    EXPECT_FALSE(Shown(m->ChatUI));
    EXPECT_FALSE(Shown(m->tahometer));
    neverBoth("next scene");
}

struct BehaviourCase {
    int stored;
    int preset;
    std::vector<bool> marks;
};

class StoredBehaviour : public PauseMenu, public ::testing::WithParamInterface<BehaviourCase> {};

TEST_P(StoredBehaviour, TheStoredOptionSelectsPresetOptionPlusOneAndItsMark) {
    prefs().SetInt("FType", GetParam().stored);
    PauseMen* m = Open();
    EXPECT_EQ(engine::VehicleSettings::Of(world).behaviorSelectedIndex(), GetParam().preset);
    EXPECT_EQ(Shown(m->zelsForPhysics), GetParam().marks);
    EXPECT_EQ(prefs().GetInt("FType"), GetParam().stored);
}

// Options 0 and 1 give presets 1 and 2. INT_MAX tests the order of the work: adding one before the
// range check would overflow a signed int, which C++ leaves undefined.
INSTANTIATE_TEST_SUITE_P(Options, StoredBehaviour,
                         ::testing::Values(BehaviourCase{0, 1, {true, false}},
                                           BehaviourCase{1, 2, {false, true}},
                                           // No such option: the package keeps its preset, no mark.
                                           BehaviourCase{5, 0, {false, false}},
                                           BehaviourCase{-1, 0, {false, false}},
                                           BehaviourCase{INT_MAX, 0, {false, false}}));

TEST_F(PauseMenu, PausingKeepsTheTimeScaleAndClosingSetsItToOne) {
    PauseMen* m = Open();
    // A scale other than 1 lets the checks tell a value that Pause() left alone from one that
    // krestPause() set.
    world.set_timeScale(0.5f);
    m->Pause();
    EXPECT_TRUE(Shown(m->PauseMenu));
    EXPECT_FLOAT_EQ(world.timeScale(), 0.5f);
    EXPECT_EQ(Shown(m->buttons), (std::vector<bool>{false, false, false, true}));
    // The clock goes on while the panel is open.
    const float before = world.time();
    world.StepSeconds(1.0f);
    EXPECT_NEAR(world.time() - before, 0.5f, 0.02f);
    m->krestPause();
    EXPECT_FALSE(Shown(m->PauseMenu));
    EXPECT_FLOAT_EQ(world.timeScale(), 1.0f);
    EXPECT_EQ(Shown(m->buttons), (std::vector<bool>{true, true, true, true}));

    // Unlike Pause(), this hides the fourth button too and shows voidButton in place of the four.
    m->ScritInterface();
    EXPECT_EQ(Shown(m->buttons), (std::vector<bool>{false, false, false, false}));
    EXPECT_TRUE(Shown(m->voidButton));
    m->PokazatInterface();
    EXPECT_EQ(Shown(m->buttons), (std::vector<bool>{true, true, true, true}));
    EXPECT_FALSE(Shown(m->voidButton));

    m->Pause();
    m->Resume();  // the level list's way: the overlay stays for the reload that follows
    EXPECT_TRUE(Shown(m->loading));
    EXPECT_FALSE(Shown(m->PauseMenu));
}

TEST_F(PauseMenu, TheThrottleSwitchesAtOnceAndTheSchemeAtTheNextScene) {
    PauseMen* m = Open();
    auto* touch = world.FindObjectOfType<engine::MobileControls>();
    ASSERT_NE(touch, nullptr);
    EXPECT_TRUE(Shown(m->zelForGas0));
    m->SetGasType(1);
    EXPECT_FALSE(Shown(m->GasDefault));
    EXPECT_TRUE(Shown(m->GasAnalog));
    EXPECT_FALSE(Shown(m->zelForGas0));
    EXPECT_TRUE(Shown(m->zelForGas1));
    EXPECT_EQ(touch->gasType(), 1);
    m->SetGasType(4);  // stored as it is, nothing switches
    EXPECT_EQ(prefs().GetInt("GasType"), 4);
    EXPECT_TRUE(Shown(m->GasAnalog));
    EXPECT_EQ(touch->gasType(), 1);
    // Puts a valid type back, because the 4 is now in the prefs and the next Open() starts from
    // what is stored.
    m->SetGasType(1);

    m->SetControllType(2);
    EXPECT_EQ(Shown(m->zelsForControll), (std::vector<bool>{false, false, true}));
    m->SetControllType(9);  // no such scheme: no mark changes
    EXPECT_EQ(Shown(m->zelsForControll), (std::vector<bool>{false, false, true}));
    m->SetControllType(2);
    EXPECT_NE(touch->mode(), engine::MobileControlMode::Tilt) << "the scheme waits for a scene";

    m = Open();
    touch = world.FindObjectOfType<engine::MobileControls>();
    EXPECT_EQ(touch->mode(), engine::MobileControlMode::Tilt);
    EXPECT_EQ(touch->gasType(), 1);
    EXPECT_TRUE(Shown(m->GasAnalog));
    EXPECT_EQ(Shown(m->zelsForControll), (std::vector<bool>{false, false, true}));
}

TEST_F(PauseMenu, OfflineRetryReloadsTheSceneThroughTheLoaderOnce) {
    PauseMen* m = Open();
    const int loads = world.sceneLoadCount();
    m->Pause();
    m->Retry();
    m->Retry();  // a second tap asks for nothing more
    EXPECT_TRUE(Shown(m->loading));
    EXPECT_EQ(LoadScene::sceneDayCar(world), kLevel);
    ASSERT_TRUE(world.StepUntil([&] { return world.activeScene().name == "Level"; }, 5.0f));
    world.StepFrames(3);
    // Loader, then the level afresh: two loads, and no more.
    EXPECT_EQ(world.sceneLoadCount() - loads, 2);
    EXPECT_FALSE(Shown(Menu()->PauseMenu));
    // The first start stored 1 for the tachometer; the reloaded level is no longer the first and
    // restores it as hidden.
    EXPECT_FALSE(Shown(Menu()->tahometer));
}

TEST_F(PauseMenu, ExitTakesTheWayBackToTheGarageOnce) {
    PauseMen* m = Open();
    world.set_timeScale(0.25f);
    const int loads = world.sceneLoadCount();
    m->Pause();
    m->Exit();
    m->Exit();
    EXPECT_TRUE(Shown(m->loading));
    EXPECT_FLOAT_EQ(world.timeScale(), 1.0f);
    ASSERT_TRUE(world.StepUntil([&] { return world.activeScene().name == "Garage"; }, 5.0f));
    world.StepFrames(3);
    // The garage is loaded directly, without the Loader in between, so one load is expected where
    // the offline retry needs two.
    EXPECT_EQ(world.sceneLoadCount() - loads, 1);
}

}  // namespace
}  // namespace game::testing
