// The garage's start screen: the first-run language panel, the rewarded-video button and its
// allowance, the overlay's fade on the next button, the skip flag, the panels and the camera's
// start pose.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ads/ads.h"
#include "engine/camerarig/virtual_camera.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/frontend/manager_for_ads.h"
#include "game/frontend/my_loading_screen.h"

namespace game::testing {
namespace {

using engine::GameObject;

// A null parent makes a root object. The active state is set before the caller adds a component,
// so a component lands on an object that is already on or off.
GameObject* Make(engine::World& w, const std::string& name, bool active, GameObject* parent) {
    GameObject* go = w.CreateObject(name, parent ? parent->transform() : nullptr);
    go->SetActive(active);
    return go;
}

// Button and Image share one object, and the button keeps the image pointer through which Alpha()
// later reads the fade.
engine::Button* MakeButton(engine::World& w, const std::string& name, GameObject* parent) {
    GameObject* go = Make(w, name, true, parent);
    auto* b = go->AddComponent<engine::Button>();
    b->image = go->AddComponent<engine::Image>();
    return b;
}

// The start screen with its panels, marks, overlay, label, the orbit rig and the ads object.
void BuildGarage(engine::World& w) {
    GameObject* canvas = Make(w, "Canvas", true, nullptr);
    // The screen is added to an active object and its fields are filled afterwards, so they are
    // ready for the work it does at the first Step, not for work done inside AddComponent.
    auto* s = Make(w, "StartScreen", true, canvas)->AddComponent<MyLoadingScreen>();
    s->SelectLanguage = Make(w, "Language", false, canvas);
    // The order gives the ids that ShowMenu takes: 0 Main, 1 Settings, 2 Rewards.
    for (const char* p : {"Main", "Settings", "Rewards"})
        s->ScritoGM.push_back(Make(w, p, true, canvas));
    s->zelForGas0 = Make(w, "Gas0", false, canvas);
    s->zelForGas1 = Make(w, "Gas1", false, canvas);
    // Both buttons are children of the overlay, so switching it off hides them with it.
    GameObject* overlay = Make(w, "Overlay", true, canvas);
    s->GM0 = overlay;
    s->butn0 = MakeButton(w, "Logo", overlay);
    s->butn1 = MakeButton(w, "Next", overlay);
    s->canShowADS = Make(w, "Left", true, canvas)->AddComponent<engine::Label>();
    GameObject* cm = Make(w, "CM", true, nullptr);
    cm->set_tag("CM");
    auto* rig = cm->AddComponent<engine::FreeLook>();
    // Values other than the start pose, so that a start that leaves the rig alone shows up in the
    // test.
    rig->xAxis.value = 40.0f;
    rig->yAxis.value = 0.7f;
    GameObject* ads = Make(w, "ADS", true, nullptr);
    ads->set_tag("ADS");
    // The advertising object updates the same label when a reward is paid.
    ads->AddComponent<ManagerForAds>()->canShowADS = s->canShowADS;
}

engine::WorldOptions Options() {
    engine::WorldOptions o;
    o.seed = 4;
    o.buildList = {{"Garage", BuildGarage}};
    return o;
}

class StartScreen : public ::testing::Test {
protected:
    engine::World world{Options()};
    engine::World::Scope scope{world};

    void SetUp() override { engine::ads::Sdk::Of(world).managerIds = {"test"}; }
    // Loading scene 0 again in the same World keeps the prefs, so a second Open() acts as a later
    // start of the game. The Step lets the screen do its start work before a test looks at it.
    // Tests take the returned pointer anew after each load.
    MyLoadingScreen* Open() {
        world.LoadSceneNow(0);
        world.Step();
        return world.FindObjectOfType<MyLoadingScreen>();
    }
    engine::PlayerPrefs& prefs() { return world.prefs(); }
    // Reads the object's own switch, not its parents', and counts an empty reference as hidden.
    static bool Shown(const engine::Ref<GameObject>& go) { return go && go->activeSelf(); }
    static float Alpha(const engine::Ref<engine::Button>& b) { return b->image->color.a; }
};

TEST_F(StartScreen, TheFirstStartAsksForTheLanguageAndCreatesTheAllowance) {
    MyLoadingScreen* s = Open();
    EXPECT_TRUE(Shown(s->SelectLanguage));
    EXPECT_EQ(prefs().GetInt("SL"), 1);
    EXPECT_EQ(prefs().GetInt("canShowAds"), 10);
    EXPECT_EQ(s->canShowADS->text(), "10");
    EXPECT_TRUE(Shown(s->zelForGas0));
    EXPECT_FALSE(Shown(s->zelForGas1));
    auto* rig = world.FindWithTag("CM")->GetComponent<engine::FreeLook>();
    EXPECT_FLOAT_EQ(rig->xAxis.value, -125.0f);
    EXPECT_FLOAT_EQ(rig->yAxis.value, 0.0f);

    // A value other than 10 tells a kept allowance from one created again at the second start.
    prefs().SetInt("canShowAds", 3);
    s = Open();
    EXPECT_FALSE(Shown(s->SelectLanguage));
    EXPECT_EQ(s->canShowADS->text(), "3");
}

TEST_F(StartScreen, TheRewardButtonAsksForAVideoOnlyWhileSomeAreLeft) {
    MyLoadingScreen* s = Open();
    engine::ads::Sdk& sdk = engine::ads::Sdk::Of(world);
    prefs().SetInt("Coins", 100);
    s->showADS();
    EXPECT_EQ(sdk.rewardedShown(), 1);
    sdk.CompleteRewardedVideo();
    world.Step();
    // The reward adds 5000 to the 100 coins stored above, and the allowance goes from 10 to 9.
    EXPECT_EQ(prefs().GetInt("Coins"), 5100);
    EXPECT_EQ(s->canShowADS->text(), "9");
    // Zero is the first value with no video left, and a negative one must count the same. The
    // shown count stays at the 1 from the first press.
    for (int stored : {0, -2}) {
        prefs().SetInt("canShowAds", stored);
        s->showADS();
        EXPECT_EQ(sdk.rewardedShown(), 1) << stored;
    }
}

TEST_F(StartScreen, TheOverlayFadesOnTheFirstAndFifthPressAndGoesAfterTwoSeconds) {
    MyLoadingScreen* s = Open();
    // Routines may already be running after the start, so the test counts from here.
    const size_t routines = world.routineCount();
    s->mynext();
    EXPECT_EQ(world.routineCount(), routines + 2);
    EXPECT_FLOAT_EQ(Alpha(s->butn0), 1.0f);
    // Each frame the alpha follows the time faded so far.
    const float dt = world.frameTime();
    world.Step();
    // The fade lasts two seconds, so n frames take n * dt / 2 off the alpha: with a dt of 0.02 s
    // it would be 0.99 after one frame and 0.98 after two.
    EXPECT_NEAR(Alpha(s->butn0), 1.0f - dt / 2.0f, 1e-4f);
    world.Step();
    EXPECT_NEAR(Alpha(s->butn1), 1.0f - 2.0f * dt / 2.0f, 1e-4f);
    for (int i = 0; i < 3; ++i)
        s->mynext();  // presses two to four only count
    EXPECT_EQ(world.routineCount(), routines + 2);
    EXPECT_EQ(s->flag, 4);
    // Two frames of the fade have already run, so 1.8 s more stops just short of two seconds and
    // the next 0.2 s passes the end.
    world.StepSeconds(1.8f);
    EXPECT_TRUE(Shown(s->GM0));
    world.StepSeconds(0.2f);
    EXPECT_FALSE(Shown(s->GM0));
    EXPECT_LT(Alpha(s->butn0), 0.02f);
    // From the fifth press on, every press fades again (the overlay itself is already gone).
    s->GM0->SetActive(true);
    s->mynext();
    // The counter stays at 4, which keeps later presses fading. The alpha, under 0.02 before this
    // press, is back at 1 because the fade starts over.
    EXPECT_EQ(s->flag, 4);
    EXPECT_FLOAT_EQ(Alpha(s->butn0), 1.0f);
}

TEST_F(StartScreen, TheSkipFlagHidesTheOverlayAtTheNextStartOnly) {
    MyLoadingScreen* s = Open();
    // The request is used up by one start: the next Open() hides the overlay and leaves
    // LoadingFlag1 at 0, so the one after it shows the overlay again.
    s->saver();
    s = Open();
    EXPECT_FALSE(Shown(s->GM0));
    EXPECT_EQ(prefs().GetInt("LoadingFlag1"), 0);
    s = Open();
    EXPECT_TRUE(Shown(s->GM0));
}

TEST_F(StartScreen, PanelsAndMarksFollowValidIdsOnly) {
    MyLoadingScreen* s = Open();
    s->ShowMenu(1);
    EXPECT_FALSE(Shown(s->ScritoGM[0]));
    EXPECT_TRUE(Shown(s->ScritoGM[1]));
    EXPECT_FALSE(Shown(s->ScritoGM[2]));
    // With three panels, 3 is the first id past the end. A bad id leaves the panel chosen before
    // on show.
    for (int bad : {3, -1, 1000}) {
        s->ShowMenu(bad);
        EXPECT_TRUE(Shown(s->ScritoGM[1])) << bad;
    }
    s->SetGasType(1);
    EXPECT_FALSE(Shown(s->zelForGas0));
    EXPECT_TRUE(Shown(s->zelForGas1));
    // There are marks for modes 0 and 1 only. Mode 2 is still stored, while the marks stay as mode
    // 1 left them.
    s->SetGasType(2);
    EXPECT_EQ(prefs().GetInt("GasType"), 2);
    EXPECT_TRUE(Shown(s->zelForGas1));
    // A stored mode that is none marks nothing at the next start.
    s = Open();
    EXPECT_FALSE(Shown(s->zelForGas0));
    EXPECT_FALSE(Shown(s->zelForGas1));

    engine::Transform* settings = s->ScritoGM[1]->transform();
    s->ScritoGM[0]->transform()->SetAsFirstSibling();
    s->MoveSettings(settings);
    EXPECT_EQ(settings->GetSiblingIndex(), 2);
    // Nothing is checked afterwards: the call just has to return when given no transform.
    s->MoveSettings(nullptr);
}

}  // namespace
}  // namespace game::testing
