/*
 * Applies the stored HUD and driving choices when a scene starts, then serves the pause menu's
 * buttons. Most choices go through one setter that both writes the preference and updates the
 * marks, and Start calls those same setters, so the screen and the store agree from the first
 * frame. Retry and Exit share one guard, so that at most one reload or leave is started from here.
 */
#include "game/pause/pause_men.h"

#include <exception>
#include <limits>

#include "engine/core/prefs.h"
#include "engine/core/task.h"
#include "engine/core/world.h"
#include "engine/vehicle/mobile_controls.h"
#include "engine/vehicle/vehicle_settings.h"
#include "game/frontend/settings_keys.h"
#include "game/garage/load_scene.h"
#include "game/garage/vehicle_loader.h"
#include "game/online/leave_to_garage.h"
#include "game/parking/success.h"
#include "net/bridge/network.h"

namespace game {

namespace {

constexpr const char* kSpeedometer = "speedometer";
constexpr const char* kTahometer = "tahometer";
constexpr const char* kChatOpenClose = "chatOpenClose";
constexpr const char* kFType = "FType";
constexpr const char* kFirstDrive = "1perviyrazzashel";
constexpr int kLoaderScene = 0;

// An unset reference counts as hidden, so the toggles can be called without a widget.
bool Shown(const engine::Ref<engine::GameObject>& go) {
    return go && go->activeSelf();
}

}  // namespace

void PauseMen::Start() {
    engine::World& w = world();
    engine::PlayerPrefs& prefs = w.prefs();
    // This call toggles, so it hides the dial only if the speedometer is active when the scene
    // loads; it then writes the same 1 back.
    if (prefs.GetInt(kSpeedometer, 0) == 1) ScritPokazatPribori(0);
    if (prefs.GetInt(kTahometer, 0) == 1) frontend::SetShown(tahometer.get(), false);
    if (prefs.GetInt(kChatOpenClose, 0) == 1) frontend::SetShown(ChatUI.get(), false);
    if (prefs.GetInt(kFirstDrive, 0) == 0) {
        // The very first driving scene starts with the tachometer hidden.
        prefs.SetInt(kFirstDrive, 1);
        frontend::SetShown(tahometer.get(), false);
        prefs.SetInt(kTahometer, 1);
    }
    w.set_timeScale(1.0f);
    frontend::ShowGasMarks(zelForGas0.get(), zelForGas1.get(),
                           prefs.GetInt(frontend::keys::kGasType, 0));
    // Found once: the throttle mode switches the on-screen pedal at once.
    controls_ = w.FindObjectOfType<engine::MobileControls>();
    SetControllType(prefs.GetInt(frontend::keys::kControllType, 0));
    const int f = prefs.GetInt(kFType, 0);
    // The package's presets are numbered from the option + 1; a stored option that has no
    // preset leaves the package's choice as it is.
    const int preset = f >= 0 && f < std::numeric_limits<int>::max() ? f + 1 : -1;
    // Option 0 selects preset 1. A negative option selects -1, and so does the largest int, for
    // which f + 1 would overflow.
    engine::VehicleSettings::Of(w).SelectBehavior(preset);
    SetPhysicsType(f);
    // Must come after controls_ is found: with an empty reference the setter skips the on-screen
    // pedal.
    SetGasType(prefs.GetInt(frontend::keys::kGasType, 0));
}

void PauseMen::ShowFirstButtons(bool shown) {
    // The list is filled in the editor and may hold fewer than three buttons, so the count is
    // bounded by its size.
    const size_t n = std::min(buttons.size(), static_cast<size_t>(kHudButtonsHiddenOnPause));
    for (size_t i = 0; i < n; ++i)
        frontend::SetShown(buttons[i].get(), shown);
}

void PauseMen::Pause() {
    ShowFirstButtons(false);
    frontend::SetShown(PauseMenu.get(), true);
}

void PauseMen::Resume() {
    frontend::SetShown(loading.get(), true);
    frontend::SetShown(PauseMenu.get(), false);
    world().set_timeScale(1.0f);
}

void PauseMen::krestPause() {
    frontend::SetShown(PauseMenu.get(), false);
    world().set_timeScale(1.0f);
    // Pause hid the first HUD buttons, so closing the panel this way has to bring them back.
    PokazatInterface1();
}

void PauseMen::PokazatInterface1() {
    ShowFirstButtons(true);
}

void PauseMen::ScritInterface() {
    frontend::SetShown(buttons, false);
    // Shown once the HUD buttons are hidden, since it is then the way to get them back.
    frontend::SetShown(voidButton.get(), true);
}

void PauseMen::PokazatInterface() {
    frontend::SetShown(buttons, true);
    frontend::SetShown(voidButton.get(), false);
}

void PauseMen::ScritPokazatPribori(int id) {
    engine::PlayerPrefs& prefs = world().prefs();
    if (id == 0) {
        // The current state decides the direction: a visible dial gives hide = true, is switched
        // off and is stored as 1; a hidden one is switched on and stored as 0.
        const bool hide = Shown(speedometer);
        frontend::SetShown(speedometer.get(), !hide);
        prefs.SetInt(kSpeedometer, hide ? 1 : 0);
    } else if (id == 1) {
        const bool hide = Shown(tahometer);
        frontend::SetShown(tahometer.get(), !hide);
        prefs.SetInt(kTahometer, hide ? 1 : 0);
        // Showing the tachometer closes the chat panel.
        if (!hide) frontend::SetShown(ChatUI.get(), false);
        // Stored as closed whichever way the tachometer went, so the next scene starts with the
        // chat panel hidden.
        prefs.SetInt(kChatOpenClose, 1);
    }
}

void PauseMen::OpenCloseChatUI() {
    engine::PlayerPrefs& prefs = world().prefs();
    const bool close = Shown(ChatUI);
    frontend::SetShown(ChatUI.get(), !close);
    prefs.SetInt(kChatOpenClose, close ? 1 : 0);
    // Either way the tachometer stays hidden: the chat panel takes its place.
    prefs.SetInt(kTahometer, 1);
    if (!close) frontend::SetShown(tahometer.get(), false);
}

void PauseMen::SetGasType(int id) {
    world().prefs().SetInt(frontend::keys::kGasType, id);
    // Any id is stored, but only 0 and 1 have a pedal to show; for others the widgets, marks and
    // controls stay as they are.
    if (id != 0 && id != 1) return;
    frontend::SetShown(GasDefault.get(), id == 0);
    frontend::SetShown(GasAnalog.get(), id == 1);
    frontend::ShowGasMarks(zelForGas0.get(), zelForGas1.get(), id);
    if (engine::MobileControls* c = controls_.get()) c->SetGasType(id);
}

void PauseMen::SetControllType(int id) {
    world().prefs().SetInt(frontend::keys::kControllType, id);
    frontend::ShowOnly(zelsForControll, id);
}

void PauseMen::SetPhysicsType(int id) {
    world().prefs().SetInt(kFType, id);
    frontend::ShowOnly(zelsForPhysics, id);
}

bool PauseMen::FlowUnderWay() const {
    engine::World& w = world();
    // A level's result menu and the shared leave keep their own state per World. Asking all three
    // stops a tap here from starting a second scene change beside one begun elsewhere.
    return flowStarted_ || Success::FlowStarted(w) || online::LeaveToGarageUnderWay(w);
}

void PauseMen::Retry() {
    engine::World& w = world();
    net::Network& service = net::Network::Of(w);
    // Both tests are needed: an offline session can also run inside a room, and there the scene is
    // reloaded.
    if (service.InRoom() && !service.OfflineMode()) {
        // An online room keeps its scene: only the car goes back to its spawn point. After a
        // rejoin no car was spawned here, and there is nothing to move.
        if (VehicleLoader* loader = VehicleLoader::Instance(w)) loader->RespawnOnOnline();
        return;
    }
    if (FlowUnderWay()) return;
    // Nothing in this class clears the flag, so it holds until the scene is replaced.
    flowStarted_ = true;
    frontend::SetShown(loading.get(), true);
    // Set before the load begins, because the loader scene needs to know which scene to open
    // again.
    LoadScene::sceneDayCar(w) = w.activeScene().buildIndex;
    service.LoadLevel(kLoaderScene);
}

void PauseMen::Exit() {
    // The overlay and the time scale are set ahead of the guard, so a tap during a running leave
    // still gets the same screen.
    frontend::SetShown(loading.get(), true);
    world().set_timeScale(1.0f);
    if (FlowUnderWay()) return;
    flowStarted_ = true;
    StartCoroutine(Leave());
}

engine::Coroutine PauseMen::Leave() {
    engine::World& w = world();
    engine::Task<bool> leave = online::LeaveToGarage(w, garageName, this);
    bool ok = false;
    // A failed leave can arrive as an exception or as a false result. Catching here keeps ok at
    // false, so both end in the error line below, with the exception's text logged first.
    try {
        co_await leave;
        ok = leave.Result();
    } catch (const std::exception& e) {
        w.log().Exception(e.what());
    }
    // The loading overlay stays: the player asked to leave.
    if (!ok) w.log().Error("Leaving to the garage: the way back to \"" + garageName + "\" failed");
}

void PauseMen::SetTrue(engine::GameObject* target) {
    frontend::SetShown(target, true);
}

void PauseMen::SetFalse(engine::GameObject* target) {
    frontend::SetShown(target, false);
}

}  // namespace game
