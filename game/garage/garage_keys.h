#pragma once
// The garage's preference keys and the first-run defaults.
#include <string>

namespace engine {
class PlayerPrefs;
}

namespace game {

namespace keys {
inline constexpr const char* kCarID = "CarID";
inline constexpr const char* kFirstRun = "FirstRun";
inline constexpr const char* kCoins = "Coins";
// "Car" + car id: 3 when the car is owned.
inline std::string CarOwned(int carId) {
    return "Car" + std::to_string(carId);
}
}  // namespace keys

// Yes in "FirstRun" and "Car" + N.
inline constexpr int kYes = 3;
inline constexpr int kStartingScore = 2000;

bool IsCarOwned(const engine::PlayerPrefs& prefs, int carId);

// Writes the first-run defaults once: when "FirstRun" is not yet 3, all of them in their fixed
// order ("FirstRun", "LevelNum", "AmbientSound", "Car0", "CarColor0", "CarColor1", "Coins",
// "LevelXP"); otherwise nothing. Every garage component that needs them calls this one step,
// so what a new install gets does not depend on which of them wakes first. Returns whether it
// wrote.
bool WriteFirstRunDefaults(engine::PlayerPrefs& prefs, int startingScore = kStartingScore);

}  // namespace game
