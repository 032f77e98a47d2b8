/*
 * Builds a plain-text report of the online state, read afresh from the network client on each
 * call. The connection line comes first and the region follows when one is known. A current room
 * then finishes the report with its player lines, so the lobby's room list is looked at only when
 * the client is in no room.
 */
#include "game/online/describe.h"

#include "engine/core/text.h"

#include "game/online/connection_manager.h"
#include "game/online/room_list.h"
#include "game/online/room_properties.h"
#include "net/bridge/network.h"

namespace game::online {

std::vector<std::string> DescribeRooms(engine::World& world) {
    std::vector<std::string> lines;
    net::Client& c = net::Network::Of(world).client();
    std::string state = std::string("Connection: ") + net::ClientStateName(c.State());
    if (c.OfflineMode()) state += " (offline mode)";
    lines.push_back(state);
    if (!c.CurrentRegion().empty()) lines.push_back("Region: " + c.CurrentRegion());

    if (const net::Room* room = c.CurrentRoom()) {
        int map = IntProperty(room->customProperties, room_keys::MapIndex, 0);
        std::string_view label = MapLabel(map, Language::Eng);
        // An index that MapLabel returns no name for is printed as its number, so the line still
        // tells which map the room uses.
        lines.push_back("Room \"" + engine::text::SanitizeUtf8(room->name) +
                        "\": " + std::to_string(room->PlayerCount()) + " / " +
                        std::to_string(room->maxPlayers) + " players, map " +
                        (label.empty() ? std::to_string(map) : std::string(label)) +
                        (room->hasPassword ? ", locked" : "") +
                        (ConnectionManager::IsRejoined(world) ? ", rejoined" : ""));
        for (const auto& [actor, p] : room->players) {
            std::string line =
                "  #" + std::to_string(actor) + " " +
                engine::text::SanitizeUtf8(p.nickName.empty() ? "(no name)" : p.nickName);
            if (actor == room->masterClientId) line += " (master)";
            if (p.isLocal) line += " (you)";
            if (p.isInactive) line += " (away)";
            lines.push_back(line);
        }
        return lines;
    }

    RoomList* list = world.FindObjectOfType<RoomList>();
    // Without a room list the report ends after the connection lines, whereas a list with no
    // entries still adds "Rooms: 0".
    if (!list) return lines;
    std::vector<RoomUI*> entries = list->Entries();
    lines.push_back("Rooms: " + std::to_string(entries.size()));
    for (RoomUI* e : entries) {
        // The entry's own label is preferred, so the report matches what the screen shows; the
        // room info's name serves only an entry without a label.
        std::string line = "  " + (e->roomName ? e->roomName->visibleText() : e->info.name);
        if (e->maxPlayers) line += "  " + e->maxPlayers->visibleText();
        if (e->havePassword) line += "  [locked]";
        lines.push_back(line);
    }
    return lines;
}

}  // namespace game::online
