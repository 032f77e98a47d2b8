/*
 * Stores the control and throttle choices and redraws their marks, and applies the frame rate,
 * ambient sound and log settings when the components start.
 */
#include "game/frontend/lobby_settings.h"

#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "game/frontend/settings_keys.h"

namespace game {

void LobbySettings::SetControllType(int id) {
    world().prefs().SetInt(frontend::keys::kControllType, id);
    frontend::ShowOnly(zelsForControll, id);
}

void LobbySettings::SetGasType(int id) {
    world().prefs().SetInt(frontend::keys::kGasType, id);
    frontend::ShowGasMarks(zelForGas0.get(), zelForGas1.get(), id);
}

void LobbySettings::Start() {
    engine::PlayerPrefs& prefs = world().prefs();
    const int gas = prefs.GetInt(frontend::keys::kGasType, 0);
    frontend::ShowGasMarks(zelForGas0.get(), zelForGas1.get(), gas);
    SetControllType(prefs.GetInt(frontend::keys::kControllType, 0));
    // Repeats the marks set above, but also writes the key, which the first call does not.
    SetGasType(gas);
}

void SettingsLoaderMY::Start() {
    engine::World& w = world();
    // Set before the early return below, so the target applies without an enabled ambient source
    // too.
    w.set_targetFrameRate(kFrameRate);
    engine::AudioSource* ambient = AmbiantSound.get();
    if (!ambient || !ambient->enabled()) return;
    if (w.prefs().GetInt(frontend::keys::kAmbientSound, 0) == frontend::keys::kAmbientOn)
        ambient->Play();
    else
        ambient->Stop();
}

void OffDebug::Start() {
    world().log().SwitchOff();
}

}  // namespace game
