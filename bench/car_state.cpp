// The car-state stream on the game side. BM_WriteRecord and BM_ReadRecord: one record written
// by the owner's CarStateSync and read (checked, snapped, extrapolated) by a copy's.
// BM_RoomOf8Cars: eight Worlds in one room of the in-process server, each driving its own car
// and easing the seven copies of the others; one iteration is one second of game time (60
// frames of every World), stream, physics and easing included. Counters:
// packets_delivered_per_game_second (all messages the in-process network handed over, the
// stream's included) and realtime_headroom (how many times faster than real
// time the whole room runs in one thread).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "../tests/game/sync_fixture.h"
#include "bench/game_process_main.h"
#include "engine/core/world.h"
#include "engine/vehicle/vehicle_settings.h"
#include "game/sync/car_state_sync.h"
#include "net/bridge/local_session.h"
#include "net/bridge/network.h"

namespace {

// Runs three benchmarks over the car-state stream, two on a single World and one on a whole
// networked room. OneWorld serves the first two: it places two cars from one prefab in the same
// World, so a record written by owner can be handed straight to copy with no session or network
// steps between. The room benchmark instead goes through connect, create, join, spawn and settle
// in that order, and starts counting only after that. The two benchmarks that read records also
// check droppedRecords() after timing, so a run that dropped records ends as an error and not as a
// figure.
struct OneWorld {
    engine::World world;
    // Must stay declared after world: members are built in order and destroyed in reverse, so the
    // scope opens on a live World and closes before that World goes.
    engine::World::Scope scope{world};
    game::CarStateSync* owner = nullptr;
    game::CarStateSync* copy = nullptr;

    OneWorld() {
        engine::GameObject* prefab = game::testing::BuildSyncCarPrefab(world);
        owner = world.Instantiate(prefab, {1, 0, 2}, engine::Quaternion::Euler(0, 30, 0))
                    ->GetComponent<game::CarStateSync>();
        copy = world.Instantiate(prefab)->GetComponent<game::CarStateSync>();
        // Stepped before the inputs and velocities are set. Neither benchmark steps this World
        // again, so physics never alters the values below.
        world.Step();
        owner->carController->throttleInput = 0.7f;
        owner->carController->steerInput = -0.25f;
        owner->rb->velocity = {10, 0, 3};
        owner->rb->angularVelocity = {0, 0.2f, 0};
    }
};

void BM_WriteRecord(benchmark::State& state) {
    OneWorld w;
    const net::MessageInfo info{1, 0.0, 1001};
    for (auto _ : state) {
        net::Stream stream;
        w.owner->SerializeState(stream, info);
        benchmark::DoNotOptimize(stream.written().data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WriteRecord);

void BM_ReadRecord(benchmark::State& state) {
    OneWorld w;
    net::Stream out;
    // Written once, outside the timed loop, so the loop measures reading alone.
    w.owner->SerializeState(out, {1, 0.0, 1001});
    const net::Args record = out.TakeWritten();
    // Stamped 0.05 s before the network's current time, so the copy reads a record that has
    // already aged and has a gap to extrapolate over.
    const net::MessageInfo info{1, net::Network::Of(w.world).Time() - 0.05, 1001};
    for (auto _ : state) {
        // A new Stream each pass starts again at the first value of the same record.
        net::Stream in(record);
        w.copy->SerializeState(in, info);
        benchmark::DoNotOptimize(w.copy->distance);
    }
    if (w.copy->droppedRecords() != 0) state.SkipWithError("records were dropped");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadRecord);

void BM_RoomOf8Cars(benchmark::State& state) {
    constexpr int kPlayers = 8;
    net::InProcessNetwork::Options options;
    options.unreliableDelay = 0.05;
    options.unreliableJitter = 0.02;
    options.unreliableLoss = 0.05;
    auto session = std::make_unique<net::LocalSession>(options);
    std::vector<engine::World*> worlds;
    for (int i = 0; i < kPlayers; ++i) {
        engine::World& w = session->AddWorld();
        game::testing::BuildSyncCarPrefab(w);
        auto& c = net::Network::Of(w).client();
        c.SetAuthUserId("player" + std::to_string(i));
        c.SetSerializationRate(15);
        c.SetSendRate(15);
        c.ConnectUsingSettings();
        worlds.push_back(&w);
    }
    auto allReady = [&] {
        for (auto* w : worlds)
            if (!net::Network::Of(*w).IsConnectedAndReady()) return false;
        return true;
    };
    if (!session->StepUntil(allReady)) {
        state.SkipWithError("not connected");
        return;
    }
    net::RoomOptions ro;
    ro.maxPlayers = kPlayers;
    // The host must be in the room before the others call JoinRoom, which finds it by name.
    net::Network::Of(*worlds[0]).client().CreateRoom("Bench", ro);
    session->StepUntil([&] { return net::Network::Of(*worlds[0]).InRoom(); });
    for (int i = 1; i < kPlayers; ++i)
        net::Network::Of(*worlds[static_cast<size_t>(i)]).client().JoinRoom("Bench");
    session->StepUntil([&] {
        for (auto* w : worlds)
            if (!net::Network::Of(*w).InRoom()) return false;
        return true;
    });
    for (int i = 0; i < kPlayers; ++i) {
        engine::World& w = *worlds[static_cast<size_t>(i)];
        engine::World::Scope scope(w);
        // Cars start 5 apart along x, from 0 to 35, and with the velocities below run at 8 to 15,
        // so no two share a path or a speed.
        engine::GameObject* car = net::Network::Of(w).Instantiate(
            game::testing::kSyncCarPath, {static_cast<float>(i) * 5.0f, 0, 0},
            engine::Quaternion::identity());
        if (!car) {
            state.SkipWithError("no car");
            return;
        }
        auto* sync = car->GetComponent<game::CarStateSync>();
        sync->rb->velocity = {0, 0, 8.0f + static_cast<float>(i)};
        sync->rb->angularVelocity = {0, 0.1f, 0};
        engine::VehicleInput::Of(w).throttle = 0.6f;
    }
    // Waits for 8 cars in each of 8 Worlds, 64 components in all.
    bool complete = session->StepUntil([&] {
        for (auto* w : worlds)
            if (w->FindObjectsOfType<game::CarStateSync>().size() != kPlayers) return false;
        return true;
    });
    if (!complete) {
        state.SkipWithError("cars did not reach every World");
        return;
    }
    session->StepSeconds(0.5f);

    // Read after joining and settling, so their messages stay out of the difference taken below.
    std::uint64_t deliveredBefore = session->network().stats().delivered;
    std::int64_t seconds = 0;
    for (auto _ : state) {
        session->StepSeconds(1.0f);
        ++seconds;
    }
    std::uint64_t delivered = session->network().stats().delivered - deliveredBefore;
    state.counters["packets_delivered_per_game_second"] =
        benchmark::Counter(static_cast<double>(delivered) / static_cast<double>(seconds));
    // kIsRate divides by the measured CPU time: 40 game seconds run in 2 s give 20.
    state.counters["realtime_headroom"] =
        benchmark::Counter(static_cast<double>(seconds), benchmark::Counter::kIsRate);
    for (auto* w : worlds)
        for (auto* sync : w->FindObjectsOfType<game::CarStateSync>())
            if (sync->droppedRecords() != 0) state.SkipWithError("records were dropped");
    // Worlds go before the session's network.
    session.reset();
}
BENCHMARK(BM_RoomOf8Cars)->Unit(benchmark::kMillisecond);

}  // namespace

// Kept outside the unnamed namespace because it expands to main, which must have external linkage
// at global scope.
TUNEDRIVE_GAME_BENCHMARK_MAIN();
