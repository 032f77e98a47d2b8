/*
 * Sets up a screen from stored preferences, then answers its buttons for videos, panels and the
 * throttle choice. Start hides the overlay if saver() asked for that earlier; mynext() counts
 * presses in flag and starts fades that end by hiding the same overlay. Paying for a video is left
 * to ManagerForAds, which shares the allowance key.
 */
#include "game/frontend/my_loading_screen.h"

#include <algorithm>
#include <string>

#include "engine/camerarig/virtual_camera.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "game/frontend/manager_for_ads.h"
#include "game/frontend/settings_keys.h"

namespace game {

namespace {
constexpr const char* kLanguagePanelShown = "SL";
constexpr const char* kSkipOverlay = "LoadingFlag1";
}  // namespace

void MyLoadingScreen::ShowAllowance() {
    if (engine::Label* l = canShowADS.get())
        l->set_text(std::to_string(world().prefs().GetInt(ManagerForAds::kAllowanceKey, 0)));
}

void MyLoadingScreen::Start() {
    engine::World& w = world();
    engine::PlayerPrefs& prefs = w.prefs();
    if (!prefs.HasKey(kLanguagePanelShown)) {
        frontend::SetShown(SelectLanguage.get(), true);
        prefs.SetInt(kLanguagePanelShown, 1);
    }
    if (zelForGas0)
        frontend::ShowGasMarks(zelForGas0.get(), zelForGas1.get(),
                               prefs.GetInt(frontend::keys::kGasType, 0));
    // Written before ShowAllowance, which would show a missing key as 0.
    if (!prefs.HasKey(ManagerForAds::kAllowanceKey))
        prefs.SetInt(ManagerForAds::kAllowanceKey, kStartingAllowance);
    ShowAllowance();
    if (prefs.GetInt(kSkipOverlay, 0) == 1) {
        frontend::SetShown(GM0.get(), false);
        // Cleared at once, so one saver() call skips the overlay for one start only.
        prefs.SetInt(kSkipOverlay, 0);
    }
    flag = 0;
    if (engine::GameObject* cm = w.FindWithTag("CM"))
        if (auto* rig = cm->GetComponent<engine::FreeLook>()) {
            rig->xAxis.value = kCameraYaw;
            rig->yAxis.value = 0.0f;
        }
}

void MyLoadingScreen::showADS() {
    engine::World& w = world();
    // Only tests the count; ManagerForAds lowers it when the video completes.
    if (w.prefs().GetInt(ManagerForAds::kAllowanceKey, 0) <= 0) return;
    ShowAllowance();
    if (ManagerForAds* ads = w.FindObjectOfType<ManagerForAds>())
        ads->ShowRewardedVideo(ManagerForAds::kCoinsReward);
    ShowAllowance();
}

void MyLoadingScreen::saver() {
    world().prefs().SetInt(kSkipOverlay, 1);
}

// From flag 0 the first press fades and the next three only count up to 4; from the fifth on, each
// press fades again and flag stays 4.
void MyLoadingScreen::mynext() {
    if (flag == 4 || flag == 0) {
        StartCoroutine(Fade(butn0, 0));
        StartCoroutine(Fade(butn1, 0));
    }
    flag = flag == 3 || flag == 4 ? 4 : flag + 1;
}

engine::Coroutine MyLoadingScreen::Fade(engine::Ref<engine::Button> button, int hide) {
    const float duration = kFadeSeconds;
    float time = 0.0f;
    while (time < duration) {
        // Looked up anew every frame, so a missing button is skipped while the clock still runs.
        // At a quarter of the duration the alpha is 0.75.
        engine::Button* b = button.get();
        if (engine::Image* image = b ? b->image.get() : nullptr)
            image->color.a = 1.0f - std::clamp(time / duration, 0.0f, 1.0f);
        time += world().deltaTime();
        co_await engine::NextFrame{};
    }
    if (hide == 0) frontend::SetShown(GM0.get(), false);
}

void MyLoadingScreen::ShowMenu(int id) {
    frontend::ShowOnly(ScritoGM, id);
}

void MyLoadingScreen::MoveSettings(engine::Transform* panel) {
    if (panel) panel->SetSiblingIndex(kSettingsSiblingIndex);
}

void MyLoadingScreen::SetGasType(int id) {
    // LobbySettings::SetGasType writes this key too, so either screen's choice is what the other
    // reads at its next start.
    world().prefs().SetInt(frontend::keys::kGasType, id);
    frontend::ShowGasMarks(zelForGas0.get(), zelForGas1.get(), id);
}

}  // namespace game
