#include "game/parking/level_select.h"

#include <algorithm>

#include "engine/core/prefs.h"
#include "engine/core/task.h"
#include "engine/core/world.h"
#include "game/garage/garage_keys.h"
#include "game/online/flow_answer.h"
#include "game/online/menu_manager.h"
#include "game/parking/parking_keys.h"
#include "net/bridge/network.h"

namespace game {

std::string LevelSelect::CurrentLevelIdKey() const {
    return parking::LevelIdKey(levelKey);
}

std::string LevelSelect::SuccesLevelsIdKey() const {
    return parking::SuccessLevelsKey(levelKey);
}

void LevelSelect::Start() {
    engine::World& w = world();
    temp = w.prefs().GetInt(SuccesLevelsIdKey(), 0);
    w.log().Info(SuccesLevelsIdKey() + " " + std::to_string(temp));
    // Levels 0 to temp are open; the won ones (below temp) show their stars. Only the entries
    // the lists have are touched, whatever the stored count says.
    const long long marks = static_cast<long long>(std::max(Locks.size(), star3Level.size()));
    const long long last = std::min<long long>(temp, marks - 1);
    for (long long i = 0; i <= last; ++i) {
        const auto at = static_cast<size_t>(i);
        if (at < Locks.size()) parking::SetShown(Locks[at].get(), false);
        if (i != temp && at < star3Level.size()) parking::SetShown(star3Level[at].get(), true);
    }
}

void LevelSelect::SelectLevel(int id) {
    if (id > temp || id < 0) {
        flagForCoslil = 1;
        return;
    }
    tempID = id;
    flagForCoslil = 0;
}

void LevelSelect::SelectLevelNowOnline() {
    if (flagForCoslil == 1) return;
    world().prefs().SetInt(CurrentLevelIdKey(), tempID);
}

void LevelSelect::SelectLevelNow() {
    if (flagForCoslil == 1) return;
    engine::World& w = world();
    engine::PlayerPrefs& prefs = w.prefs();
    // The car last shown in the showroom must be owned; only this launcher asks.
    if (!IsCarOwned(prefs, prefs.GetInt(keys::kCarID, 0))) return;
    // A second tap while a launch is under way starts nothing more.
    if (run_.launching) return;
    run_.launching = true;
    parking::SetShown(loading.get(), true);
    if (!inGarage) w.set_timeScale(1.0f);  // leaving the pause menu that holds this list
    prefs.SetInt(CurrentLevelIdKey(), tempID);
    if (inGarage)
        StartCoroutine(LaunchFromGarage());
    else
        w.LoadScene(w.activeScene().name);
}

engine::Coroutine LevelSelect::LaunchFromGarage() {
    engine::World& w = world();
    MenuManager* menu = MenuManager::Instance(w);
    if (!menu) {
        LaunchFailed("there is no menu manager to open the offline room");
        co_return;
    }
    engine::Task<bool> open = online::AnswerOrNo(w, menu->CreateOffline());
    co_await open;
    if (!open.Result()) {
        LaunchFailed("the offline room could not be opened");
        co_return;
    }
    net::Network::Of(w).LoadLevel(levelName);
}

void LevelSelect::LaunchFailed(const std::string& why) {
    world().log().Warning("Level " + std::to_string(tempID) + " not started: " + why);
    parking::SetShown(loading.get(), false);
    run_.launching = false;
}

}  // namespace game
