/*
 * Ties a button's visibility to the active car for as long as this component is enabled.
 */
#include "game/interactions/door_button.h"

#include "engine/core/world.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_registry.h"

namespace game {

void DoorButtonShow::OnEnable() {
    auto& registry = engine::VehicleRegistry::Of(world());
    listener_ =
        registry.onActiveChanged.AddListener([this](engine::CarController* c) { Follow(c); });
    // The listener hears only of later changes, so the car that is already active is applied once
    // here.
    Follow(registry.activePlayerVehicle());
}

void DoorButtonShow::OnDisable() {
    engine::VehicleRegistry::Of(world()).onActiveChanged.RemoveListener(listener_);
    listener_ = 0;
}

void DoorButtonShow::Follow(engine::CarController* car) {
    // Without an active car the button is hidden.
    if (engine::GameObject* b = button.get()) b->SetActive(car && car->hasDoors);
}

}  // namespace game
