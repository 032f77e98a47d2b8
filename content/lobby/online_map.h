#pragma once
// The common ground of the online map scenes: a flat ground and a row of spawn points
// ("SpawnPoints/Point0", ...), which the car loader spreads the room's players over.
#include <string>
#include <vector>

#include "content/driving/driving_scene.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/math/math.h"

namespace content {

struct OnlineMapLayout {
    std::string name;  // the scene's root object
    int buildIndex = -1;
    engine::Vector3 groundSize{400.0f, 1.0f, 400.0f};
    engine::Vector3 firstSpawn{-14.0f, 0.5f, 0.0f};
    engine::Vector3 spawnStep{4.0f, 0.0f, 0.0f};
    int spawnCount = 8;  // one per player of a full room
    float spawnYaw = 0.0f;
};

struct OnlineMap {
    engine::GameObject* root = nullptr;
    engine::GameObject* ground = nullptr;
    std::vector<engine::Transform*> spawnPoints;
    DrivingScene scene;
};

OnlineMap BuildOnlineMap(engine::World& w, const OnlineMapLayout& layout);

}  // namespace content
