// The room server relaying the car-state stream: 8 players per room, each sending its car's
// record 15 times a second, in many rooms at once, all in-process. One iteration is one 1/15 s
// tick of every player. Counters: records_in/s (records taken from senders per CPU second),
// deliveries/s (record copies sent to the other members), cpu_per_record (CPU seconds per record
// taken in, relaying included), and realtime_headroom (how many times faster than the game's
// real load the server keeps up).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/game_process_main.h"
#include "engine/core/log.h"
#include "net/protocol.h"
#include "net/room_server.h"

namespace {

constexpr int kPlayersPerRoom = 8;
constexpr double kRate = 15.0;

class CountingLink : public net::ServerLink {
public:
    void Send(net::ConnId, net::Channel, std::span<const std::uint8_t> bytes) override {
        ++packets;
        bytes_ += bytes.size();
    }
    void Drop(net::ConnId) override {}
    std::uint64_t packets = 0;
    std::uint64_t bytes_ = 0;
};

// The record the car-state stream carries: five input bytes, gear, flags, pose and velocities.
net::Args CarRecord(int i) {
    float f = static_cast<float>(i);
    return {net::Value(static_cast<std::uint8_t>(128)),
            net::Value(static_cast<std::uint8_t>(0)),
            net::Value(static_cast<std::uint8_t>(128)),
            net::Value(static_cast<std::uint8_t>(0)),
            net::Value(static_cast<std::uint8_t>(0)),
            net::Value(static_cast<std::uint8_t>(3)),
            net::Value(static_cast<std::uint8_t>(1)),
            net::Value(engine::Vector3(f, 0.5f, -f)),
            net::Value(engine::Quaternion(0, 0.38f, 0, 0.92f)),
            net::Value(engine::Vector3(10, 0, 3)),
            net::Value(engine::Vector3(0, 0.1f, 0))};
}

struct Rig {
    engine::Log log;
    double now = 0;
    CountingLink link;
    net::RoomServer server{log, [this] { return now; }};
    std::vector<net::Bytes> streams;  // one per player; its sequence number is bumped per tick
    std::uint32_t seq = 0;

    void Feed(net::ConnId c, const net::Bytes& b) {
        server.OnMessage(c, net::Channel::Reliable, b);
    }

    explicit Rig(int rooms) {
        server.SetLink(&link);
        net::ConnId next = 0;
        for (int r = 0; r < rooms; ++r) {
            for (int p = 0; p < kPlayersPerRoom; ++p) {
                net::ConnId c = ++next;
                server.OnConnect(c);
                net::proto::Hello h;
                h.userId = "player-" + std::to_string(c);
                Feed(c, net::proto::Encode(h));
                std::string room = "Room " + std::to_string(r);
                net::RoomOptions o;
                o.maxPlayers = 8;
                o.playerTtl = 3000;
                if (p == 0)
                    Feed(c, net::proto::Encode(net::proto::CreateRoom{room, o, {}}));
                else
                    Feed(c, net::proto::Encode(net::proto::JoinRoom{room, "", {}}));
                int actor = p + 1;
                int view = actor * net::kViewIdsPerActor + 1;
                Feed(c, net::proto::Encode(
                            net::proto::Instantiate{"Cars/Car0", {}, {}, 0, {view}, {}}));
                net::proto::Stream s;
                s.records.push_back({view, CarRecord(p)});
                streams.push_back(net::proto::Encode(s));
            }
        }
        server.Tick();
        link.packets = 0;
        link.bytes_ = 0;
    }

    void Tick() {
        ++seq;
        net::ConnId c = 0;
        for (auto& bytes : streams) {
            std::memcpy(bytes.data() + 1, &seq, sizeof seq);  // the field after the kind byte
            server.OnMessage(++c, net::Channel::Unreliable, bytes);
        }
        now += 1.0 / kRate;
        server.Tick();
    }
};

void BM_RelayCarStream(benchmark::State& state) {
    int rooms = static_cast<int>(state.range(0));
    Rig rig(rooms);
    auto relayedBefore = rig.server.stats().streamRecordsRelayed;
    for (auto _ : state)
        rig.Tick();
    double records = static_cast<double>(state.iterations()) * rooms * kPlayersPerRoom;
    double deliveries =
        static_cast<double>(rig.server.stats().streamRecordsRelayed - relayedBefore);
    if (rig.server.stats().streamRecordsRefused != 0) state.SkipWithError("records refused");
    if (deliveries != records * (kPlayersPerRoom - 1)) state.SkipWithError("records not relayed");
    using benchmark::Counter;
    state.counters["records_in/s"] = Counter(records, Counter::kIsRate);
    state.counters["deliveries/s"] = Counter(deliveries, Counter::kIsRate);
    state.counters["cpu_per_record"] = Counter(records, Counter::kIsRate | Counter::kInvert);
    // The game's load: every player sends kRate records a second.
    double load = rooms * kPlayersPerRoom * kRate;
    state.counters["realtime_headroom"] = Counter(records / load, Counter::kIsRate);
    state.counters["bytes_per_delivery"] =
        static_cast<double>(rig.link.bytes_) / static_cast<double>(rig.link.packets);
}
BENCHMARK(BM_RelayCarStream)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

TUNEDRIVE_GAME_BENCHMARK_MAIN();
