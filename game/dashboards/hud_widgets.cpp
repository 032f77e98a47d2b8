/*
 * Fades one HUD object on a clock and flips two panels on button presses. Enabling the fade
 * restarts the clock that each update runs down. The menu's open state is read from its animator.
 */
#include "game/dashboards/hud_widgets.h"

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/math/mathf.h"

namespace game {

void PRICELManager::OnEnable() {
    if (engine::GameObject* go = PRICEL.get()) go->SetActive(true);
    time = 1.0f;
}

void PRICELManager::Update() {
    // Held just below zero once faded, so that a long drive never runs the clock away.
    time = engine::Mathf::Max(time - world().deltaTime(), -1.0f);
    // At time 1 the alpha is 0.75 and at 0.4 it is 0.3; the clamp turns the negative values left
    // after the fade into 0.
    if (engine::CanvasGroup* group = PRICELalpha.get())
        group->set_alpha(engine::Mathf::Clamp01(0.75f * time));
    if (time <= 0.0f)
        if (engine::GameObject* go = PRICEL.get()) go->SetActive(false);
}

void SliderMenuAnimation::ShowHideMenu() {
    engine::GameObject* panel = PanelMenu.get();
    auto* animator = panel ? panel->GetComponent<engine::Animator>() : nullptr;
    if (!animator) return;
    bool shown = animator->GetBool("show");
    if (shown)
        if (engine::GameObject* doors = OpenDoorPanel.get()) doors->SetActive(false);
    animator->SetBool("show", !shown);
}

void SliderMenuAnimation::ShowHideOpenDoorPanel() {
    if (engine::GameObject* doors = OpenDoorPanel.get()) doors->SetActive(!doors->activeSelf());
}

}  // namespace game
