#pragma once
// What a scene builder calls to give a scene (the garage) the online machinery: the
// connection manager's object and the garage's online menu (its controller, loading overlay
// and the buttons that open the lobby and go back to the menu). The lobby panels themselves
// (regions, room list, room creation) are content built on top of this.
#include <string>
#include <vector>

#include "engine/core/gameobject.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"

namespace game {
class ConnectionManager;
class MenuManager;
}  // namespace game

namespace game::online {

struct OnlineMenuOptions {
    // The scene of each online map, by "MapIndex".
    std::vector<std::string> mapSceneNames;
    std::string menuSceneName = "Menu";
};

struct OnlineMenu {
    // The manager made with the scene. When the World already has one this copy asks for a
    // connection and destroys itself once the scene wakes.
    ConnectionManager* connectionManager = nullptr;
    MenuManager* menu = nullptr;
    engine::GameObject* canvas = nullptr;
    engine::GameObject* loadingScreen = nullptr;  // starts hidden
    engine::Button* openOnlineButton = nullptr;
    engine::Button* backToMenuButton = nullptr;
};

// Adds the objects to the scene being built. With no canvas, a "Canvas" root is made.
OnlineMenu BuildOnlineMenu(engine::World& world, engine::Transform* canvas,
                           const OnlineMenuOptions& options);

}  // namespace game::online
