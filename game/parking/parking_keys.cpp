/*
 * Bounds the arithmetic on stored counters and ids, and wraps showing and hiding of optional
 * objects.
 */
#include "game/parking/parking_keys.h"

#include <limits>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"

namespace game::parking {

int SaturatingAdd(int a, int b) {
    // The sum is formed in a wider type because int overflow is undefined; the largest int plus 1
    // stays the largest int.
    long long sum = static_cast<long long>(a) + static_cast<long long>(b);
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

int AddToInt(engine::PlayerPrefs& prefs, std::string_view key, int delta) {
    int value = SaturatingAdd(prefs.GetInt(key, 0), delta);
    prefs.SetInt(key, value);
    return value;
}

int StoredLevelId(const engine::PlayerPrefs& prefs, std::string_view key, engine::Log& log) {
    int id = prefs.GetInt(key, 0);
    if (id < 0) {
        log.Warning("Stored " + std::string(key) + " is " + std::to_string(id) +
                    "; playing level 0");
        // Only the returned value is corrected; the store keeps the negative one, so each read
        // logs again.
        return 0;
    }
    return id;
}

void SetShown(engine::GameObject* go, bool shown) {
    if (go && go->alive()) go->SetActive(shown);
}

}  // namespace game::parking
