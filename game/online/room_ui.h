#pragma once
// One entry of the lobby's room list: the room's title with its map, its player count and its
// lock icon; tapping it joins the room, or asks for the password of a locked one. Room names
// come from other players and are shown as plain text, never as markup.
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/object.h"
#include "engine/ui/label.h"
#include "game/online/language.h"
#include "net/types.h"

namespace game {

class RoomList;

class RoomUI final : public engine::Component {
    ENGINE_COMPONENT(RoomUI)
public:
    RoomUI() = default;

    static constexpr int kTitleLength = 24;

    engine::Ref<engine::Label> roomName;    // title
    engine::Ref<engine::Label> maxPlayers;  // "3 / 8"
    engine::Ref<engine::GameObject> lockImage;
    net::RoomInfo info;
    engine::Ref<RoomList> roomList;
    bool havePassword = false;

    // The player's language (stored "language": 0 Russian, anything else English).
    static Language CurrentLanguage(engine::World& world);
    // `value` unchanged when it is at most maxLength UTF-16 units long; otherwise its first
    // maxLength units (never half a character) followed by "...". Invalid UTF-8 shows as U+FFFD.
    static std::string Truncate(std::string_view value, int maxLength);
    // The entry's title: the truncated name, " | " and the map's label (nothing for an unknown
    // map).
    static std::string Title(std::string_view name, int mapIndex, Language language);

    // Shows a room.
    void Check(const net::RoomInfo& room, RoomList* list);
    // The entry's button.
    void JoinRoom();
};

}  // namespace game
