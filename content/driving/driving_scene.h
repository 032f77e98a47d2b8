#pragma once
// What every driving scene shares (the parking level, the pass runs and the online maps): the
// screen with its HUD buttons and on-screen driving controls, the car loaders, and each of the
// game's subsystems' share of the scene (cameras, drone, dials, scenery, chat, pause menu, door
// button), each added by a function in a file of its own under content/driving/.
#include <vector>

#include "content/garage/car_loaders.h"
#include "engine/core/gameobject.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"

namespace game {
class ChatUI;
}

namespace content {

struct DrivingScene {
    int buildIndex = -1;     // the scene's build index (some rules key on it)
    bool onlineMap = false;  // an online room's free-driving map, not an offline level
    engine::GameObject* canvas = nullptr;       // "Canvas"
    engine::GameObject* hud = nullptr;          // "Canvas/HUD": what is shown while driving
    engine::GameObject* controls = nullptr;     // "Canvas/Controls": on-screen driving controls
    engine::Button* pauseButton = nullptr;      // "Canvas/HUD/Pause"
    engine::Button* camerasButton = nullptr;    // "Canvas/HUD/Cameras"
    engine::Button* doorButton = nullptr;       // "Canvas/HUD/Door": hidden until a car has doors
    engine::GameObject* speedometer = nullptr;  // "Canvas/HUD/Speedometer": the speed gauge
    engine::GameObject* tahometer = nullptr;    // "Canvas/HUD/Tahometer": the RPM gauge
    engine::GameObject* doorPanel = nullptr;    // "Canvas/HUD/DoorPanel": a button per opening part
    std::vector<engine::Transform*> spawnPoints;
    CarLoaders loaders;
    // The room chat's panel "Canvas/HUD/Chat" (online maps only; null elsewhere), which the
    // pause menu shows and hides.
    engine::GameObject* chatPanel = nullptr;
    game::ChatUI* chat = nullptr;
};

// The screen: "Canvas" with "HUD" (the "Pause", "Cameras" and hidden "Door" buttons) and
// "Controls" (the on-screen driving controls, which also take the input axes).
DrivingScene AddDrivingScreen(engine::World& w, int buildIndex, bool onlineMap);

// The car loaders on the scene's spawn points, then every subsystem's share of the scene.
void AddDrivingSystems(engine::World& w, DrivingScene& scene);

// Each subsystem's share, called by AddDrivingSystems in this order.
void AddDrivingCameras(engine::World& w, DrivingScene& scene);      // driving_cameras.cpp
void AddDrivingDrone(engine::World& w, DrivingScene& scene);        // driving_drone.cpp
void AddDrivingInstruments(engine::World& w, DrivingScene& scene);  // driving_instruments.cpp
void AddDrivingScenery(engine::World& w, DrivingScene& scene);      // driving_scenery.cpp
void AddDrivingChat(engine::World& w, DrivingScene& scene);         // driving_chat.cpp
void AddDrivingPause(engine::World& w, DrivingScene& scene);        // driving_pause.cpp
void AddDrivingDoors(engine::World& w, DrivingScene& scene);        // driving_doors.cpp

}  // namespace content
