#pragma once
// The traffic package: a TrafficSystem keeps up to vehicleCount simple cars driving along its
// path (its waypoints, in order, closed into a loop unless `loop` is off) around the active
// player vehicle. It starts when the component starts, enabled, with an active player vehicle
// and the package's trafficAllowed hook saying yes; otherwise there is no traffic (a disabled
// component never starts). Cars appear on the path between minSpawnDistance and
// spawnDistance ahead of the player (or behind, alternately) and are moved back near the player
// once they are farther than removeDistance. A change of vehicleCount while running is applied
// on the next frame.
//
// A traffic car is a kinematic body moved along the path at its cruise speed; it slows for
// whatever is ahead of it (the player's car included) and stops behind it. Cars are copies of
// the vehicle pool's templates in turn, or plain boxes when the pool is empty.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"

namespace engine {

class TrafficSystem;
class Rigidbody;

class TrafficCar final : public Component {
    ENGINE_COMPONENT(TrafficCar)
public:
    float cruiseSpeed = 50.0f;  // km/h
    float acceleration = 3.0f;  // m/s^2, also used for braking
    float lookAhead = 25.0f;    // metres scanned ahead for something to slow down for
    float stopGap = 6.0f;       // metres kept to what is ahead when stopped
    float length = 4.2f;        // car length, for the scan's start

    TrafficCar() = default;

    float speed() const { return speed_; }  // km/h
    float distanceAlongPath() const { return along_; }
    // Puts the car at a distance along its system's path, at rest or at speed.
    void Place(TrafficSystem* system, float along, float speedKmh);

    void FixedUpdate() override;

private:
    Ref<TrafficSystem> system_;
    float along_ = 0.0f;
    float speed_ = 0.0f;
};

class TrafficSystem final : public Component {
    ENGINE_COMPONENT(TrafficSystem)
public:
    int vehicleCount = 10;
    std::vector<Ref<GameObject>> vehiclePool;  // templates of traffic cars (may be empty)
    std::vector<Ref<Transform>> waypoints;
    bool loop = true;
    float minSpawnDistance = 30.0f;
    float spawnDistance = 150.0f;
    float removeDistance = 250.0f;
    float cruiseSpeed = 50.0f;  // km/h, given to cars without their own TrafficCar settings
    // Traffic-light phases of the scene's junctions, kept for the lights.
    float greenLightTime = 20.0f;
    float yellowLightTime = 3.0f;

    static constexpr int kMaxVehicles = 200;

    TrafficSystem() = default;

    bool running() const { return running_; }
    const std::vector<Ref<TrafficCar>>& cars() const { return cars_; }
    int liveCarCount() const;

    // Path geometry.
    float pathLength() const { return total_; }
    // Position and travel direction at a distance along the path (wrapped on a loop).
    void Evaluate(float along, Vector3& position, Vector3& direction) const;
    // Distance along the path of the point of the path nearest to `p`.
    float Nearest(Vector3 p) const;

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void BuildPath();
    int TargetCount();
    void Spawn(int index);
    float SpawnDistanceFor(int index) const;
    GameObject* MakeCar(int index);

    std::vector<Vector3> points_;
    std::vector<float> cumulative_;
    float total_ = 0.0f;
    bool running_ = false;
    bool warnedCount_ = false;
    std::vector<Ref<TrafficCar>> cars_;
};

}  // namespace engine
