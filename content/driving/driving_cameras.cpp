#include "content/driving/driving_scene.h"

namespace content {

// A driving scene's cameras: filled in as that part of the game is built.
void AddDrivingCameras(engine::World&, DrivingScene&) {}

}  // namespace content
