#pragma once
// What the vehicle package asks of the game: whose car a car is, and when traffic may start.
#include "engine/core/world.h"

namespace game {

// A car claims the active-player-car slot only when its network view is the local player's
// (a plain, not networked car is); traffic starts only in the service's offline mode.
void InstallVehicleHooks(engine::World& world);

}  // namespace game
