#include "content/driving/driving_scene.h"

namespace content {

// A driving scene's scenery: filled in as that part of the game is built.
void AddDrivingScenery(engine::World&, DrivingScene&) {}

}  // namespace content
