/*
 * Plays one level from the garage's level list to the finish menu and back, printing the level
 * counter before and after.
 */
#include "app/common/session_parts/parts.h"

namespace app::session_parts {

// A parking level.
std::string Parking() {
    // The two drive steps belong together: 0.6 gas for 2.6 seconds, then full brake for 1.3.
    // Changing either moves the spot where the car stops, and the count runs only while it is held
    // in the park place.
    return R"(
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
)";
}

}  // namespace app::session_parts
