#pragma once
// The car loaders of a driving scene, for every map and level scene: one offline loader (a
// plain car outside any room, a networked one in the single-player offline room) and one
// online-only loader (online rooms), sharing the scene's spawn points.
#include <string>
#include <vector>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/math/math.h"
#include "game/garage/vehicle_loader.h"

namespace content {

struct CarLoaders {
    game::VehicleLoader* offline = nullptr;  // "CarLoaders/Offline"
    game::VehicleLoader* online = nullptr;   // "CarLoaders/Online"
};

// Spawn points "NAME/Point0", "NAME/Point1", ... at the given positions, all facing `yaw`
// degrees about the vertical axis.
std::vector<engine::Transform*> AddSpawnPoints(engine::World& w,
                                               const std::vector<engine::Vector3>& positions,
                                               float yaw = 0.0f, std::string name = "SpawnPoints");

// Registers the car catalogue and adds both loaders, each standing on the first spawn point
// (the plain offline car appears there).
CarLoaders AddCarLoaders(engine::World& w, const std::vector<engine::Transform*>& spawnPoints);

}  // namespace content
