/*
 * Opens and shuts the player's door and prints the doors as both Worlds have them.
 */
#include "app/common/session_parts/parts.h"

namespace app::session_parts {

// In the room: opening the doors.
std::string RoomDoors() {
    // The first 0.5 seconds catch the door in mid-swing; one more second, 1.5 in all, lets it come
    // to rest.
    return R"(
# ---- doors ---------------------------------------------------------------------------------
# The player opens the driver's door with the door button; the friend's screen shows it swing
# open on its way and then standing open. The player shuts it again, and so does the friend's
# copy.
say -- doors --
tap Canvas/HUD/Door
wait 0.5
show-doors
world friend
show-doors
wait 1
show-doors
world player
tap Canvas/HUD/Door
wait 1.5
show-doors
world friend
show-doors
world player
)";
}

}  // namespace app::session_parts
