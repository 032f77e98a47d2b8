// An online map with eight players: eight Worlds of the real game in one room of the
// in-process server (net::LocalSession), each in the city with its own car driven by the input
// axes and the seven others' networked copies (controller, wheels, tuning, state stream, and
// whatever else a car model carries). One iteration is one frame of the room: the network, then
// every World. The figure is one World's frame at the median, timed World by World.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/game_process_main.h"
#include "content/build_list.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/vehicle/car_controller.h"
#include "game/online/connection_manager.h"
#include "game/online/menu_manager.h"
#include "net/bridge/local_session.h"
#include "net/bridge/network.h"

namespace {

constexpr int kPlayers = 8;

bool Ready(engine::World& w) {
    auto* cm = game::ConnectionManager::Instance(w);
    return cm && cm->connectedFlag() && net::Network::Of(w).client().IsConnectedAndReady() &&
           w.frameCount() > 1;
}

bool InCity(engine::World& w) {
    return w.activeScene().name == "City" && net::Network::Of(w).client().InRoom();
}

bool EnterLobby(net::LocalSession& s, engine::World& w) {
    game::MenuManager::Instance(w)->OpenOnline();
    if (!s.StepUntil([&] { return net::Network::Of(w).client().InLobby(); }, 20.0f)) return false;
    s.StepSeconds(1.0f);  // the room list arrives
    return true;
}

void BM_OnlineMap8Cars(benchmark::State& state) {
    auto session = std::make_unique<net::LocalSession>();
    std::vector<engine::World*> worlds;
    for (int i = 0; i < kPlayers; ++i) {
        engine::WorldOptions o;
        o.buildList = content::BuildList();
        o.seed = 100u + static_cast<unsigned>(i);
        engine::World& w = session->AddWorld(o);
        w.prefs().SetString("UserGuid", "bench-player-" + std::to_string(i));
        w.LoadSceneNow(0);
        worlds.push_back(&w);
    }
    auto all = [&](bool (*pred)(engine::World&)) {
        return [&worlds, pred] {
            return std::all_of(worlds.begin(), worlds.end(), [pred](auto* w) { return pred(*w); });
        };
    };
    if (!session->StepUntil(all(Ready), 30.0f)) return state.SkipWithError("not ready");
    if (!EnterLobby(*session, *worlds[0])) return state.SkipWithError("no lobby");
    game::MenuManager::Instance(*worlds[0])->CreateOnline("Bench", 0, "");
    if (!session->StepUntil([&] { return InCity(*worlds[0]); }, 30.0f))
        return state.SkipWithError("the host never reached the city");
    for (int i = 1; i < kPlayers; ++i) {
        engine::World& w = *worlds[static_cast<size_t>(i)];
        if (!EnterLobby(*session, w)) return state.SkipWithError("no lobby");
        game::ConnectionManager::Instance(w)->JoinSelectedRoom("Bench", "");
        if (!session->StepUntil([&] { return InCity(w); }, 30.0f))
            return state.SkipWithError("a player never reached the city");
    }
    auto carsEverywhere = [&] {
        for (auto* w : worlds)
            if (w->FindObjectsOfType<engine::CarController>().size() != kPlayers) return false;
        return true;
    };
    if (!session->StepUntil(carsEverywhere, 30.0f))
        return state.SkipWithError("cars did not reach every World");
    for (int i = 0; i < kPlayers; ++i) {
        engine::Input& in = engine::Input::Of(*worlds[static_cast<size_t>(i)]);
        in.SetAxis("Vertical", 0.6f);
        in.SetAxis("Horizontal", i % 2 ? 0.3f : -0.3f);
    }
    session->StepSeconds(3.0f);

    using clock = std::chrono::steady_clock;
    std::vector<double> frames;
    frames.reserve(1 << 16);
    const float dt = worlds[0]->frameTime();
    const std::uint64_t versionBefore = worlds[1]->hierarchyVersion();
    std::int64_t iterations = 0;
    for (auto _ : state) {
        // Four seconds forward, four back: held at one throttle the cars leave the city's
        // ground within half a minute and fall, and a falling car has nothing to touch.
        if (iterations % 240 == 239) {
            const bool back = (iterations / 240) % 2 == 0;
            for (auto* w : worlds)
                engine::Input::Of(*w).SetAxis("Vertical", back ? -0.6f : 0.6f);
        }
        session->network().Advance(dt);
        session->network().Pump();
        for (auto* w : worlds) {
            const auto t0 = clock::now();
            w->Step();
            frames.push_back(std::chrono::duration<double, std::micro>(clock::now() - t0).count());
        }
        ++iterations;
    }
    double kmh = 0;
    int grounded = 0;
    for (auto* w : worlds)
        for (auto* car : w->FindObjectsOfType<engine::CarController>()) {
            kmh += std::abs(car->speed) / (kPlayers * kPlayers);
            grounded += car->isGrounded() ? 1 : 0;
        }
    // The figure is of cars driving: not of cars that fell off the map.
    if (grounded * 2 < kPlayers * kPlayers) state.SkipWithError("most cars left the ground");
    state.counters["cars_grounded_pct"] = 100.0 * grounded / (kPlayers * kPlayers);
    if (!carsEverywhere()) state.SkipWithError("cars went missing");
    std::nth_element(frames.begin(), frames.begin() + static_cast<long>(frames.size() / 2),
                     frames.end());
    state.counters["world_frame_median_us"] = frames[frames.size() / 2];
    state.counters["mean_kmh"] = kmh;
    state.counters["heap_on_large_pages"] = bench::gHeap.marked ? 1 : 0;
    // How often per frame something in a World's hierarchy changed (what cached finds follow).
    state.counters["hierarchy_changes_per_frame"] =
        static_cast<double>(worlds[1]->hierarchyVersion() - versionBefore) /
        static_cast<double>(std::max<std::int64_t>(iterations, 1));
    state.SetLabel("goal: world_frame_median_us <= 40");
    session.reset();
}
BENCHMARK(BM_OnlineMap8Cars)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

TUNEDRIVE_GAME_BENCHMARK_MAIN();
