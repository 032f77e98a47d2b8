/*
 * Creates the objects of the online menu in code, wires them together and returns pointers to the
 * main pieces. The canvas is settled before the overlay and buttons because they are parented to
 * it, and the menu controller exists before the buttons because their clicks are bound to its
 * methods. The controller and the returned struct refer to the same overlay object.
 */
#include "game/online/online_menu.h"

#include "engine/ui/canvas_group.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/online/connection_manager.h"
#include "game/online/menu_manager.h"
#include "game/online/online_state.h"

namespace game::online {

namespace {
// The caption lives on a child object, so the button's own object carries only the rect, the image
// and the button.
engine::Button* MakeButton(engine::World& w, const std::string& name, const std::string& caption,
                           engine::Transform* parent) {
    engine::GameObject* go = w.CreateObject(name, parent);
    go->AddComponent<engine::RectTransform>(engine::Vector2{240.0f, 60.0f});
    go->AddComponent<engine::Image>();
    auto* button = go->AddComponent<engine::Button>();
    engine::GameObject* text = w.CreateObject("Text", go->transform());
    text->AddComponent<engine::Label>(caption);
    return button;
}
}  // namespace

OnlineMenu BuildOnlineMenu(engine::World& w, engine::Transform* canvas,
                           const OnlineMenuOptions& options) {
    OnlineMenu out;

    engine::GameObject* managerObject = w.CreateObject("ConnectionManager");
    out.connectionManager = managerObject->AddComponent<ConnectionManager>();
    out.connectionManager->menuSceneName = options.menuSceneName;

    // Past this block canvas is non-null whichever way it came, which the next dereference and the
    // parenting below rely on.
    if (!canvas) {
        engine::GameObject* c = w.CreateObject("Canvas");
        c->AddComponent<engine::RectTransform>(engine::Vector2{1920.0f, 1080.0f});
        canvas = c->transform();
    }
    out.canvas = canvas->gameObject();

    engine::GameObject* loading = w.CreateObject("LoadingScreen", canvas);
    loading->AddComponent<engine::RectTransform>(engine::Vector2{1920.0f, 1080.0f});
    loading->AddComponent<engine::CanvasGroup>();
    w.CreateObject("Text", loading->transform())->AddComponent<engine::Label>("Loading...");
    loading->SetActive(false);
    out.loadingScreen = loading;

    engine::GameObject* menuObject = w.CreateObject("MenuManager");
    out.menu = menuObject->AddComponent<MenuManager>();
    out.menu->_mapSceneNames = options.mapSceneNames;
    out.menu->_loadingScreen = loading;

    out.openOnlineButton = MakeButton(w, "OnlineButton", "Online", canvas);
    out.openOnlineButton->onClick.AddPersistent(out.menu, &MenuManager::OpenOnline);
    // ButtonConnectionState does nothing while _button is null, so this assignment is what makes
    // it act. The back button gets no such component and does not depend on the connection.
    out.openOnlineButton->gameObject()->AddComponent<ButtonConnectionState>()->_button =
        out.openOnlineButton;

    out.backToMenuButton = MakeButton(w, "BackToMenuButton", "Back", canvas);
    out.backToMenuButton->onClick.AddPersistent(out.menu, &MenuManager::BackToMenu);
    return out;
}

}  // namespace game::online
