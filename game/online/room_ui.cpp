/*
 * Draws one room as a list entry and starts the join when it is tapped. Check stores the room, the
 * list and the lock flag, and JoinRoom works from those, so Check has to run first. A locked room
 * goes to the list's prompt, and others go straight to the connection manager with an empty
 * password.
 */
#include "game/online/room_ui.h"

#include "engine/core/text.h"
#include "engine/core/world.h"
#include "game/online/connection_manager.h"
#include "game/online/room_list.h"
#include "game/online/room_properties.h"

namespace game {

Language RoomUI::CurrentLanguage(engine::World& world) {
    return game::CurrentLanguage(world);
}

std::string RoomUI::Truncate(std::string_view value, int maxLength) {
    size_t limit = maxLength < 0 ? 0 : static_cast<size_t>(maxLength);
    if (value.empty() || engine::text::Utf16Length(value) <= limit)
        return engine::text::SanitizeUtf8(value);
    // The dots come on top of the limit: at 24, a 25-unit name can end up 27 units long.
    return engine::text::Utf16Truncate(value, limit) + "...";
}

std::string RoomUI::Title(std::string_view name, int mapIndex, Language language) {
    return Truncate(name, kTitleLength) + " | " + std::string(MapLabel(mapIndex, language));
}

void RoomUI::Check(const net::RoomInfo& room, RoomList* list) {
    info = room;
    roomList = list;
    if (maxPlayers) {
        maxPlayers->richText = false;
        maxPlayers->set_text(std::to_string(room.playerCount) + " / " +
                             std::to_string(room.maxPlayers));
    }
    // A missing index reads as 0, the first map. An int outside the known maps is kept, and the
    // title then ends after the separator.
    int map = IntProperty(room.customProperties, room_keys::MapIndex, 0, &world().log());
    havePassword = BoolProperty(room.customProperties, room_keys::HasPassword);
    if (lockImage) lockImage->SetActive(havePassword);
    if (roomName) {
        // Plain text: a name is never taken for markup.
        roomName->richText = false;
        roomName->set_text(Title(room.name, map, CurrentLanguage(world())));
    }
}

void RoomUI::JoinRoom() {
    if (havePassword) {
        if (roomList) roomList->AskPassword(info.name);
        return;
    }
    if (roomList && roomList->loadingPanel) roomList->loadingPanel->SetActive(true);
    if (ConnectionManager* cm = ConnectionManager::Instance(world()))
        cm->JoinSelectedRoom(info.name, "");
    else
        world().log().Warning("Join room: there is no connection manager");
}

}  // namespace game
