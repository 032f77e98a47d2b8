#pragma once
// The in-process transport: a room server and any number of client links in one process (tests,
// and several Worlds side by side). Nothing moves until somebody pumps: Pump() hands the
// server what has arrived and runs its Tick; each link's Poll pumps first, then returns what
// has arrived for it. Time is the network's own clock, advanced by the owner. The unreliable
// channel can be given a delay, a jitter (which reorders) and a loss rate, drawn from a seeded
// generator so that a run repeats exactly. Single-threaded.
#include <cstdint>
#include <memory>

#include "engine/core/log.h"
#include "net/room_server.h"
#include "net/transport.h"

namespace net {

class InProcessNetwork {
public:
    struct Options {
        double reliableDelay = 0;     // seconds
        double unreliableDelay = 0;   // seconds
        double unreliableJitter = 0;  // extra delay, uniform in [0, jitter)
        double unreliableLoss = 0;    // probability that an unreliable packet is lost
        std::uint64_t seed = 1;
        RoomServer::Options server;
    };
    struct Stats {
        std::uint64_t sent = 0;
        std::uint64_t delivered = 0;
        std::uint64_t lost = 0;
    };

    explicit InProcessNetwork(engine::Log& serverLog);
    InProcessNetwork(engine::Log& serverLog, Options options);
    ~InProcessNetwork();
    InProcessNetwork(const InProcessNetwork&) = delete;
    InProcessNetwork& operator=(const InProcessNetwork&) = delete;

    RoomServer& Server();
    // A new client end; it may outlive the network (it then only reports a lost connection).
    std::unique_ptr<ClientLink> CreateLink();

    double Now() const;
    void SetTime(double seconds);
    void Advance(double seconds);
    void Pump();

    // Cuts a link's connection as a lost network would: both ends see a time-out.
    void Cut(ClientLink* link);
    // Changes the unreliable channel from now on.
    void SetUnreliable(double delay, double jitter, double loss);

    const Stats& stats() const;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace net
