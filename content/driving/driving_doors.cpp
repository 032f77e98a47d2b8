#include "content/driving/driving_scene.h"

#include "game/interactions/interactions_manager.h"

namespace content {

// The HUD's door button opens and closes the driver's door (part 0) of the player's car. The
// camera manager shows it only for a car with doors, and not in the cockpit view.
void AddDrivingDoors(engine::World&, DrivingScene& scene) {
    if (!scene.doorButton) return;
    auto* helper = scene.canvas->AddComponent<game::InteractionHelper>();
    scene.doorButton->onClick.AddPersistentBound(
        helper, &game::InteractionHelper::InteractActiveVehicle, 0);
}

}  // namespace content
