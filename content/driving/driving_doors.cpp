#include "content/driving/driving_scene.h"

#include "content/garage/ui.h"
#include "game/interactions/interactions_manager.h"

namespace content {

// The HUD's door button opens and closes the driver's door (part 0) of the player's car. The
// camera manager shows it only for a car with doors, and not in the cockpit view. The door
// panel of the sliding menu has a button for each opening part, in the car model's order.
void AddDrivingDoors(engine::World& w, DrivingScene& scene) {
    if (!scene.doorButton) return;
    auto* helper = scene.canvas->AddComponent<game::InteractionHelper>();
    scene.doorButton->onClick.AddPersistentBound(
        helper, &game::InteractionHelper::InteractActiveVehicle, 0);
    if (!scene.doorPanel) return;
    const char* parts[] = {"FrontLeft", "FrontRight", "Hood", "Trunk"};
    for (int i = 0; i < 4; ++i)
        ui::AddButton(w, scene.doorPanel, parts[i], parts[i])
            ->onClick.AddPersistentBound(helper, &game::InteractionHelper::InteractActiveVehicle,
                                         i);
}

}  // namespace content
