/*
 * Tries to buy one car, buys a cheaper one and chooses it.
 */
#include "app/common/session_parts/parts.h"

namespace app::session_parts {

// The showroom: looking at cars and buying one.
std::string Showroom() {
    // Two steps on and one back make the bought car the one next to the first. The scene is
    // already Garage when Select is tapped, so the 0.5 second wait gives the reload time to begin.
    return R"(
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
)";
}

}  // namespace app::session_parts
