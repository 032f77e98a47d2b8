/*
 * Keeps the fixed table of cars and publishes it to a World's resources. Cars() builds the table
 * on first use, and the showroom order and the path list are both derived from it, so a car's
 * position in the table doubles as its id. RegisterCatalogue walks the same table to build the
 * models and then registers the path list.
 */
#include "content/garage/catalogue.h"

#include <memory>

#include "engine/resources/resources.h"
#include "game/cars/vehicle_hooks.h"
#include "game/cars/wheels_tunings.h"
#include "game/garage/vehicles_list.h"

namespace content {

namespace {

// The id alone yields the name and the path: 2 gives "Car2" and "Cars/Car2". Fields not set here
// keep the defaults of CarModelSpec, and an entry may change them afterwards, as the coupe does.
CarModelSpec Model(int carId, engine::Color body, engine::Color second, engine::Color interior,
                   float halfTrack, float frontAxle, float rearAxle) {
    CarModelSpec m;
    m.name = "Car" + std::to_string(carId);
    m.resourcePath = "Cars/" + m.name;
    m.carID = carId;
    m.bodyColor = body;
    m.secondBodyColor = second;
    m.interiorColor = interior;
    m.halfTrack = halfTrack;
    m.frontAxle = frontAxle;
    m.rearAxle = rearAxle;
    return m;
}

// An entry's place must equal the id given to Model, because the lists below use the index as the
// car id. Inserting a car before the end would shift the ids after it.
std::vector<CatalogueCar> MakeCars() {
    std::vector<CatalogueCar> cars;
    // A small hatchback everybody starts with.
    cars.push_back({"Hatchback", 0,
                    Model(0, {0.75f, 0.75f, 0.78f, 1}, {0.15f, 0.15f, 0.15f, 1},
                          {0.2f, 0.18f, 0.16f, 1}, 0.74f, 1.2f, -1.15f)});
    // A sedan that a first-run wallet can pay for.
    cars.push_back({"Sedan", 1500,
                    Model(1, {0.1f, 0.2f, 0.55f, 1}, {0.8f, 0.8f, 0.8f, 1}, {0.1f, 0.1f, 0.1f, 1},
                          0.78f, 1.35f, -1.3f)});
    // A wide coupe with a one-colour body and a bigger body kit.
    CarModelSpec coupe = Model(2, {0.7f, 0.05f, 0.05f, 1}, {0, 0, 0, 1}, {0.35f, 0.1f, 0.08f, 1},
                               0.82f, 1.3f, -1.25f);
    coupe.hasSecondBodyColor = false;
    coupe.rpmSoundSets = true;
    coupe.bodyKits = {{"Spoiler", 4}, {"Bumper", 3}, {"Skirts", 2}};
    // Its doors, hood and trunk are part of the shell: nothing on it opens.
    coupe.openingParts = false;
    cars.push_back({"Coupe", 12000, coupe});
    return cars;
}

struct CatalogueRegistered {
    bool done = false;
};

}  // namespace

const std::vector<CatalogueCar>& Cars() {
    static const std::vector<CatalogueCar> cars = MakeCars();
    return cars;
}

// Position and id coincide here: three cars give 0, 1, 2.
std::vector<int> ShowroomOrder() {
    std::vector<int> order;
    for (size_t i = 0; i < Cars().size(); ++i)
        order.push_back(static_cast<int>(i));
    return order;
}

std::vector<std::string> CarPaths() {
    std::vector<std::string> paths;
    for (const CatalogueCar& car : Cars())
        paths.push_back(car.model.resourcePath);
    return paths;
}

void RegisterCatalogue(engine::World& world) {
    auto& registered = world.Get<CatalogueRegistered>();
    if (registered.done) return;
    // Set before the building starts, so a call made again from within it returns at once.
    registered.done = true;
    game::InstallVehicleHooks(world);
    engine::Resources& resources = engine::Resources::Of(world);
    if (!resources.Exists(game::WheelsTunings::kResourcePath)) BuildWheelsTunings(world);
    for (const CatalogueCar& car : Cars())
        BuildCarModel(world, car.model);
    auto list = std::make_shared<game::VehiclesList>();
    list->vehiclesPaths = CarPaths();
    resources.Register(game::VehiclesList::kResourcePath, list);
}

}  // namespace content
