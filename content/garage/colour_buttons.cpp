#include "content/garage/garage_panels.h"

namespace content {

// The garage's older colour buttons and snap lists: filled in as that part of the game is built.
void BuildGarageColourButtons(engine::World&, GarageUi&) {}

}  // namespace content
