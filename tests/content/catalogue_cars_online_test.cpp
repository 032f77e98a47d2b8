/*
 * Spawns a catalogue car in a host world and looks at it from a guest world in the same local
 * session. Both worlds connect, the host creates the room, the guest joins, and only then is the
 * car made. The checks at the end compare the vehicle registries and sync components of the two
 * worlds.
 */
#include <gtest/gtest.h>

#include "content/garage/catalogue.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_registry.h"
#include "game/sync/car_state_sync.h"
#include "net/bridge/local_session.h"

namespace {

net::RoomOptions Room() {
    net::RoomOptions o;
    o.maxPlayers = 8;
    o.playerTtl = 3000;
    o.publishUserId = true;
    return o;
}

// The catalogue's cars, spawned over the network: each player's own car becomes that player's
// active car, a copy of somebody else's never does, and every car streams its state.
TEST(CatalogueCarsOnline, OnlyTheOwnersCopyBecomesTheActiveCar) {
    net::LocalSession s;
    engine::World& host = s.AddWorld();
    engine::World& guest = s.AddWorld();
    for (auto* w : {&host, &guest}) {
        // The guest registers the catalogue too, since its copy is made from the same resource
        // path.
        content::RegisterCatalogue(*w);
        auto& c = net::Network::Of(*w).client();
        c.SetAuthUserId(w == &host ? "host" : "guest");
        ASSERT_TRUE(c.ConnectUsingSettings());
    }
    ASSERT_TRUE(s.StepUntil([&] {
        return net::Network::Of(host).IsConnectedAndReady() &&
               net::Network::Of(guest).IsConnectedAndReady();
    }));
    ASSERT_TRUE(net::Network::Of(host).client().CreateRoom("R", Room()));
    // The host must be inside before the guest joins, so that room R exists.
    ASSERT_TRUE(s.StepUntil([&] { return net::Network::Of(host).InRoom(); }));
    ASSERT_TRUE(net::Network::Of(guest).client().JoinRoom("R"));
    ASSERT_TRUE(s.StepUntil([&] { return net::Network::Of(guest).InRoom(); }));

    const std::string path = content::CarPaths().front();
    engine::GameObject* mine = nullptr;
    {
        // The braces end the host's scope before the session steps both worlds again.
        engine::World::Scope scope(host);
        mine =
            net::Network::Of(host).Instantiate(path, {0, 0.5f, 0}, engine::Quaternion::identity());
    }
    ASSERT_NE(mine, nullptr);
    ASSERT_TRUE(
        s.StepUntil([&] { return guest.FindObjectOfType<engine::CarController>() != nullptr; }));
    // Without this extra time, the null check on the guest could pass merely because its copy had
    // only just appeared.
    s.StepSeconds(0.2f);

    EXPECT_EQ(engine::VehicleRegistry::Of(host).activePlayerVehicle(),
              mine->GetComponent<engine::CarController>());
    EXPECT_EQ(engine::VehicleRegistry::Of(guest).activePlayerVehicle(), nullptr);
    EXPECT_NE(mine->GetComponent<game::CarStateSync>(), nullptr);
    EXPECT_NE(guest.FindObjectOfType<game::CarStateSync>(), nullptr);
}

}  // namespace
