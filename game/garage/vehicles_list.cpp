/*
 * Keeps one vehicle catalogue for each World, so callers share the same asset. A failed load is
 * not remembered: the next request tries the resources again and logs another error if that fails
 * too.
 */
#include "game/garage/vehicles_list.h"

#include "engine/core/world.h"

namespace game {

namespace {
struct KeptVehiclesList {
    engine::Ref<VehiclesList> instance;
};
}  // namespace

VehiclesList* VehiclesList::Instance(engine::World& world) {
    auto& kept = world.Get<KeptVehiclesList>();
    if (!kept.instance) {
        kept.instance = engine::Resources::Of(world).Load<VehiclesList>(kResourcePath);
        if (!kept.instance)
            world.log().Error(std::string("No vehicle catalogue in the resources at '") +
                              kResourcePath + "'");
    }
    return kept.instance.get();
}

VehiclesList* VehiclesList::Instance() {
    return Instance(engine::World::Require());
}

}  // namespace game
