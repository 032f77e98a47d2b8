#include "content/build_list.h"
#include "content/garage/ui.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "game/frontend/lobby_settings.h"
#include "game/frontend/menu_navigation.h"
#include "game/frontend/screen_effects.h"

namespace content {

using engine::GameObject;

// The menu scene, opened after leaving an online room: a car turning on a stand under a
// scrolling sky, fading in from black, with the way back to the garage. It runs without the
// diagnostic log, as a release build does.
void BuildMenu(engine::World& w) {
    GameObject* root = w.CreateObject("Menu");
    root->AddComponent<game::SettingsLoaderMY>();
    root->AddComponent<game::OffDebug>();

    GameObject* camera = w.CreateObject("MenuCamera");
    camera->transform()->set_position({0.0f, 1.5f, -6.0f});
    camera->AddComponent<engine::Camera>();
    camera->AddComponent<game::MenuCamera>();

    GameObject* stand = w.CreateObject("Stand");
    auto* rotator = stand->AddComponent<game::Rotator>();
    rotator->dir = {0.0f, 1.0f, 0.0f};
    rotator->speed = 20.0f;

    GameObject* canvas = ui::AddPanel(w, nullptr, "Canvas");
    GameObject* sky = ui::AddPanel(w, canvas, "Sky");
    auto* image = sky->AddComponent<engine::Image>();
    image->set_material(engine::Material::Create(nullptr, "MenuSky"));
    sky->AddComponent<game::Parallax>()->speed = 0.05f;

    GameObject* buttons = ui::AddPanel(w, canvas, "Buttons");
    GameObject* loading = ui::AddPanel(w, canvas, "Loading", false);
    ui::AddLabel(w, loading, "Text", "Loading...");
    auto* menu = buttons->AddComponent<game::MainMenu>();
    menu->Loading = loading;
    ui::AddButton(w, buttons, "Garage", "Garage")
        ->onClick.AddPersistentBound(menu, &game::MainMenu::LoadLevel, std::string("Garage"));
    ui::AddButton(w, buttons, "Exit", "Exit")->onClick.AddPersistent(menu, &game::MainMenu::Exit);

    GameObject* black = ui::AddPanel(w, canvas, "BlackScreen");
    auto* fade = black->AddComponent<game::BlackScreen>();
    fade->group = black->AddComponent<engine::CanvasGroup>();
    fade->time = 1.0f;
}

}  // namespace content
