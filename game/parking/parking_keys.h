#pragma once
// Preference keys of the parking levels and the small, bounded arithmetic on them. Stored
// values may be anything a damaged or edited store holds, so every read that becomes an index
// or a counter goes through these helpers.
#include <string>
#include <string_view>

namespace engine {
class PlayerPrefs;
class Log;
class GameObject;
}  // namespace engine

namespace game::parking {

// Per-pack keys: the pack's suffix is appended ("LevelID" + "Prime2").
inline constexpr const char* kLevelId = "LevelID";
inline constexpr const char* kSuccessLevels = "SuccessLevels";
inline constexpr const char* kSecondPack = "Prime2";
// Per-level keys: the level id is appended, without the pack suffix.
inline constexpr const char* kStar = "Star";
inline constexpr const char* kMinutes = "Minutes";
inline constexpr const char* kSeconds = "Seconds";
// Statistics and counters.
inline constexpr const char* kLevelNum = "LevelNum";
inline constexpr const char* kPassedLevels = "PassedLevels";
inline constexpr const char* kLevelXP = "LevelXP";
inline constexpr const char* kTotalPassed = "TotalPassed";
inline constexpr const char* kTotalFailed = "TotalFailed";
inline constexpr const char* kTotalCollisions = "TotalCollisions";
inline constexpr const char* kCoins = "Coins";

// Levels in both packs together, as the garage counter shows them.
inline constexpr int kLevelsInAllPacks = 315;

inline std::string LevelIdKey(std::string_view suffix) {
    return std::string(kLevelId) + std::string(suffix);
}
inline std::string SuccessLevelsKey(std::string_view suffix) {
    return std::string(kSuccessLevels) + std::string(suffix);
}
inline std::string PerLevelKey(const char* family, int levelId) {
    return std::string(family) + std::to_string(levelId);
}

// a + b kept inside the int range.
int SaturatingAdd(int a, int b);
// Adds `delta` to an int key (missing reads as 0), kept inside the int range; returns the new
// value.
int AddToInt(engine::PlayerPrefs& prefs, std::string_view key, int delta);
// The stored level id of a pack key, never negative: a negative value (a damaged store) is
// logged and read as level 0, the level that is then played.
int StoredLevelId(const engine::PlayerPrefs& prefs, std::string_view key, engine::Log& log);

// Null-safe show and hide of an optional editor object.
void SetShown(engine::GameObject* go, bool shown);

}  // namespace game::parking
