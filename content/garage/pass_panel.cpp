#include "content/garage/garage_panels.h"

namespace content {

// The garage's mountain-pass launcher: filled in as that part of the game is built.
void BuildPassLauncherPanel(engine::World&, GarageUi&) {}

}  // namespace content
