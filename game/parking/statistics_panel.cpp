/*
 * Copies stored integers into the panel's labels; a key that was never written shows as 0.
 */
#include "game/parking/statistics_panel.h"

#include <string>

#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "game/parking/parking_keys.h"

namespace game {

namespace {

// Refresh runs every frame, so the text is compared first and set_text is called only for a
// changed value. An unset label is skipped.
void Show(const engine::Ref<engine::Label>& label, const std::string& text) {
    if (engine::Label* l = label.get())
        if (l->text() != text) l->set_text(text);
}

}  // namespace

void StatisticsPanel::Refresh() {
    const engine::PlayerPrefs& p = world().prefs();
    auto number = [&p](const char* key) { return std::to_string(p.GetInt(key, 0)); };
    Show(totalPassedText, number(parking::kTotalPassed));
    Show(totalFailedText, number(parking::kTotalFailed));
    Show(passedLevelsText, number(parking::kPassedLevels));
    Show(totalCollisionsText, number(parking::kTotalCollisions));
    Show(levelXPText, number(parking::kLevelXP));
    Show(coinsText, number(parking::kCoins) + " $");
}

}  // namespace game
