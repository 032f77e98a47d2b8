#pragma once
// The spawner of a driving scene or of the tuning scene: creates the car stored under "CarID"
// from the vehicle catalogue, gives its tuning component the car id and makes it the active
// player car.
//
// A loader has a kind: an online-only loader acts only while the service's offline mode is
// off, an offline loader only while it is on. Outside any room it makes a plain instance at its
// own pose; inside a room (the offline room included) a networked instance at spawn point
// (actor number - 1) modulo the number of spawn points, unless the player has rejoined the
// room and still has a car there. Either way a loader spawns at most one car per scene.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "net/callbacks.h"

namespace engine {
class World;
}

namespace game {

class VehicleLoader final : public engine::Component, public net::IMatchmakingCallbacks {
    ENGINE_COMPONENT(VehicleLoader)
public:
    VehicleLoader() = default;
    // A copy takes the editor values; it has spawned nothing.
    VehicleLoader(const VehicleLoader& o)
        : engine::Component(o), onlineOnly(o.onlineOnly), spawnPoints(o.spawnPoints) {}

    // --- editor values -------------------------------------------------------------------
    bool onlineOnly = false;  // true: online-only loader; false: offline loader
    std::vector<engine::Ref<engine::Transform>> spawnPoints;

    // --- state ---------------------------------------------------------------------------
    bool spawned = false;  // this loader has made its car (plain or networked)

    // The loader that made the last networked spawn; none once that loader is gone.
    static VehicleLoader* Instance(engine::World& world);
    static VehicleLoader* Instance();  // of the current World

    // Spawn point of an actor: (actor number - 1) modulo the number of points, never negative;
    // 0 without points.
    static int SpawnIndex(int actorNumber, int pointCount);

    // Whether this loader acts under the service's current offline mode.
    bool Acts() const;
    // The networked spawn at the local player's spawn point.
    void Spawn();
    // Puts the active player car back on the local player's spawn point (online retry). Does
    // nothing without an active car or without its car-state component.
    void RespawnOnOnline();
    // The car this loader made, while it exists.
    engine::GameObject* spawnedCar() const { return car_.get(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnJoinedRoom() override;

private:
    void SpawnPlain();
    // The spawn point of the local player: its transform, or the loader's own when the list
    // has none that still exists.
    engine::Transform* SpawnPointOfLocalPlayer() const;
    // Gives the new car its id and makes it the active player car.
    void Adopt(engine::GameObject* car, int carId);

    engine::Ref<engine::GameObject> car_;
    bool registered_ = false;
};

}  // namespace game
