#pragma once
// A button target that shows or hides a panel (the lobby, the password prompt), for the menus
// that open and close screens without code of their own.
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/object.h"

namespace game {

class PanelSwitch final : public engine::Component {
    ENGINE_COMPONENT(PanelSwitch)
public:
    PanelSwitch() = default;

    engine::Ref<engine::GameObject> target;

    void Show() {
        if (target) target->SetActive(true);
    }
    void Hide() {
        if (target) target->SetActive(false);
    }
};

}  // namespace game
