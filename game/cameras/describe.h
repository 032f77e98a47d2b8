#pragma once
// What the player sees of the cameras, as readable lines: which camera shows (and whether photo
// mode hides the HUD), and the cockpit preset stored for the current car.
#include <string>

#include "engine/core/world.h"

namespace game::cameras {

std::string DescribeCamera(engine::World& world);
std::string DescribeCockpitPreset(engine::World& world);

}  // namespace game::cameras
