#include <vector>

#include "content/driving/driving_scene.h"
#include "content/garage/ui.h"
#include "engine/vehicle/mobile_controls.h"
#include "game/frontend/language_settings.h"
#include "game/pause/pause_men.h"

namespace content {

namespace {

using engine::GameObject;
using game::frontend::Marks;

// A row of choice buttons of the pause panel, each with a hidden "Mark" child.
Marks AddChoices(engine::World& w, GameObject* parent, const char* name,
                 const std::vector<const char*>& entries, game::PauseMen* menu,
                 void (game::PauseMen::*choose)(int)) {
    GameObject* row = ui::AddPanel(w, parent, name);
    Marks marks;
    for (size_t i = 0; i < entries.size(); ++i) {
        engine::Button* b = ui::AddButton(w, row, entries[i], entries[i]);
        b->onClick.AddPersistentBound(menu, choose, static_cast<int>(i));
        marks.push_back(ui::AddPanel(w, b->gameObject(), "Mark", false));
    }
    return marks;
}

}  // namespace

// A driving scene's pause menu: the HUD's "Pause" button opens "Canvas/PauseMenu" (dials, chat,
// controls, throttle and driving behaviour, retry, garage, close); "Canvas/HUD/Hide" hides the
// HUD buttons until the full-screen "Canvas/ShowHud" is tapped. The two throttle pedals of the
// on-screen controls are shown by the throttle mode.
void AddDrivingPause(engine::World& w, DrivingScene& scene) {
    GameObject* root = w.CreateObject("PauseMen");
    auto* menu = root->AddComponent<game::PauseMen>();
    if (w.buildList().size() > 1) menu->garageName = w.buildList()[1].name;

    engine::Button* hide = ui::AddButton(w, scene.hud, "Hide", "Hide");
    hide->onClick.AddPersistent(menu, &game::PauseMen::ScritInterface);
    menu->buttons = {scene.pauseButton->gameObject(), scene.camerasButton->gameObject(),
                     hide->gameObject()};
    engine::Button* show = ui::AddButton(w, scene.canvas, "ShowHud");
    show->gameObject()->SetActive(false);
    show->onClick.AddPersistent(menu, &game::PauseMen::PokazatInterface);
    menu->voidButton = show->gameObject();
    scene.pauseButton->onClick.AddPersistent(menu, &game::PauseMen::Pause);

    // The pedals: the default one pressed for full gas, the analog one held at any depth.
    GameObject* pedal = ui::AddButton(w, scene.controls, "Gas", "Gas")->gameObject();
    GameObject* analog = ui::AddPanel(w, scene.controls, "AnalogGas", false);
    if (auto* touch = scene.controls->GetComponent<engine::MobileControls>()) {
        touch->gasDefault = pedal;
        touch->gasAnalog = analog;
    }
    // The HUD's dials, and the room chat's panel of an online map (none elsewhere).
    menu->speedometer = scene.speedometer;
    menu->tahometer = scene.tahometer;
    menu->ChatUI = scene.chatPanel;
    menu->GasDefault = pedal;
    menu->GasAnalog = analog;

    GameObject* panel = ui::AddPanel(w, scene.canvas, "PauseMenu", false);
    menu->PauseMenu = panel;
    GameObject* ru = ui::AddPanel(w, panel, "RUS");
    ui::AddLabel(w, ru, "Title", "Пауза");
    GameObject* en = ui::AddPanel(w, panel, "EN", false);
    ui::AddLabel(w, en, "Title", "Paused");
    auto* texts = panel->AddComponent<game::LoadLanguage>();
    texts->RUS = {ru};
    texts->EN = {en};

    GameObject* dials = ui::AddPanel(w, panel, "Dials");
    ui::AddButton(w, dials, "Speedometer", "Speed")
        ->onClick.AddPersistentBound(menu, &game::PauseMen::ScritPokazatPribori, 0);
    ui::AddButton(w, dials, "Tachometer", "RPM")
        ->onClick.AddPersistentBound(menu, &game::PauseMen::ScritPokazatPribori, 1);
    ui::AddButton(w, dials, "Chat", "Chat")
        ->onClick.AddPersistent(menu, &game::PauseMen::OpenCloseChatUI);

    menu->zelsForControll = AddChoices(w, panel, "Scheme", {"Wheel", "Buttons", "Tilt"}, menu,
                                       &game::PauseMen::SetControllType);
    Marks gas = AddChoices(w, panel, "Gas", {"Pedal", "Analog"}, menu, &game::PauseMen::SetGasType);
    menu->zelForGas0 = gas[0];
    menu->zelForGas1 = gas[1];
    menu->zelsForPhysics =
        AddChoices(w, panel, "Behaviour", {"Grip", "Drift"}, menu, &game::PauseMen::SetPhysicsType);

    ui::AddButton(w, panel, "Retry", "Retry")->onClick.AddPersistent(menu, &game::PauseMen::Retry);
    ui::AddButton(w, panel, "Exit", "Garage")->onClick.AddPersistent(menu, &game::PauseMen::Exit);
    ui::AddButton(w, panel, "Close", "X")->onClick.AddPersistent(menu, &game::PauseMen::krestPause);

    // The scene's loading overlay, or one of the menu's own.
    engine::Transform* existing = scene.canvas->transform()->Find("Loading");
    GameObject* loading = existing ? existing->gameObject() : nullptr;
    if (!loading) {
        loading = ui::AddPanel(w, scene.canvas, "Loading", false);
        ui::AddLabel(w, loading, "Text", "Loading...");
    }
    menu->loading = loading;
}

}  // namespace content
