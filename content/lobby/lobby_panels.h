#pragma once
// The garage's online panels: the connection manager and the online menu, and the lobby with
// its region buttons, room list, password prompt and room-creation form. The garage scene
// builder calls BuildLobbyPanels with its canvas.
//
// Layout under the canvas (paths for session scripts):
//   OnlineButton, BackToMenuButton, LoadingScreen         (the online menu)
//   Lobby                                                 (the room list; hidden until opened)
//     Regions/Region_<code> (buttons), Regions/Region_<code>/Selected, Regions/Current
//     Rooms                                               (the entries, "Room" copies)
//     PasswordWindow/PasswordInput, /EnterButton, /CancelButton, /WrongPassword
//     CreateRoom/RoomName, /Password, /Maps/Map<i> (tiles), /CreateButton
#include <string>
#include <vector>

#include "engine/core/gameobject.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/input_field.h"
#include "game/online/map_selector.h"
#include "game/online/online_menu.h"
#include "game/online/region_selector.h"
#include "game/online/room_creator.h"
#include "game/online/room_list.h"

namespace content {

// The scene of each online map, by the room property "MapIndex" (0 City, 1 Pass, 2 Hotel,
// 3 Mountains, 4 Square, 5 Winter).
std::vector<std::string> OnlineMapScenes();
// The region codes of the region buttons.
std::vector<std::string> LobbyRegions();

struct LobbyPanels {
    game::online::OnlineMenu menu;
    engine::GameObject* lobby = nullptr;
    game::RoomList* roomList = nullptr;
    game::RegionSelector* regions = nullptr;
    game::RoomCreator* roomCreator = nullptr;
    game::MapSelector* mapSelector = nullptr;
    engine::InputField* roomNameInput = nullptr;
    engine::InputField* roomPasswordInput = nullptr;
    engine::GameObject* passwordWindow = nullptr;
    engine::InputField* passwordInput = nullptr;
    engine::Button* passwordEnter = nullptr;
    engine::Button* passwordCancel = nullptr;
    engine::GameObject* wrongPassword = nullptr;
    engine::Button* createButton = nullptr;
    std::vector<engine::Button*> regionButtons;
    std::vector<engine::Button*> mapTiles;
    // The asset copied for each room entry.
    game::RoomUI* roomTemplate = nullptr;
};

LobbyPanels BuildLobbyPanels(engine::World& w, engine::Transform* canvas);

}  // namespace content
