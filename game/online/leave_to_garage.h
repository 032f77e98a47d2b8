#pragma once
// The one way out of a driving scene (parking levels, pass runs, online maps, their menus): ask
// the service to disconnect, poll every 100 ms until it no longer reports itself connected, then
// load the garage scene on the main thread, directly rather than through the service. Because
// the game asked for this disconnection, ConnectionManager loads nothing more for it.
#include <string>

#include "engine/core/object.h"
#include "engine/core/task.h"
#include "engine/core/world.h"

namespace game::online {

inline constexpr const char* kGarageScene = "Garage";

// Completes true once the garage load has been asked for. One leave at a time per World: a call
// while another is polling, or while its garage load is still pending, does nothing and
// completes false, so a second tap of a leave button never loads the garage twice. With an
// owner, the leave is dropped if the owner is destroyed while it waits. When the service does
// not report the disconnection within `timeout` seconds the garage is loaded anyway (the player
// asked to leave) and a warning is logged.
engine::Task<bool> LeaveToGarage(engine::World& world, std::string garageName = kGarageScene,
                                 const engine::Object* owner = nullptr, double timeout = 20.0);

// Whether a leave is polling or its garage load has not been applied yet.
bool LeaveToGarageUnderWay(engine::World& world);

}  // namespace game::online
