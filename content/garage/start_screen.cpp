#include "content/garage/garage_panels.h"

namespace content {

// The garage's start screen: filled in as that part of the game is built.
void BuildStartScreen(engine::World&, GarageUi&) {}

}  // namespace content
