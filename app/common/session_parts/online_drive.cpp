/*
 * Drives the friend's car for two seconds, then prints the cars from both Worlds for comparison,
 * ending in the player's.
 */
#include "app/common/session_parts/parts.h"

namespace app::session_parts {

// The friend drives off.
std::string OnlineDrive() {
    return R"(
# The friend drives off; the player's screen shows the friend's car where the friend's does.
world friend
drive 1 0 0 2
wait 0.5
show-cars
world player
show-cars
# ---- end of the online room -----------------------------------------------------------------
)";
}

}  // namespace app::session_parts
