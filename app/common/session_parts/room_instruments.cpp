/*
 * Prints the dials and the engine sound once at the start and again after each drive step.
 */
#include "app/common/session_parts/parts.h"

namespace app::session_parts {

// In the room: dials and engine sound.
std::string RoomInstruments() {
    // Gas and brake last three seconds each, split in two so that a reading falls midway as well
    // as at the end.
    return R"(
# ---- the dials and the engine sound ---------------------------------------------------------
# The player speeds up and brakes: the speedometer and the dashboard's speed dial count up and
# down, and the engine sound rises in pitch while the gas is held and falls back on the brake.
say -- dials and engine sound --
world player
show-dials
show-engine
drive 1 0 0 1.5
show-dials
show-engine
drive 1 0 0 1.5
show-dials
show-engine
drive 0 1 0 1
show-dials
show-engine
drive 0 1 0 2
show-dials
show-engine
world player
)";
}

}  // namespace app::session_parts
