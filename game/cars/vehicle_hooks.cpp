/*
 * Fills two callbacks in the World's vehicle settings with answers taken from the network layer.
 */
#include "game/cars/vehicle_hooks.h"

#include "engine/vehicle/vehicle_settings.h"
#include "net/bridge/network.h"
#include "net/bridge/network_view.h"

namespace game {

void InstallVehicleHooks(engine::World& world) {
    auto& settings = engine::VehicleSettings::Of(world);
    settings.isLocalPlayerObject = [](const engine::GameObject& go) {
        const auto* view = go.GetComponent<net::NetworkView>();
        return !view || view->IsMine();
    };
    // The callback keeps this pointer, so it must not run after the World is gone.
    engine::World* w = &world;
    settings.trafficAllowed = [w] { return net::Network::Of(*w).OfflineMode(); };
}

}  // namespace game
