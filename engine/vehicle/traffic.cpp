/*
 * Keeps a set of cars driving along a waypoint path around the player. TrafficSystem measures the
 * path once in Start, spawns cars at distances from the path point nearest the player, and in
 * Update trims, refills or relocates them. Each TrafficCar stores only its distance along the path
 * and its speed, advances them in FixedUpdate, and asks the system's Evaluate for its position and
 * heading. Path distances are in world units, speeds in km/h.
 */
#include "engine/vehicle/traffic.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_scene.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_registry.h"
#include "engine/vehicle/vehicle_settings.h"

namespace engine {

namespace {
constexpr float kKmhToMs = 1.0f / 3.6f;
}

// ------------------------------------------------------------------------------ TrafficCar

void TrafficCar::Place(TrafficSystem* system, float along, float speedKmh) {
    // The distance is stored as given, even if negative or past the end; Evaluate wraps or clamps
    // it on each read.
    system_ = system;
    along_ = along;
    speed_ = std::max(0.0f, speedKmh);
    Vector3 p, d;
    system->Evaluate(along_, p, d);
    transform()->set_position(p);
    // A zero direction has no heading, so the car keeps its rotation.
    if (d.sqrMagnitude() > 0.0f) transform()->set_rotation(Quaternion::LookRotation(d));
}

void TrafficCar::FixedUpdate() {
    TrafficSystem* sys = system_.get();
    if (!sys || !(sys->pathLength() > 0.0f)) return;
    float dt = world().deltaTime();
    // Slow down for what is ahead; stop short of it.
    Vector3 fwd = transform()->forward();
    // The ray starts 0.1 beyond the front of the car, half its length from the centre, and 0.7 up
    // so that it clears the road surface.
    Vector3 from = transform()->position() + Vector3::up() * 0.7f + fwd * (length * 0.5f + 0.1f);
    RaycastHit hit;
    float want = cruiseSpeed;
    Rigidbody* own = GetComponent<Rigidbody>();
    bool blocked = PhysicsScene::Of(world()).Raycast(
        from, fwd, lookAhead, Physics::DefaultRaycastLayers, false, &hit, own);
    if (blocked) {
        float room = hit.distance - stopGap;
        // With lookAhead 20, stopGap 4 and cruise speed 50, a hit at 12 leaves room 8 of 16, so
        // the car aims for 25 km/h. A hit is never beyond lookAhead, so a stopGap as large as
        // lookAhead gives no room and the division is not reached.
        want = room <= 0.0f ? 0.0f : cruiseSpeed * Mathf::Clamp01(room / (lookAhead - stopGap));
    }
    // Acceleration is in metres per second squared but speed_ is in km/h: 2 over 0.02 s is 0.04
    // m/s, or 0.144 km/h.
    float step = acceleration * dt / kKmhToMs;
    // Braking for an obstacle is three times as strong as speeding up; slowing to a lowered
    // cruiseSpeed uses the plain rate.
    speed_ = Mathf::MoveTowards(speed_, want, blocked && want < speed_ ? step * 3.0f : step);
    along_ += speed_ * kKmhToMs * dt;
    // Wrapping keeps the number small, so float precision does not fade over many laps.
    if (sys->loop && sys->pathLength() > 0.0f) along_ = Mathf::Repeat(along_, sys->pathLength());
    Vector3 p, d;
    sys->Evaluate(along_, p, d);
    if (own) {
        own->MovePosition(p);
        if (d.sqrMagnitude() > 0.0f) own->MoveRotation(Quaternion::LookRotation(d));
    } else {
        transform()->set_position(p);
        if (d.sqrMagnitude() > 0.0f) transform()->set_rotation(Quaternion::LookRotation(d));
    }
}

// ------------------------------------------------------------------------------ TrafficSystem

void TrafficSystem::BuildPath() {
    // cumulative_[i] is the path distance from the start to points_[i]. A looped square with side
    // 10 gets its first corner appended, giving 0, 10, 20, 30, 40 and a total of 40. Waypoints
    // that move later have no effect until this runs again.
    points_.clear();
    cumulative_.clear();
    total_ = 0.0f;
    for (auto& w : waypoints)
        if (Transform* t = w.get()) points_.push_back(t->position());
    if (points_.size() < 2) return;
    if (loop) points_.push_back(points_.front());
    cumulative_.push_back(0.0f);
    for (size_t i = 1; i < points_.size(); ++i) {
        total_ += Vector3::Distance(points_[i - 1], points_[i]);
        cumulative_.push_back(total_);
    }
}

void TrafficSystem::Evaluate(float along, Vector3& position, Vector3& direction) const {
    position = {};
    direction = Vector3::forward();
    if (points_.size() < 2 || !(total_ > 0.0f)) {
        if (!points_.empty()) position = points_[0];
        return;
    }
    float s = loop ? Mathf::Repeat(along, total_) : Mathf::Clamp(along, 0.0f, total_);
    // Finds the first entry greater than s, so s lies on the segment ending there. On the square
    // above, s = 25 finds 30 at index 3, and f = 0.5 between points 2 and 3.
    auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), s);
    size_t i = static_cast<size_t>(std::max<long>(1, it - cumulative_.begin()));
    // At the very end of an open path no entry is greater, so the last segment is used.
    if (i >= points_.size()) i = points_.size() - 1;
    float seg = cumulative_[i] - cumulative_[i - 1];
    float f = seg > 0.0f ? (s - cumulative_[i - 1]) / seg : 0.0f;
    position = Vector3::LerpUnclamped(points_[i - 1], points_[i], f);
    direction = (points_[i] - points_[i - 1]).normalized();
}

float TrafficSystem::Nearest(Vector3 p) const {
    float best = Mathf::Infinity, at = 0.0f;
    for (size_t i = 1; i < points_.size(); ++i) {
        Vector3 a = points_[i - 1], b = points_[i];
        Vector3 ab = b - a;
        float len2 = ab.sqrMagnitude();
        // Projects p onto the segment and clamps to its ends: from (0,0,0) to (10,0,0), the point
        // (4,0,3) gives f = 0.4 and distance 4. Repeated waypoints have no length and count as a
        // single point.
        float f = len2 > 0.0f ? Mathf::Clamp01(Vector3::Dot(p - a, ab) / len2) : 0.0f;
        float d = (a + ab * f - p).sqrMagnitude();
        if (d < best) {
            best = d;
            at = cumulative_[i - 1] + std::sqrt(len2) * f;
        }
    }
    return at;
}

int TrafficSystem::liveCarCount() const {
    int n = 0;
    // A destroyed car leaves an empty reference in its slot, so cars_.size() can be larger than
    // this count.
    for (auto& c : cars_)
        n += c ? 1 : 0;
    return n;
}

int TrafficSystem::TargetCount() {
    int n = vehicleCount;
    if (n < 0 || n > kMaxVehicles) {
        // Update asks for the count every frame, so the warning is given only once.
        if (!warnedCount_)
            world().log().Warning("Traffic vehicle count " + std::to_string(n) +
                                  " is out of range; using " +
                                  std::to_string(std::clamp(n, 0, kMaxVehicles)));
        warnedCount_ = true;
        n = std::clamp(n, 0, kMaxVehicles);
    }
    return n;
}

void TrafficSystem::Start() {
    // Must come first: the length check below and the spawn positions both depend on the path.
    BuildPath();
    CarController* player = VehicleRegistry::Of(world()).activePlayerVehicle();
    const auto& allowed = VehicleSettings::Of(world()).trafficAllowed;
    // An unset trafficAllowed counts as permission. On this return running_ stays false, so Update
    // does nothing.
    if (!player || (allowed && !allowed())) return;
    if (!(total_ > 0.0f)) {
        world().log().Warning("Traffic on '" + gameObject()->name() +
                              "' has no path of two or more waypoints; no traffic");
        return;
    }
    running_ = true;
    int n = TargetCount();
    for (int i = 0; i < n; ++i)
        Spawn(i);
}

float TrafficSystem::SpawnDistanceFor(int index) const {
    // Spread over the band ahead and behind the player, alternately.
    float lo = std::max(0.0f, minSpawnDistance);
    // The band is at least 1 unit deep, so the step stays positive even if both distances are
    // equal.
    float hi = std::max(lo + 1.0f, spawnDistance);
    int slot = index / 2;
    float step = (hi - lo) / static_cast<float>(std::max(1, (vehicleCount + 1) / 2));
    float d = lo + step * static_cast<float>(slot) + step * 0.5f;
    // With a band of 50 to 150 and 10 vehicles the step is 20, so indices 0 to 3 give 60, -60, 80
    // and -80.
    return index % 2 == 0 ? d : -d;
}

GameObject* TrafficSystem::MakeCar(int index) {
    std::vector<GameObject*> pool;
    for (auto& p : vehiclePool)
        if (GameObject* g = p.get()) pool.push_back(g);
    GameObject* car = nullptr;
    if (!pool.empty()) {
        car = world().Instantiate(pool[static_cast<size_t>(index) % pool.size()]);
    } else {
        car = world().CreateObject("TrafficCar");
        auto* box = car->AddComponent<BoxCollider>();
        box->size = {1.8f, 1.4f, 4.2f};
        // Half the height, so the box stands on the path instead of sinking into it.
        box->center = {0.0f, 0.7f, 0.0f};
    }
    if (!car) return nullptr;
    Rigidbody* rb = car->GetComponent<Rigidbody>();
    if (!rb) rb = car->AddComponent<Rigidbody>();
    // The path alone moves the car; gravity and collisions must not push it off.
    rb->isKinematic = true;
    rb->useGravity = false;
    // A pool car that brings its own TrafficCar keeps its own cruise speed.
    if (!car->GetComponent<TrafficCar>())
        car->AddComponent<TrafficCar>()->cruiseSpeed = cruiseSpeed;
    return car;
}

void TrafficSystem::Spawn(int index) {
    CarController* player = VehicleRegistry::Of(world()).activePlayerVehicle();
    GameObject* go = MakeCar(index);
    if (!go) return;
    TrafficCar* car = go->GetComponent<TrafficCar>();
    float base = player ? Nearest(player->transform()->position()) : 0.0f;
    car->Place(this, base + SpawnDistanceFor(index), car->cruiseSpeed);
    // Reuses the slot of a lost car, so the other cars keep their indices and with them their
    // spawn distances.
    if (static_cast<size_t>(index) < cars_.size())
        cars_[static_cast<size_t>(index)] = car;
    else
        cars_.emplace_back(car);
}

void TrafficSystem::Update() {
    if (!running_) return;
    CarController* player = VehicleRegistry::Of(world()).activePlayerVehicle();
    int n = TargetCount();
    // Fewer wanted: the last ones go.
    while (static_cast<int>(cars_.size()) > n) {
        if (TrafficCar* c = cars_.back().get()) world().Destroy(c->gameObject());
        cars_.pop_back();
    }
    for (int i = 0; i < n; ++i) {
        TrafficCar* c =
            static_cast<size_t>(i) < cars_.size() ? cars_[static_cast<size_t>(i)].get() : nullptr;
        if (!c) {
            Spawn(i);
            continue;
        }
        // Measured in a straight line, not along the path. The car is reused at its usual spawn
        // distance and at full cruise speed.
        if (player && Vector3::Distance(c->transform()->position(),
                                        player->transform()->position()) > removeDistance) {
            float base = Nearest(player->transform()->position());
            c->Place(this, base + SpawnDistanceFor(i), c->cruiseSpeed);
        }
    }
}

void TrafficSystem::OnDisable() {
    // Stops refilling and relocating; cars already placed are not destroyed here.
    running_ = false;
}

}  // namespace engine
