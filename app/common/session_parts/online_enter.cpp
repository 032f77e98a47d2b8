/*
 * Brings two Worlds into one room: the player's creates it, the friend's joins it, and the script
 * ends back in the player's.
 */
#include "app/common/session_parts/parts.h"

namespace app::session_parts {

// Into an online room with a friend.
std::string OnlineEnter() {
    // The friend starts only after the player has reached City, so the room is there to be listed.
    // The password is typed twice, once for creating and once for joining, and both texts must
    // stay equal or the friend is kept out. The friend's second nickname step carries no text:
    // that is the empty name, and the show after it prints the name that was kept.
    return R"(
# ---- online room ---------------------------------------------------------------------------
# The player picks a nickname in the garage, opens the online lobby, creates a room on the city
# map with a password and drives in; a friend on another copy of the game picks a nickname too
# (an empty one is refused and the field goes back to the name it had), finds the room in the
# list, types the password and follows into the city. Each sees the room with both names, the
# other's car with its owner's name over it and its paint, and the friend's car as it drives
# off.
say -- online --
show-car
type Canvas/OnlineMenu/Nickname Alex
show Canvas/OnlineMenu/NicknameText
tap Canvas/OnlineMenu/OnlineButton
wait 1
show-rooms
type Canvas/OnlineMenu/Lobby/CreateRoom/RoomName Sunset drive
type Canvas/OnlineMenu/Lobby/CreateRoom/Password open sesame
tap Canvas/OnlineMenu/Lobby/CreateRoom/Maps/Map0
tap Canvas/OnlineMenu/Lobby/CreateRoom/CreateButton
wait-scene City
wait 0.5
show-rooms
friend friend
wait-scene Garage
wait 0.5
show Canvas/OnlineMenu/NicknameText
type Canvas/OnlineMenu/Nickname Sam
type Canvas/OnlineMenu/Nickname
show Canvas/OnlineMenu/NicknameText
tap Canvas/OnlineMenu/OnlineButton
wait 1
show-rooms
tap Canvas/OnlineMenu/Lobby/Rooms/Room(Clone)
type Canvas/OnlineMenu/Lobby/PasswordWindow/PasswordInput open sesame
tap Canvas/OnlineMenu/Lobby/PasswordWindow/EnterButton
wait-scene City
wait 1
show-rooms
show-cars
world player
show-rooms
show-cars
)";
}

}  // namespace app::session_parts
