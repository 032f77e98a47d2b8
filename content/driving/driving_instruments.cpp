#include "content/driving/driving_scene.h"
#include "content/garage/ui.h"
#include "engine/anim/animator.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "game/dashboards/dials.h"
#include "game/dashboards/hud_widgets.h"

namespace content {

namespace {

using engine::GameObject;

// A HUD gauge: a needle that slides with the active car's RPM, and optionally the speed.
GameObject* AddGauge(engine::World& w, GameObject* hud, const char* name, bool withSpeed) {
    GameObject* gauge = ui::AddPanel(w, hud, name);
    GameObject* needle = ui::AddPanel(w, gauge, "Needle");
    needle->AddComponent<engine::Image>();
    auto* lerp = needle->AddComponent<game::SpeedometrLerp>();
    if (withSpeed) lerp->KMH = ui::AddLabel(w, gauge, "KMH", "0");
    return gauge;
}

}  // namespace

// A driving scene's dials and widgets on the HUD:
//   Canvas/HUD/Speedometer        the speed gauge (needle and "KMH", the speed in whole km/h)
//   Canvas/HUD/Tahometer          the RPM gauge
//   Canvas/HUD/Crosshair/PRICEL   the crosshair, shown as the scene starts and faded in 1 s
//   Canvas/HUD/Menu               the sliding menu panel (animator bool "show")
//   Canvas/HUD/Menu/Doors         shows and hides the door panel
//   Canvas/HUD/MenuButton         opens and closes the menu
//   Canvas/HUD/DoorPanel          the door-opening panel (its buttons come with the doors), closed
//                                 with the menu
void AddDrivingInstruments(engine::World& w, DrivingScene& scene) {
    scene.speedometer = AddGauge(w, scene.hud, "Speedometer", true);
    scene.tahometer = AddGauge(w, scene.hud, "Tahometer", false);

    GameObject* crosshair = ui::AddPanel(w, scene.hud, "Crosshair");
    GameObject* pricel = ui::AddPanel(w, crosshair, "PRICEL", false);
    pricel->AddComponent<engine::Image>();
    auto* fade = crosshair->AddComponent<game::PRICELManager>();
    fade->PRICEL = pricel;
    fade->PRICELalpha = pricel->AddComponent<engine::CanvasGroup>();

    GameObject* menu = ui::AddPanel(w, scene.hud, "Menu");
    menu->AddComponent<engine::Animator>()->AddParameter("show",
                                                         engine::AnimatorParameterType::Bool);
    scene.doorPanel = ui::AddPanel(w, scene.hud, "DoorPanel", false);
    auto* slider = scene.hud->AddComponent<game::SliderMenuAnimation>();
    slider->PanelMenu = menu;
    slider->OpenDoorPanel = scene.doorPanel;
    ui::AddButton(w, scene.hud, "MenuButton", "Menu")
        ->onClick.AddPersistent(slider, &game::SliderMenuAnimation::ShowHideMenu);
    ui::AddButton(w, menu, "Doors", "Doors")
        ->onClick.AddPersistent(slider, &game::SliderMenuAnimation::ShowHideOpenDoorPanel);
}

}  // namespace content
