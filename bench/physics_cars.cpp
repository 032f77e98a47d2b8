// One fixed step of a World with 8 cars driving and 200 static colliders: the cars' controllers
// and wheels, the Bullet step, the contact and trigger bookkeeping. Each iteration is one frame
// of exactly one fixed step (frame time = fixed step), so the figure is the cost of a step.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_process_main.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_scene.h"
#include "engine/vehicle/car_factory.h"

namespace {

// Holds a car at about 40 km/h on a circle, as a driver would.
class Cruise : public engine::Component {
    ENGINE_COMPONENT(Cruise)
public:
    void FixedUpdate() override {
        auto* car = GetComponent<engine::CarController>();
        car->externalController = true;
        car->throttleInput = car->speed < 40.0f ? 0.6f : 0.0f;
        car->steerInput = 0.5f;
    }
};

void BM_PhysicsStep8Cars200Colliders(benchmark::State& state) {
    engine::World w;
    engine::GameObject* ground = w.CreateObject("ground");
    ground->transform()->set_position({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->size = {4000, 1, 4000};
    // 199 more static colliders: boxes, spheres and capsules in rows beside the track, a few
    // of them triggers.
    for (int i = 0; i < 199; ++i) {
        engine::GameObject* go = w.CreateObject("prop");
        float x = -300.0f + 3.0f * static_cast<float>(i % 100) * 2.0f;
        float z = i < 100 ? -40.0f : 40.0f;
        go->transform()->set_position({x, 1.0f, z});
        switch (i % 3) {
            case 0:
                go->AddComponent<engine::BoxCollider>()->size = {2, 2, 2};
                break;
            case 1:
                go->AddComponent<engine::SphereCollider>()->radius = 1.0f;
                break;
            default:
                go->AddComponent<engine::CapsuleCollider>()->isTrigger = i % 9 == 2;
                break;
        }
    }
    // Eight cars, each going round its own circle between the rows.
    std::vector<engine::CarController*> cars;
    for (int i = 0; i < 8; ++i) {
        cars.push_back(
            engine::BuildCar(w, "car", {-280.0f + 70.0f * static_cast<float>(i), 0.2f, 0}));
        cars.back()->gameObject()->AddComponent<Cruise>();
    }
    for (int i = 0; i < 100; ++i)
        w.Step(0.02f);
    for (auto _ : state)
        w.Step(0.02f);
    // The cars must still be driving on their wheels at the end, or the figure means nothing.
    double speed = 0, grounded = 0;
    for (auto* c : cars) {
        speed += c->speed / 8.0;
        grounded += c->isGrounded() ? 1 : 0;
    }
    state.counters["kmh"] = speed;
    state.counters["grounded"] = grounded;
    state.counters["bodies"] = engine::PhysicsScene::Of(w).bodyCount();
    state.counters["colliders"] = engine::PhysicsScene::Of(w).colliderCount();
}
BENCHMARK(BM_PhysicsStep8Cars200Colliders)->Unit(benchmark::kMicrosecond);

}  // namespace

TUNEDRIVE_GAME_BENCHMARK_MAIN();
