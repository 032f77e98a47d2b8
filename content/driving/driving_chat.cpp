#include "content/driving/driving_scene.h"

namespace content {

// A driving scene's chat panel: filled in as that part of the game is built.
void AddDrivingChat(engine::World&, DrivingScene&) {}

}  // namespace content
