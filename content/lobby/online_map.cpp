#include "content/lobby/online_map.h"

#include "engine/physics/collider.h"

namespace content {

OnlineMap BuildOnlineMap(engine::World& w, const OnlineMapLayout& layout) {
    OnlineMap map;
    map.root = w.CreateObject(layout.name);
    map.scene = AddDrivingScreen(w, layout.buildIndex, true);
    map.ground = w.CreateObject("Ground");
    map.ground->transform()->set_position({0.0f, -layout.groundSize.y * 0.5f, 0.0f});
    map.ground->AddComponent<engine::BoxCollider>()->size = layout.groundSize;
    engine::GameObject* points = w.CreateObject("SpawnPoints");
    engine::Quaternion facing = engine::Quaternion::Euler({0.0f, layout.spawnYaw, 0.0f});
    for (int i = 0; i < layout.spawnCount; ++i) {
        engine::GameObject* p = w.CreateObject("Point" + std::to_string(i), points->transform());
        p->transform()->set_position(layout.firstSpawn + layout.spawnStep * static_cast<float>(i));
        p->transform()->set_rotation(facing);
        map.spawnPoints.push_back(p->transform());
    }
    // Every player's car arrives through the loaders: networked at the player's spawn point in
    // a room, plain at the first point outside one.
    map.scene.spawnPoints = map.spawnPoints;
    AddDrivingSystems(w, map.scene);
    return map;
}

}  // namespace content
