#include "content/driving/driving_scene.h"

namespace content {

// A driving scene's door button: filled in as that part of the game is built.
void AddDrivingDoors(engine::World&, DrivingScene&) {}

}  // namespace content
