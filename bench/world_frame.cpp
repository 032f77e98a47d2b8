// A World's frame: 1,000 objects with three behaviours each (one per phase), and 3,000
// components whose classes override no per-frame call (the frame should not touch them).
#include <benchmark/benchmark.h>

#include "bench/game_process_main.h"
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

// Holds a value and reacts to nothing per frame, like most of a scene's components.
class Holder : public engine::Component {
    ENGINE_COMPONENT(Holder)
public:
    int value = 0;
    void Awake() override { value = 1; }
};

void BM_WorldFrame1000Objects(benchmark::State& state) {
    engine::World w;
    std::vector<Counter*> counters;
    for (int i = 0; i < 1000; ++i) {
        auto* go = w.CreateObject("obj");
        go->AddComponent<Spinner>();
        go->AddComponent<Mover>();
        counters.push_back(go->AddComponent<Counter>());
    }
    w.Step();
    const int before = counters.front()->n;
    for (auto _ : state)
        w.Step();
    // Every LateUpdate ran once a frame, or the figure means nothing.
    if (counters.back()->n - before != static_cast<int>(state.iterations()))
        state.SkipWithError("a component missed its calls");
    state.SetItemsProcessed(state.iterations() * 1000);
    state.SetLabel("goal <= 50 us");
}
BENCHMARK(BM_WorldFrame1000Objects)->Unit(benchmark::kMicrosecond);

void BM_WorldFrame3000Idle(benchmark::State& state) {
    engine::World w;
    for (int i = 0; i < 1000; ++i) {
        auto* go = w.CreateObject("obj");
        for (int k = 0; k < 3; ++k)
            go->AddComponent<Holder>();
    }
    w.Step();
    for (auto _ : state)
        w.Step();
    if (w.tickingCount(engine::kPhaseUpdate) != 0) state.SkipWithError("idle components ticked");
    state.SetLabel("goal < 5 us");
}
BENCHMARK(BM_WorldFrame3000Idle)->Unit(benchmark::kMicrosecond);

}  // namespace

TUNEDRIVE_GAME_BENCHMARK_MAIN();
