#include "content/garage/garage_panels.h"

namespace content {

// The garage's nickname field: filled in as that part of the game is built.
void BuildNicknamePanel(engine::World&, GarageUi&) {}

}  // namespace content
