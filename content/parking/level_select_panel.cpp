/*
 * Builds the parking-level panel: a LevelSelect list with one button per level, a play button, a
 * counter and the buttons that open and close it. The number of levels comes from the level pack,
 * so the panel follows its table. Loading overlay and main menu are looked up beside the parent
 * and may be absent.
 */
#include "content/parking/level_select_panel.h"

#include <string>

#include "content/build_list.h"
#include "content/garage/ui.h"
#include "content/parking/level_pack.h"
#include "game/online/panel_switch.h"
#include "game/parking/ui_for_success_levels.h"

namespace content {

namespace {

// Looks under the parent's own parent. A null parent, a parent without one above it or an unknown
// name all give null.
engine::GameObject* Sibling(engine::Transform* parent, const char* name) {
    engine::Transform* canvas = parent ? parent->parent() : nullptr;
    engine::Transform* t = canvas ? canvas->Find(name) : nullptr;
    return t ? t->gameObject() : nullptr;
}

}  // namespace

game::LevelSelect* BuildLevelSelectPanel(engine::World& w, engine::Transform* parent) {
    engine::GameObject* place =
        parent ? parent->gameObject() : ui::AddPanel(w, nullptr, "LevelSelect");

    engine::GameObject* pack = ui::AddPanel(w, place, "Pack");
    auto* list = pack->AddComponent<game::LevelSelect>();
    list->inGarage = true;
    // The fallback name is used when the build list is too short to have an entry at kParking.
    list->levelName = w.buildList().size() > static_cast<size_t>(scene::kParking)
                          ? w.buildList()[static_cast<size_t>(scene::kParking)].name
                          : std::string("Day_Car 1");
    list->levelKey = "";
    list->loading = Sibling(parent, "Loading");

    const size_t levels = ParkingLevelAddresses().size();
    for (size_t i = 0; i < levels; ++i) {
        engine::Button* button =
            ui::AddButton(w, pack, "Level" + std::to_string(i + 1), std::to_string(i + 1));
        // The bound index starts at 0 while name and caption start at 1: "Level1" calls
        // SelectLevel(0).
        button->onClick.AddPersistentBound(list, &game::LevelSelect::SelectLevel,
                                           static_cast<int>(i));
        // Locks start visible and stars hidden; entry i in both lists belongs to button i.
        list->Locks.emplace_back(ui::AddPanel(w, button->gameObject(), "Lock"));
        list->star3Level.emplace_back(ui::AddPanel(w, button->gameObject(), "Stars", false));
    }
    ui::AddButton(w, pack, "Play", "Play")
        ->onClick.AddPersistent(list, &game::LevelSelect::SelectLevelNow);

    engine::Label* counter = ui::AddLabel(w, place, "Counter");
    counter->gameObject()->AddComponent<game::UIForSuccessLevels>()->text = counter;

    // Opening and closing the panel from the hub's menu.
    auto* toggle = place->AddComponent<game::PanelSwitch>();
    toggle->target = place;
    engine::Button* back = ui::AddButton(w, place, "Back", "Back");
    back->onClick.AddPersistent(toggle, &game::PanelSwitch::Hide);
    // Without a main menu no opening button is made, and the panel is still built.
    if (engine::GameObject* menu = Sibling(parent, "MainMenu")) {
        engine::Button* open = ui::AddButton(w, menu, "Levels", "Levels");
        open->onClick.AddPersistent(toggle, &game::PanelSwitch::Show);
    }
    return list;
}

}  // namespace content
