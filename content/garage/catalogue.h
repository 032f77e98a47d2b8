#pragma once
// The game's cars: the vehicle catalogue, the car models it names and the wheel catalogue,
// registered in a World's resources, and the showroom's data (order, prices, names).
#include <string>
#include <vector>

#include "content/cars/car_model.h"
#include "engine/core/world.h"

namespace content {

struct CatalogueCar {
    std::string displayName;  // shown in the showroom
    int price = 0;
    CarModelSpec model;  // model.name "CarN", registered at "Cars/CarN"
};

// The cars by car id. Car 0 is the one a new player owns.
const std::vector<CatalogueCar>& Cars();
// The showroom order: the car id at each position.
std::vector<int> ShowroomOrder();
// Resource path of each car id, in car-id order.
std::vector<std::string> CarPaths();

// Registers the wheel catalogue, every car model and the vehicle catalogue ("VehiclesList")
// in the World's resources. Every scene that shows or spawns a car calls it; it builds them
// only once per World.
void RegisterCatalogue(engine::World& world);

}  // namespace content
