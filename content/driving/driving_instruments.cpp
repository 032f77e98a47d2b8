#include "content/driving/driving_scene.h"

namespace content {

// A driving scene's dials and HUD widgets: filled in as that part of the game is built.
void AddDrivingInstruments(engine::World&, DrivingScene&) {}

}  // namespace content
