#include "content/build_list.h"
#include "content/driving/driving_scene.h"
#include "engine/physics/collider.h"

namespace content {

// A small free-drive square: flat ground, four spawn points in a row, both car loaders.
void BuildSquare(engine::World& w) {
    engine::GameObject* ground = w.CreateObject("Ground");
    ground->transform()->set_position({0.0f, -0.5f, 0.0f});
    ground->AddComponent<engine::BoxCollider>()->size = {200.0f, 1.0f, 200.0f};

    DrivingScene scene = AddDrivingScreen(w, scene::kSquare, true);
    scene.spawnPoints = AddSpawnPoints(
        w, {{-6.0f, 0.5f, 0.0f}, {-2.0f, 0.5f, 0.0f}, {2.0f, 0.5f, 0.0f}, {6.0f, 0.5f, 0.0f}});
    AddDrivingSystems(w, scene);
}

}  // namespace content
