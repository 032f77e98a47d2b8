/*
 * Answers ownership from the preference store and seeds that store on a first run.
 */
#include "game/garage/garage_keys.h"

#include "engine/core/prefs.h"

namespace game {

bool IsCarOwned(const engine::PlayerPrefs& prefs, int carId) {
    return prefs.GetInt(keys::CarOwned(carId), 0) == kYes;
}

bool WriteFirstRunDefaults(engine::PlayerPrefs& prefs, int startingScore) {
    // Without this test a later call would put the coin balance back to the starting score.
    // Setting the values does not save them here.
    if (prefs.GetInt(keys::kFirstRun, 0) == kYes) return false;
    prefs.SetInt(keys::kFirstRun, kYes);
    prefs.SetInt("LevelNum", 1);
    prefs.SetInt("AmbientSound", kYes);
    prefs.SetInt(keys::CarOwned(0), kYes);
    prefs.SetInt("CarColor0", 0);
    prefs.SetInt("CarColor1", 3);
    prefs.SetInt(keys::kCoins, startingScore);
    prefs.SetInt("LevelXP", 1);
    return true;
}

}  // namespace game
