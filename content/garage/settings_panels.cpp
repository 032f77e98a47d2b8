#include "content/garage/garage_panels.h"

namespace content {

// The garage's settings screens: filled in as that part of the game is built.
void BuildSettingsPanels(engine::World&, GarageUi&) {}

}  // namespace content
