#pragma once
// A small streamed car for the car-state tests: a rigid body without gravity or drag (so that
// its motion is exactly what a test gives it), the driving package's controller without
// wheels, a network view and CarStateSync, as a prefab registered in the resources.
#include <string>

#include "engine/core/world.h"
#include "engine/resources/resources.h"
#include "engine/vehicle/car_controller.h"
#include "game/sync/car_state_sync.h"
#include "net/bridge/network_view.h"

namespace game::testing {

inline constexpr const char* kSyncCarPath = "Cars/SyncTestCar";

struct SyncCarOptions {
    bool synchronizeVelocity = true;
    bool synchronizeAngularVelocity = true;
    net::OwnershipOption ownership = net::OwnershipOption::Fixed;
};

inline engine::GameObject* BuildSyncCarPrefab(engine::World& world, const SyncCarOptions& o = {}) {
    engine::GameObject* car = world.CreateAsset("SyncTestCar");
    auto* rb = car->AddComponent<engine::Rigidbody>();
    rb->mass = 1200.0f;
    rb->useGravity = false;
    rb->drag = 0.0f;
    rb->angularDrag = 0.0f;
    auto* view = car->AddComponent<net::NetworkView>();
    view->Synchronization = net::ViewSynchronization::Unreliable;
    view->OwnershipTransfer = o.ownership;
    auto* sync = car->AddComponent<CarStateSync>();
    auto* controller = car->AddComponent<engine::CarController>();
    controller->rigid = engine::Ref<engine::Rigidbody>(rb);
    controller->airDrag = 0.0f;
    controller->downForce = 0.0f;
    sync->carController = engine::Ref<engine::CarController>(controller);
    sync->rb = engine::Ref<engine::Rigidbody>(rb);
    sync->synchronizeVelocity = o.synchronizeVelocity;
    sync->synchronizeAngularVelocity = o.synchronizeAngularVelocity;
    view->ObservedComponents.push_back(engine::Ref<engine::Component>(sync));
    engine::Resources::Of(world).Register(kSyncCarPath, car);
    return car;
}

}  // namespace game::testing
