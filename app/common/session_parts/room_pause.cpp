/*
 * Uses the pause menu to swap the dials, retry and leave the room, all in the player's World.
 */
#include "app/common/session_parts/parts.h"

namespace app::session_parts {

// In the room: the pause menu, and leaving.
std::string RoomPause() {
    // The menu is closed for the drive and opened again for the retry. The cars are printed before
    // and after it, so the jump back to the spawn point shows. The wait for the menu after the
    // retry checks that it stayed open, which the Exit tap relies on.
    return R"(
# ---- pause menu ------------------------------------------------------------------------------
# In the city the player opens the pause menu, drives off and takes the retry: in an online
# room it only puts the car back on its spawn point, with the menu still open. Then the garage
# button leaves the room: that is the end of the online road.
say -- pause menu --
world player
tap Canvas/HUD/Pause
wait 0.2
# The dials: the tachometer, hidden since the very first driving scene, comes back and the chat
# panel makes way for it; opening the chat again puts the tachometer away.
tap Canvas/PauseMenu/Dials/Tachometer
wait-for Canvas/HUD/Tahometer
tap Canvas/PauseMenu/Dials/Chat
wait-for Canvas/HUD/Chat
tap Canvas/PauseMenu/Close
drive 1 0 0 1.5
show-cars
tap Canvas/HUD/Pause
tap Canvas/PauseMenu/Retry
wait 0.5
show-cars
wait-for Canvas/PauseMenu
tap Canvas/PauseMenu/Exit
wait-scene Garage
wait 0.5
show-rooms
# ---- end of the online road ------------------------------------------------------------------
)";
}

}  // namespace app::session_parts
