#include "app/common/session.h"

namespace app {

// Grows with the game: each part that lands adds the player's steps that show it.
const std::string& BuiltinSession() {
    static const std::string script = R"(# The built-in session
say == tunedrive: a headless session ==

# First run: the loader opens the garage, where a new player owns the first car.
wait-scene Garage
wait 0.6

# The showroom: look at the next cars, try the dear one, come back and buy the one the wallet
# pays for.
say -- showroom --
tap Canvas/SelectButtons/Next
wait 0.6
tap Canvas/SelectButtons/Next
wait 0.6
tap Canvas/SelectButtons/Buy
say not enough coins for it:
show Canvas/Wallet
tap Canvas/SelectButtons/Prev
wait 0.6
tap Canvas/SelectButtons/Buy
wait 0.6
say -- bought --
show Canvas/SelectButtons/CarName
show Canvas/Wallet

# Choose it: the garage opens again with the bought car in the showroom.
tap Canvas/MainMenu/Select
wait 0.5
wait-scene Garage
show Canvas/SelectButtons/CarName
show Canvas/Wallet

# ---- tuning scene ---------------------------------------------------------------------------
# The tuning screen with the chosen car: step to the next rim (shown on the car at once) and
# try to buy it: a rim costs 10,000 $, more than a new player's wallet holds, so the purchase is
# refused and the wallet stays as it is. Then paint the body red with the glossiest finish and
# save the paint, set a bigger front wheel (stored as the slider moves), and go back to the
# garage, whose car shows what was stored.
say -- tuning --
tap Canvas/MainMenu/Tuning
wait-scene Tuning
wait 0.2
show Canvas/Price
tap Canvas/SelectButtons/Next
wait 0.2
tap Canvas/Buy
wait 0.6
say a rim costs more than the wallet holds:
show Canvas/Price
show Canvas/Wallet
tap Canvas/Tiles/BodyPaint
tap Canvas/BodyPaint/Picker1/Red
slide Canvas/BodyPaint/PaintType 3
tap Canvas/SaveBar/Save
tap Canvas/Tiles/Fitment
wait 0.6
slide Canvas/Fitment/Size/Front 1.2
wait 0.6
show Canvas/Fitment/Size/FrontValue
tap Canvas/Garage
wait-scene Garage
wait 0.6
show Canvas/SelectButtons/CarName
show Canvas/Wallet
# ---- end of the tuning scene ----------------------------------------------------------------

# ---- parking level ---------------------------------------------------------------------------
# The level list in the garage: level 1 is open. Play opens the offline room and the level
# scene; the car is driven into the park place and held there while the count runs 3, 2, 1, 0.
# The win pays the first-win coins, shown in the finish menu with the new balance; the way out
# leads back to the garage, whose wallet shows it too.
say -- parking level --
tap Canvas/MainMenu/Levels
wait 0.2
show Canvas/LevelSelect/Counter
tap Canvas/LevelSelect/Pack/Level1
tap Canvas/LevelSelect/Pack/Play
wait-for Manager
wait 1
drive 0.6 0 0 2.6
drive 0 1 0 1.3
wait-text Canvas/CountOverlay/Count 0
wait-for Canvas/FinishMenu
show Canvas/FinishMenu/Reward
show Canvas/FinishMenu/Stats/Coins
tap Canvas/FinishMenu/Exit
wait-scene Garage
wait 0.6
show Canvas/Wallet
tap Canvas/MainMenu/Levels
wait 0.2
show Canvas/LevelSelect/Counter
tap Canvas/LevelSelect/Back
# ---- end of the parking level --------------------------------------------------------------

# ---- online room ---------------------------------------------------------------------------
# The player opens the online lobby, creates a room on the city map with a password and drives
# in; a friend on another copy of the game finds the room in the list, types the password and
# follows into the city. Each sees the room, the other's car and its paint, and the friend's car
# as it drives off.
say -- online --
show-car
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
# The friend drives off; the player's screen shows the friend's car where the friend's does.
world friend
drive 1 0 0 2
wait 0.5
show-cars
world player
show-cars
# ---- end of the online room -----------------------------------------------------------------

say == session over ==
)";
    return script;
}

}  // namespace app
