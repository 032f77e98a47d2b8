/*
 * Drives the player's car through the tunnel, then switches the tyre smoke off and on, printing it
 * after each switch.
 */
#include "app/common/session_parts/parts.h"

namespace app::session_parts {

// In the room: light zones and tyre smoke.
std::string RoomScenery() {
    // The gas is held for ten seconds in two steps, six and four, before three seconds of braking.
    return R"(
# ---- the city tunnel and the tyre smoke -----------------------------------------------------
# The player drives through the city's tunnel: its lamps come on as the car enters each half of
# it and go off behind it (the friend's screen sees the same car and the same lamps). Then the
# player switches the tyre smoke off and on again: every wheel of both cars follows.
say -- the city tunnel --
world player
drive 1 0 0 6
drive 1 0 0 4
drive 0 1 0 3
say -- tyre smoke --
smoke off
wait 0.1
show-smoke
smoke on
wait 0.1
show-smoke
world player
)";
}

}  // namespace app::session_parts
