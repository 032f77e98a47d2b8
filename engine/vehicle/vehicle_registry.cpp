/*
 * Keeps one registry per World and sends the static helpers' calls through the current one, doing
 * nothing without a World.
 */
#include "engine/vehicle/vehicle_registry.h"

#include "engine/core/world.h"
#include "engine/vehicle/car_controller.h"

namespace engine {

VehicleRegistry& VehicleRegistry::Of(World& world) {
    return world.Get<VehicleRegistry>();
}

void VehicleRegistry::SetActivePlayerVehicle(CarController* car) {
    if (car && !car->alive()) car = nullptr;
    if (active_.get() == car) return;
    // Stored before the event is raised, so a listener that asks the registry sees the new car.
    active_ = car;
    onActiveChanged.Invoke(car);
}

CarController* VehicleRegistry::ActivePlayerVehicle() {
    World* w = World::Current();
    return w ? Of(*w).activePlayerVehicle() : nullptr;
}

void VehicleRegistry::SetActive(CarController* car) {
    World* w = World::Current();
    if (w) Of(*w).SetActivePlayerVehicle(car);
}

}  // namespace engine
