#include "content/driving/driving_scene.h"

#include "game/interactions/door_button.h"
#include "game/interactions/interactions_manager.h"

namespace content {

// The HUD's door button opens and closes the driver's door (part 0) of the player's car. It is
// offered only while the player's car has doors.
void AddDrivingDoors(engine::World&, DrivingScene& scene) {
    if (!scene.doorButton) return;
    auto* helper = scene.canvas->AddComponent<game::InteractionHelper>();
    scene.doorButton->onClick.AddPersistentBound(
        helper, &game::InteractionHelper::InteractActiveVehicle, 0);
    auto* show = scene.canvas->AddComponent<game::DoorButtonShow>();
    show->button = scene.doorButton->gameObject();
}

}  // namespace content
