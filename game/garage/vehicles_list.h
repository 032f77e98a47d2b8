#pragma once
// The vehicle catalogue: car id -> resource path of the car object. A data asset kept in the
// resources at "VehiclesList", loaded on first use. The same path names the car for a plain
// load and for a networked instantiation.
#include <string>
#include <vector>

#include "engine/resources/resources.h"

namespace engine {
class World;
}

namespace game {

class VehiclesList : public engine::DataAsset {
public:
    VehiclesList() : engine::DataAsset("VehiclesList") {}
    static constexpr const char* kResourcePath = "VehiclesList";

    std::vector<std::string> vehiclesPaths;

    // The catalogue of this World: the kept one, or loaded from the resources when none is kept
    // (or the kept one no longer exists). Null, with a log line, when there is none.
    static VehiclesList* Instance(engine::World& world);
    static VehiclesList* Instance();  // of the current World

    int count() const { return static_cast<int>(vehiclesPaths.size()); }
    bool Contains(int carId) const { return carId >= 0 && carId < count(); }
    // The resource path of a car id; null for an id outside the catalogue.
    const std::string* PathOf(int carId) const {
        return Contains(carId) ? &vehiclesPaths[static_cast<size_t>(carId)] : nullptr;
    }
};

}  // namespace game
