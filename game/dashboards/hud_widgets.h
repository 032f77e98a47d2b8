#pragma once
// Small widgets of the driving interface.
//
// PRICELManager: the crosshair. Enabling the component shows it at alpha 0.75, and it fades
// out linearly over one second, then hides; enabling it again restarts the fade.
//
// SliderMenuAnimation: the sliding menu panel (its animator's bool "show") and the
// door-opening panel. Closing the menu closes the door panel too.
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/object.h"
#include "engine/ui/canvas_group.h"

namespace game {

class PRICELManager final : public engine::Component {
    ENGINE_COMPONENT(PRICELManager)
public:
    PRICELManager() = default;

    engine::Ref<engine::GameObject> PRICEL;
    engine::Ref<engine::CanvasGroup> PRICELalpha;
    float time = 0.0f;  // seconds of the fade left

    void OnEnable() override;
    void Update() override;
};

class SliderMenuAnimation final : public engine::Component {
    ENGINE_COMPONENT(SliderMenuAnimation)
public:
    SliderMenuAnimation() = default;

    engine::Ref<engine::GameObject> PanelMenu;
    engine::Ref<engine::GameObject> OpenDoorPanel;

    // Bound to the menu button: opens a closed menu, closes an open one (and the door panel).
    void ShowHideMenu();
    // Bound to the door button: shows or hides the door panel.
    void ShowHideOpenDoorPanel();
};

}  // namespace game
