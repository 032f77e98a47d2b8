#include "content/driving/driving_scene.h"

namespace content {

// A driving scene's drone, chase cameras and touch look: filled in as that part of the game is
// built.
void AddDrivingDrone(engine::World&, DrivingScene&) {}

}  // namespace content
