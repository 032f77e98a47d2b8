/*
 * Sends chat lines from both Worlds, with waits chosen so that one send is refused and its repeat
 * accepted.
 */
#include "app/common/session_parts/parts.h"

namespace app::session_parts {

// In the room: nicknames and chat.
std::string RoomChat() {
    // The second send comes 1 second after the first, inside the two-second limit. Another 1.5
    // seconds make 2.5, so the same text then goes out without being typed again; shorter waits
    // would have it refused twice.
    return R"(
# ---- room chat -------------------------------------------------------------------------------
# The player opens the chat's input row and greets the friend, then sends a second line too
# soon: the chat answers with the two-second refusal and keeps the text, which goes out once
# the two seconds are over. The friend answers; both logs show every line under its sender's
# name.
say -- room chat --
tap Canvas/HUD/Chat/Toggle
type Canvas/HUD/Chat/Inputs/Input Hi Sam, nice car!
tap Canvas/HUD/Chat/Inputs/Send
wait 1
type Canvas/HUD/Chat/Inputs/Input Race to the square?
tap Canvas/HUD/Chat/Inputs/Send
show Canvas/HUD/Chat/Inputs/Input
wait 1.5
tap Canvas/HUD/Chat/Inputs/Send
wait 0.5
world friend
tap Canvas/HUD/Chat/Toggle
type Canvas/HUD/Chat/Inputs/Input You're on, Alex!
tap Canvas/HUD/Chat/Inputs/Send
tap Canvas/HUD/Chat/Toggle
wait 0.5
world player
tap Canvas/HUD/Chat/Toggle
wait 0.5
show-cars
)";
}

}  // namespace app::session_parts
