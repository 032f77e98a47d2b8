/*
 * Presses the camera and photo buttons in the player's World and prints the camera after each
 * press.
 */
#include "app/common/session_parts/parts.h"

namespace app::session_parts {

// In the room: cameras and photo mode.
std::string RoomCameras() {
    // The seat slider is moved between the second and third camera presses, while the cockpit is
    // the current view; the third press then leaves it.
    return R"(
# ---- cameras ----------------------------------------------------------------------------------
# The camera button goes through the chase camera, the orbit camera and the cockpit.
world player
show-camera
tap Canvas/HUD/Cameras
show-camera
tap Canvas/HUD/Cameras
show-camera
# In the cockpit the seat button moves the camera; the preset is kept for this car.
tap Canvas/HUD/Settings
slide Canvas/FpsSettings/Height 0.12
tap Canvas/FpsSettings/Close
show-cockpit
tap Canvas/HUD/Cameras
show-camera
# Photo mode hides the HUD; the second press brings it back with the first camera.
tap Canvas/HUD/Photo
show-camera
tap Canvas/HUD/Photo
show-camera
)";
}

}  // namespace app::session_parts
