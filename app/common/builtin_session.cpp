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

say == session over ==
)";
    return script;
}

}  // namespace app
