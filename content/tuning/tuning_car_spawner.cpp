#include "content/tuning/tuning_car_spawner.h"

#include <string>

#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_registry.h"
#include "game/cars/t_rings.h"
#include "game/garage/vehicles_list.h"

namespace content {

void TuningCarSpawner::Awake() {
    if (car_) return;
    engine::World& w = world();
    const int carId = w.prefs().GetInt("CarID", 0);
    game::VehiclesList* list = game::VehiclesList::Instance(w);
    const std::string* path = list ? list->PathOf(carId) : nullptr;
    if (!path) {
        w.log().Error("TuningCarSpawner: stored car id " + std::to_string(carId) +
                      " is not in the vehicle catalogue; no car to tune");
        return;
    }
    engine::GameObject* prefab = engine::Resources::Of(w).LoadPrefab(*path);
    if (!prefab) return;  // the resources logged it
    engine::GameObject* go =
        w.Instantiate(prefab, transform()->position(), transform()->rotation());
    car_ = go;
    // The id first: the car's start step reads its stored tuning by it.
    if (auto* rings = go->GetComponent<game::T_Rings>()) rings->carID = carId;
    if (auto* controller = go->GetComponent<engine::CarController>()) {
        // The car stands on show; nobody drives it here.
        controller->runEngineAtAwake = false;
        controller->KillEngine();
        controller->SetCanControl(false);
        engine::VehicleRegistry::Of(w).SetActivePlayerVehicle(controller);
    }
}

}  // namespace content
