#include "game/parking/ui_for_success_levels.h"

#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "game/parking/parking_keys.h"

namespace game {

std::string UIForSuccessLevels::CounterText(const engine::PlayerPrefs& prefs) {
    // Summed wide: two stored counts near the int limit must not overflow.
    long long won = static_cast<long long>(prefs.GetInt(parking::SuccessLevelsKey(""), 0)) +
                    prefs.GetInt(parking::SuccessLevelsKey(parking::kSecondPack), 0);
    return std::to_string(won) + " / " + std::to_string(parking::kLevelsInAllPacks);
}

void UIForSuccessLevels::Start() {
    if (engine::Label* l = text.get()) l->set_text(CounterText(world().prefs()));
}

}  // namespace game
