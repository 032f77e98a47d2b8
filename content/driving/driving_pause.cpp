#include "content/driving/driving_scene.h"

namespace content {

// A driving scene's pause menu: filled in as that part of the game is built.
void AddDrivingPause(engine::World&, DrivingScene&) {}

}  // namespace content
