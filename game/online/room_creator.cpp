#include "game/online/room_creator.h"

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "game/online/menu_manager.h"

namespace game {

void RoomCreator::Create() {
    std::string name = roomName ? roomName->text() : std::string();
    // Only an empty field gets a made-up name; blanks are a name like any other.
    if (name.empty()) name = "Room" + std::to_string(world().random().Range(0, 1000));
    if (roomName) roomName->set_text(name);
    int map = mapSelector ? mapSelector->SelectedMap : 0;
    std::string typed = password ? password->text() : std::string();
    if (MenuManager* menu = MenuManager::Instance(world()))
        menu->CreateOnline(name, map, typed);
    else
        world().log().Warning("Create room: there is no menu");
}

}  // namespace game
