#pragma once
// The garage's counter of won levels: both packs together, out of all levels.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/label.h"

namespace engine {
class PlayerPrefs;
}

namespace game {

class UIForSuccessLevels : public engine::Component {
    ENGINE_COMPONENT(UIForSuccessLevels)
public:
    UIForSuccessLevels() = default;

    engine::Ref<engine::Label> text;

    // "SuccessLevels" + "SuccessLevelsPrime2" + " / 315".
    static std::string CounterText(const engine::PlayerPrefs& prefs);

    void Start() override;
};

}  // namespace game
