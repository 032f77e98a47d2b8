#pragma once
// The menu's statistics display: wins, failures, levels passed, counted contacts, level points
// and the coins (followed by " $"), as stored. It only reads.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/label.h"

namespace game {

class StatisticsPanel : public engine::Component {
    ENGINE_COMPONENT(StatisticsPanel)
public:
    StatisticsPanel() = default;

    engine::Ref<engine::Label> totalPassedText;
    engine::Ref<engine::Label> totalFailedText;
    engine::Ref<engine::Label> passedLevelsText;
    engine::Ref<engine::Label> totalCollisionsText;
    engine::Ref<engine::Label> levelXPText;
    engine::Ref<engine::Label> coinsText;

    void Refresh();

    void OnEnable() override { Refresh(); }
    // Others write these keys while the panel is open (a win behind the finish menu).
    void Update() override { Refresh(); }
};

}  // namespace game
