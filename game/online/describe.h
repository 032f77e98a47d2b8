#pragma once
// What a player sees of online play, as readable lines: the connection, the region, the room
// the player is in with its players, or the lobby's room list as its entries show it.
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace game::online {

std::vector<std::string> DescribeRooms(engine::World& world);

}  // namespace game::online
