// One frame of a World holding 1,000 objects with three behaviours each.
#include <benchmark/benchmark.h>

#include "engine/core/world.h"

namespace {

class Spinner : public engine::Component {
    ENGINE_COMPONENT(Spinner)
public:
    void Update() override { transform()->Rotate({0, 90.0f * world().deltaTime(), 0}); }
};

class Mover : public engine::Component {
    ENGINE_COMPONENT(Mover)
public:
    void FixedUpdate() override { transform()->Translate({0, 0, world().deltaTime()}); }
};

class Counter : public engine::Component {
    ENGINE_COMPONENT(Counter)
public:
    int n = 0;
    void LateUpdate() override { ++n; }
};

void BM_WorldFrame1000Objects(benchmark::State& state) {
    engine::World w;
    for (int i = 0; i < 1000; ++i) {
        auto* go = w.CreateObject("obj");
        go->AddComponent<Spinner>();
        go->AddComponent<Mover>();
        go->AddComponent<Counter>();
    }
    w.Step();
    for (auto _ : state) w.Step();
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_WorldFrame1000Objects);

}  // namespace

BENCHMARK_MAIN();
