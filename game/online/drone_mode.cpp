#include "game/online/drone_mode.h"

namespace game {

bool DroneModeOn(engine::World&) {
    // The driving scenes have no drone panel yet.
    return false;
}

}  // namespace game
