/*
 * Puts the stored car into a scene, at most once for each loader. Awake handles a scene that
 * starts offline or already inside a room, and OnJoinedRoom handles a room entered later.
 * Whichever spawns first sets `spawned`, which stops the other. Both spawns turn the stored id
 * into a catalogue path, create the car from it and finish in Adopt. The callback arrives only
 * while the component is enabled, because OnEnable and OnDisable register and remove it.
 */
#include "game/garage/vehicle_loader.h"

#include <string>

#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_registry.h"
#include "game/cars/t_rings.h"
#include "game/garage/garage_keys.h"
#include "game/garage/vehicles_list.h"
#include "game/online/connection_manager.h"
#include "game/sync/car_state_sync.h"
#include "net/bridge/network.h"

namespace game {

namespace {

struct VehicleLoaderStatics {
    engine::Ref<VehicleLoader> instance;
};

// The catalogue path of a stored car id; null, with a log line, when the catalogue has no
// such car (a damaged or outdated "CarID").
const std::string* CarPath(engine::World& w, int carId) {
    VehiclesList* list = VehiclesList::Instance(w);
    if (!list) return nullptr;
    const std::string* path = list->PathOf(carId);
    if (!path)
        w.log().Error("VehicleLoader: stored car id " + std::to_string(carId) +
                      " is not in the vehicle catalogue; no car spawned");
    return path;
}

}  // namespace

VehicleLoader* VehicleLoader::Instance(engine::World& world) {
    return world.Get<VehicleLoaderStatics>().instance.get();
}

VehicleLoader* VehicleLoader::Instance() {
    return Instance(engine::World::Require());
}

// The sum is done in long long because actorNumber - 1 would overflow an int at its lowest value.
// With 4 points, actor 6 gives 5 % 4 = 1. Actor 0 gives -1 % 4 = -1 in C++, which the last line
// lifts to 3.
int VehicleLoader::SpawnIndex(int actorNumber, int pointCount) {
    if (pointCount <= 0) return 0;
    long long i = (static_cast<long long>(actorNumber) - 1) % pointCount;
    return static_cast<int>(i < 0 ? i + pointCount : i);
}

// The loader acts when the two flags differ: offline mode on with an offline loader, or offline
// mode off with an online-only one.
bool VehicleLoader::Acts() const {
    return net::Network::Of(world()).OfflineMode() != onlineOnly;
}

void VehicleLoader::Awake() {
    if (!Acts()) return;
    // An empty list becomes the loader's own transform, so the networked spawn has one point to
    // choose and SpawnIndex gives 0 for every actor.
    if (spawnPoints.empty()) spawnPoints = {engine::Ref<engine::Transform>(transform())};
    net::Network& network = net::Network::Of(world());
    // Online but not yet in a room, neither branch below spawns, and the car waits for
    // OnJoinedRoom.
    if (!network.InRoom() && network.OfflineMode()) {
        SpawnPlain();
        return;
    }
    if (!spawned && !ConnectionManager::IsRejoined(world()) && network.InRoom()) Spawn();
}

void VehicleLoader::OnEnable() {
    // The flag pairs each add with one remove, so a repeated enable does not register the loader
    // twice.
    if (registered_) return;
    net::Network::Of(world()).AddCallbackTarget(this);
    registered_ = true;
}

void VehicleLoader::OnDisable() {
    if (!registered_) return;
    net::Network::Of(world()).RemoveCallbackTarget(this);
    registered_ = false;
}

void VehicleLoader::OnJoinedRoom() {
    engine::World::Scope scope(world());
    if (Acts() && !spawned && !ConnectionManager::IsRejoined(world())) Spawn();
}

void VehicleLoader::SpawnPlain() {
    // Guarded like the networked spawn, so that a joined-room event later in the same scene
    // cannot add a second car.
    if (spawned) return;
    // Set before the lookups, so a missing path or prefab still uses up this loader's one spawn
    // and car_ stays empty.
    spawned = true;
    engine::World& w = world();
    int carId = w.prefs().GetInt(keys::kCarID, 0);
    w.log().Warning("SPAWNED CAR OFFLINE");
    const std::string* path = CarPath(w, carId);
    if (!path) return;
    engine::GameObject* prefab = engine::Resources::Of(w).LoadPrefab(*path);
    if (!prefab) return;  // the resources logged it
    Adopt(w.Instantiate(prefab, transform()->position(), transform()->rotation()), carId);
}

engine::Transform* VehicleLoader::SpawnPointOfLocalPlayer() const {
    // SpawnIndex gives 0 for an empty list, so the size still has to be tested before indexing. An
    // entry whose transform is gone takes the same fallback.
    int index = SpawnIndex(net::Network::Of(world()).LocalActorNumber(),
                           static_cast<int>(spawnPoints.size()));
    if (static_cast<size_t>(index) < spawnPoints.size() && spawnPoints[static_cast<size_t>(index)])
        return spawnPoints[static_cast<size_t>(index)].get();
    world().log().Warning("VehicleLoader: spawn point " + std::to_string(index) +
                          " is missing; using the loader's own pose");
    return transform();
}

void VehicleLoader::Spawn() {
    // The flag is set here but not tested. Awake and OnJoinedRoom test it before calling, and any
    // other caller must do the same to avoid a second car.
    spawned = true;
    engine::World& w = world();
    // Recorded before the car is made, so Instance finds this loader even when the catalogue has
    // no path for the stored id.
    w.Get<VehicleLoaderStatics>().instance = this;
    net::Network& network = net::Network::Of(w);
    engine::Transform* point = SpawnPointOfLocalPlayer();
    engine::Vector3 position = point->position();
    engine::Quaternion rotation = point->rotation();
    int carId = w.prefs().GetInt(keys::kCarID, 0);
    w.log().Warning("SPAWNED CAR ONLINE");
    w.log().Warning(std::string("Offline mode: ") + (network.OfflineMode() ? "True" : "False"));
    const std::string* path = CarPath(w, carId);
    if (!path) return;
    Adopt(network.Instantiate(*path, position, rotation, 0), carId);
}

// Shared end of both spawns. A failed instantiation arrives as null and leaves both car_ and the
// active player car unchanged.
void VehicleLoader::Adopt(engine::GameObject* car, int carId) {
    if (!car) return;
    car_ = car;
    // Before the car's tuning starts: its start step reads the stored tuning of this id.
    if (auto* tuning = car->GetComponent<T_Rings>()) tuning->carID = carId;
    if (auto* controller = car->GetComponent<engine::CarController>())
        engine::VehicleRegistry::Of(world()).SetActivePlayerVehicle(controller);
}

void VehicleLoader::RespawnOnOnline() {
    engine::World& w = world();
    // Takes the car from the registry rather than from car_, so the car that is active now is
    // moved, even if this loader did not make it.
    engine::CarController* car = engine::VehicleRegistry::Of(w).activePlayerVehicle();
    if (!car) return;
    auto* sync = car->GetComponent<CarStateSync>();
    if (!sync) return;
    engine::Transform* point = SpawnPointOfLocalPlayer();
    sync->Teleport(point->position(), point->rotation());
}

}  // namespace game
