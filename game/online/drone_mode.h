#pragma once
// Whether the driving scene's drone mode is on, for the parts that step aside while the drone
// flies (the name labels over the cars).
#include "engine/core/world.h"

namespace game {

// False when the scene has no drone panel.
bool DroneModeOn(engine::World& world);

}  // namespace game
