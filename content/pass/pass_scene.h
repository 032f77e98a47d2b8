#pragma once
// The mountain-pass scenes: a straight climb between barriers, traffic on the two lanes beside
// the player's, the run's controller on the finish volume at the top, the clock, the crash
// overlay and the win and lose menus, all inside a driving scene (its screen first, every
// subsystem's share last).
#include <string>

#include "content/driving/driving_scene.h"
#include "engine/core/world.h"
#include "engine/math/math.h"

namespace engine {
class TrafficSystem;
}
namespace game {
class PerevallWinOrLose;
}

namespace content {

struct PassLayout {
    std::string name;  // the scene's root object
    int buildIndex = -1;
    bool winter = false;
    // Also an online room's free-driving map: spawn points for a full room, and the run's
    // objects (controller, traffic, clock) removed when the scene is loaded online.
    bool onlineMap = false;
    float startZ = 0.0f;     // the first spawn point
    float length = 1600.0f;  // from the start to the finish volume
    int spawnCount = 1;      // spawn points, one behind the other in the player's lane
    int amountFails = 3;     // counted contacts tolerated
};

struct PassScene {
    DrivingScene scene;
    game::PerevallWinOrLose* run = nullptr;
    engine::TrafficSystem* traffic = nullptr;
    float finishZ = 0.0f;
};

// Where the player drives and the traffic runs, across the road.
inline constexpr float kPlayerLaneX = -3.0f;
inline constexpr float kUpLaneX = 1.5f;    // traffic going up, beside the player
inline constexpr float kDownLaneX = 5.5f;  // traffic coming down
inline constexpr float kBarrierX = 8.5f;

PassScene BuildPassScene(engine::World& w, const PassLayout& layout);

}  // namespace content
