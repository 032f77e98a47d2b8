// The car-state record as it arrives from a peer: the items of one stream record (in the wire
// encoding) read by a remote copy of a car, which then runs a few physics steps.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "engine/vehicle/car_controller.h"
#include "game/sync/car_state_sync.h"
#include "net/bridge/network_view.h"
#include "net/wire.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    net::Reader reader(std::span<const std::uint8_t>(data, size));
    net::Args items;
    reader(items);
    if (!reader.ok()) return 0;

    engine::World world;
    engine::World::Scope scope(world);
    engine::GameObject* car = world.CreateObject("Car");
    auto* rb = car->AddComponent<engine::Rigidbody>();
    rb->useGravity = false;
    auto* controller = car->AddComponent<engine::CarController>();
    controller->rigid = engine::Ref<engine::Rigidbody>(rb);
    auto* sync = car->AddComponent<game::CarStateSync>();
    sync->carController = engine::Ref<engine::CarController>(controller);
    sync->rb = engine::Ref<engine::Rigidbody>(rb);
    sync->synchronizeVelocity = (size & 1) != 0;
    sync->synchronizeAngularVelocity = (size & 2) != 0;
    world.Step();
    net::Stream stream(items);
    sync->OnSerializeView(stream, net::MessageInfo{2, 1.0, 2001});
    for (int i = 0; i < 3; ++i)
        world.Step();
    return 0;
}
