#pragma once
// The room-creation form: a name field (an empty one makes "Room" plus a number), a password
// field and the map choice.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/input_field.h"
#include "game/online/map_selector.h"

namespace game {

class RoomCreator final : public engine::Component {
    ENGINE_COMPONENT(RoomCreator)
public:
    RoomCreator() = default;

    engine::Ref<engine::InputField> roomName;
    engine::Ref<engine::InputField> password;
    engine::Ref<MapSelector> mapSelector;

    // The form's button.
    void Create();
};

}  // namespace game
