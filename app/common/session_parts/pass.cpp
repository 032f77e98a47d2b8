/*
 * Plays one run from the pass launcher to the win menu and back to the garage, printing the rank
 * before and after.
 */
#include "app/common/session_parts/parts.h"

namespace app::session_parts {

// A mountain-pass run.
std::string Pass() {
    // Full gas is held for 40 seconds, and the wait for the win menu then covers what is left of
    // the run. The clock is printed only once that menu is up, when it has stopped, so the printed
    // time is the result and not a passing value.
    return R"(
# ---- mountain pass ---------------------------------------------------------------------------
# The pass launcher in the garage shows the rank and the summer traffic (the slider at 20 puts
# 10 cars on the road). The summer run opens the offline room and the pass; the car is driven
# flat out up its lane past the traffic to the finish, where the clock stops counting for the
# result: the win menu shows the coins, the points won and the progress to the next rank. The
# way out leads back to the garage, whose wallet and rank show the run.
say -- mountain pass --
tap Canvas/MainMenu/Pass
wait 0.2
show Canvas/PassLauncher/Rank
show Canvas/PassLauncher/SummerCount
tap Canvas/PassLauncher/Play
wait-scene Perevalll
wait 1
drive 1 0 0 40
wait-for Canvas/WinMenu
show Canvas/HUD/Clock
show Canvas/WinMenu/Coins
show Canvas/WinMenu/Points
show Canvas/WinMenu/Gained
show Canvas/WinMenu/ProgressText
show Canvas/WinMenu/Rank
tap Canvas/WinMenu/Garage
wait-scene Garage
wait 0.6
show Canvas/Wallet
tap Canvas/MainMenu/Pass
wait 0.2
show Canvas/PassLauncher/Rank
tap Canvas/PassLauncher/Back
# ---- end of the mountain pass ----------------------------------------------------------------
)";
}

}  // namespace app::session_parts
