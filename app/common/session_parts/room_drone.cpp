/*
 * Flies the drone from take-off to landing, printing the camera along the way.
 */
#include "app/common/session_parts/parts.h"

namespace app::session_parts {

// In the room: the drone and the chase cameras.
std::string RoomDrone() {
    // The stick is held at 1 for two seconds and must be put back to 0 to end the push.
    return R"(
# ---- the drone ----------------------------------------------------------------------------------
# The drone takes off two metres above the car and flies forward on its stick.
world player
tap Canvas/HUD/Drone
show-camera
stick Vertical 1
wait 2
stick Vertical 0
wait 0.5
show-camera
# It turns to look at the car, then lands back in the chase camera.
tap Canvas/DronePanel/LookCar
wait 0.2
show-camera
tap Canvas/HUD/Drone
show-camera
)";
}

}  // namespace app::session_parts
