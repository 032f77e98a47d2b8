// The UDP room server under the game's load, over the loopback: 100 rooms of 8 players, each
// player sending its car's record 15 times a second, through the real protocol (hello, create
// or join, instantiate, stream) to a tunedrive-server process started for the run. The same
// clients then send the same records through a plain ENet fan-out (a child process that relays
// every message to the other members of its room as it arrives). Printed: each server's CPU
// share of one core (from /proc), the share of records that reached all of their room's 7
// others, and the median time from sending a record to its arrival; beside them the datagrams
// each way per second and the server's kernel time per datagram. Bounded: a fixed number of
// clients, a few seconds of traffic, 127.0.0.1 only.
#include <benchmark/benchmark.h>
#include <enet/enet.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "net/limits.h"
#include "net/protocol.h"
#include "net/types.h"

namespace {

// With 8 players in each of 100 rooms there are 800 clients; at 15 records a second they send
// 12,000 records, and each is owed to 7 others, so 84,000 copies a second are expected.
constexpr int kRooms = 100;
constexpr int kPlayers = 8;
constexpr double kRate = 15.0;
constexpr int kClientsPerThread = 200;
constexpr double kMeasureSeconds = 5.0;

using Clock = std::chrono::steady_clock;

// Seconds on a steady clock, which clock adjustments do not move. Senders and receivers share this
// process, so their readings can be subtracted from each other.
double Now() {
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

struct CpuTimes {
    double user = 0, system = 0;  // seconds
};

// utime and stime of a process.
CpuTimes CpuOf(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // The second field is the command name in brackets and may itself hold spaces or brackets, so
    // counting starts after the last ')'. Skipping ") " makes the first word read field 3; utime
    // and stime are then fields 14 and 15. An unreadable file gives zeros.
    auto close = text.rfind(')');
    if (close == std::string::npos) return {};
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    // The kernel reports both times in clock ticks: at 100 ticks a second, 250 ticks are 2.5 s.
    const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    return {static_cast<double>(utime) / tick, static_cast<double>(stime) / tick};
}

// Binding to port 0 lets the kernel pick an unused port, which is read back from the socket. The
// socket is closed before returning so that the server can bind the same number.
std::uint16_t FreePort() {
    ENetAddress a{};
    enet_address_set_host_ip(&a, "127.0.0.1");
    a.port = 0;
    ENetSocket s = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    enet_socket_bind(s, &a);
    ENetAddress bound{};
    enet_socket_get_address(s, &bound);
    enet_socket_destroy(s);
    return bound.port;
}

// ------------------------------------------------------------------ the plain fan-out

// Runs in a child process: the first message of a peer names its room (4 bytes), every later
// one goes to the room's other members at once, on its own channel.
[[noreturn]] void PlainRelay(std::uint16_t port) {
    // Static because a signal handler cannot capture: the lambda may only reach variables with
    // static storage. The outer loop sees the flag on its next turn.
    static std::atomic<bool> stop{false};
    signal(SIGTERM, [](int) { stop = true; });
    ENetAddress a{};
    enet_address_set_host_ip(&a, "127.0.0.1");
    a.port = port;
    ENetHost* host = enet_host_create(&a, 1024, 2, 0, 0);
    if (!host) _exit(1);
    // Sized once and never resized, because each peer's data pointer refers to an element of this
    // vector.
    std::vector<std::vector<ENetPeer*>> rooms(kRooms);
    while (!stop) {
        ENetEvent ev;
        // Waits up to 10 ms for the first event, then takes whatever else is ready without
        // waiting, so a burst is relayed in one turn.
        int r = enet_host_service(host, &ev, 10);
        while (r > 0) {
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                // A null data pointer means the peer has not named a room yet. Until it does,
                // messages of another length, or a room number of 100 or more, are dropped;
                // afterwards a 4-byte message is relayed like the rest.
                if (!ev.peer->data && ev.packet->dataLength == 4) {
                    std::uint32_t room = 0;
                    std::memcpy(&room, ev.packet->data, 4);
                    if (room < kRooms) {
                        rooms[room].push_back(ev.peer);
                        ev.peer->data = &rooms[room];
                    }
                } else if (auto* members = static_cast<std::vector<ENetPeer*>*>(ev.peer->data)) {
                    for (ENetPeer* p : *members) {
                        if (p == ev.peer) continue;
                        // Each recipient gets a packet of its own, since ENet takes over a packet
                        // it has queued. The received one stays ours and is destroyed below.
                        // Copying the flags keeps reliable messages reliable.
                        ENetPacket* copy = enet_packet_create(
                            ev.packet->data, ev.packet->dataLength, ev.packet->flags);
                        enet_peer_send(p, ev.channelID, copy);
                    }
                }
                enet_packet_destroy(ev.packet);
            }
            r = enet_host_service(host, &ev, 0);
        }
        enet_host_flush(host);
    }
    enet_host_destroy(host);
    // This is a forked copy of the benchmark, so it leaves without running the parent's exit
    // handlers or flushing its inherited output buffers.
    _exit(0);
}

// ------------------------------------------------------------------ the clients

enum class Target { RoomServer, PlainFanOut };

// One simulated client with an ENet host, and so a UDP socket, of its own. The set-up thread fills
// it in; while streaming, only the client thread whose range holds it touches it, so its fields
// need no lock.
struct Player {
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    int room = 0, index = 0;
    int actor = 0;
    bool connected = false, welcomed = false, joined = false, instantiated = false;
    std::uint32_t seq = 0;
    double nextSend = 0;
    std::uint64_t sent = 0, received = 0;
};

// A client thread's datagram counts, published after each pass over its players.
struct Counts {
    std::atomic<std::uint64_t> sent{0}, received{0};
};

// State shared by the measuring thread and the client threads. The phase only moves forward and
// steers the threads; each thread appends to its own latency list, and the lists are read after
// the threads have been joined.
struct Run {
    Target target;
    std::vector<Player> players;
    std::unique_ptr<Counts[]> counts;  // per thread
    std::atomic<int> phase{0};         // 0 setting up, 1 streaming, 2 draining, 3 done
    std::atomic<bool> failed{false};
    std::vector<std::vector<double>> latencies;  // per thread, in seconds
    // The zero point of the send times carried in the records; it must not change once streaming
    // has begun.
    double t0 = 0;
};

// Reliable set-up messages use channel 0 and unreliable records channel 1. ENet copies the bytes,
// so the caller's buffer may go afterwards. The packet is only queued here and leaves at the next
// service or flush.
void SendTo(Player& p, const net::Bytes& bytes, bool reliable) {
    ENetPacket* packet =
        enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    enet_peer_send(p.peer, reliable ? 0 : 1, packet);
}

net::Bytes StreamOf(Player& p, double t0) {
    net::proto::Stream s;
    s.seq = ++p.seq;
    net::proto::StreamRecord r;
    // The same id that set-up passes to Instantiate, so the records refer to the object this
    // player created.
    r.viewId = p.actor * net::kViewIdsPerActor + 1;
    // The send time travels as the first item, in microseconds since t0. A record sent at 2.500 s
    // carries 2,500,000; if it arrives at 2.512 s, the receiver works out 12 ms. The remaining
    // items are fixed values.
    const auto sentMicros = static_cast<std::int64_t>((Now() - t0) * 1e6);
    r.items = {net::Value(sentMicros),
               net::Value(static_cast<std::uint8_t>(128)),
               net::Value(static_cast<std::uint8_t>(3)),
               net::Value(engine::Vector3(1, 0.5f, -1)),
               net::Value(engine::Quaternion(0, 0.38f, 0, 0.92f)),
               net::Value(engine::Vector3(10, 0, 3)),
               net::Value(engine::Vector3(0, 0.1f, 0))};
    s.records.push_back(std::move(r));
    return net::proto::Encode(s);
}

// Handles one message for either target. The relay passes on a client's bytes unchanged, so they
// decode as a client message; the room server answers with server messages, which also drive the
// set-up flags. Records are counted rather than messages, since one message can hold several.
// Anything that does not decode is ignored and so counts as undelivered.
void Received(Run& run, Player& p, std::span<const std::uint8_t> bytes, std::vector<double>& lat) {
    std::string error;
    if (run.target == Target::PlainFanOut) {
        net::proto::ClientMessage m;
        if (!net::proto::Decode(bytes, m, error)) return;
        if (auto* s = std::get_if<net::proto::Stream>(&m)) {
            for (auto& r : s->records)
                if (!r.items.empty() && r.items[0].Is<std::int64_t>()) {
                    ++p.received;
                    lat.push_back(Now() - run.t0 -
                                  static_cast<double>(*r.items[0].As<std::int64_t>()) * 1e-6);
                }
        }
        return;
    }
    net::proto::ServerMessage m;
    if (!net::proto::Decode(bytes, m, error)) return;
    if (std::holds_alternative<net::proto::Welcome>(m)) {
        p.welcomed = true;
    } else if (auto* j = std::get_if<net::proto::Joined>(&m)) {
        p.joined = true;
        // The server assigns the actor number, so view ids can be formed only after this message.
        p.actor = j->actor;
    } else if (auto* s = std::get_if<net::proto::StreamEvent>(&m)) {
        for (auto& r : s->records)
            if (!r.items.empty() && r.items[0].Is<std::int64_t>()) {
                ++p.received;
                lat.push_back(Now() - run.t0 -
                              static_cast<double>(*r.items[0].As<std::int64_t>()) * 1e-6);
            }
    }
}

// Services a share of the players until the run is done.
void ClientThread(Run& run, size_t from, size_t to, std::vector<double>& lat, Counts& counts) {
    while (run.phase.load() < 3) {
        // Read once per pass, so that all players in a pass are treated under the same phase.
        const int phase = run.phase.load();
        const double now = Now();
        for (size_t i = from; i < to; ++i) {
            Player& p = run.players[i];
            ENetEvent ev;
            // A zero timeout only polls, so a player with nothing to read does not hold up the
            // others in this thread.
            while (enet_host_service(p.host, &ev, 0) > 0) {
                if (ev.type == ENET_EVENT_TYPE_CONNECT) {
                    p.connected = true;
                } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                    Received(run, p, {ev.packet->data, ev.packet->dataLength}, lat);
                    enet_packet_destroy(ev.packet);
                } else if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
                    p.connected = false;
                    // A connection lost before draining makes the whole run invalid, because that
                    // player's copies would be missing from the figures.
                    if (phase < 2) run.failed = true;
                }
            }
            if (phase == 1 && p.joined && now >= p.nextSend) {
                SendTo(p, StreamOf(p, run.t0), false);
                ++p.sent;
                // Stepping from the due time keeps the average rate when a pass is a little late:
                // due at 10.000 and served at 10.003, the next is due at 10.067. If a whole
                // interval was missed, say served at 10.100, the schedule restarts at 10.167
                // instead of sending a burst.
                p.nextSend += 1.0 / kRate;
                if (p.nextSend < now) p.nextSend = now + 1.0 / kRate;
            }
            // Sends the queued record now; otherwise it would wait out the sleep below and add to
            // the measured latency.
            enet_host_flush(p.host);
        }
        std::uint64_t sent = 0, received = 0;
        for (size_t i = from; i < to; ++i) {
            // ENet counts UDP datagrams here, from the creation of the host. Set-up traffic is
            // therefore included, and drops out when two readings are subtracted.
            sent += run.players[i].host->totalSentPackets;
            received += run.players[i].host->totalReceivedPackets;
        }
        counts.sent.store(sent);
        counts.received.store(received);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Waits, with the client threads running, until every player passes `ok` or time runs out.
template <class Pred>
bool WaitAll(Run& run, Pred ok, double seconds) {
    const double end = Now() + seconds;
    while (Now() < end) {
        if (std::all_of(run.players.begin(), run.players.end(), ok)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

struct Result {
    bool ok = false;
    double cpuShare = 0;                       // of one core, in per cent
    double delivered = 0;                      // per cent of the expected copies
    double medianMs = 0;                       // send to arrival
    // Counted at the clients: what they send is the server's input, and what they receive is its
    // output.
    double datagramsIn = 0, datagramsOut = 0;  // the server's, per second
    double sysMicrosPerDatagram = 0;           // the server's kernel time per datagram
    std::string why;
};

// Set-up (connect, hello, create, join, instantiate) runs in this thread, step by step for all
// players; then the client threads stream while the server's CPU time is read.
Result Measure(Target target, pid_t server, std::uint16_t port) {
    Result res;
    Run run;
    run.target = target;
    run.t0 = Now();
    run.players.resize(kRooms * kPlayers);
    ENetAddress addr{};
    enet_address_set_host_ip(&addr, "127.0.0.1");
    addr.port = port;
    for (int r = 0; r < kRooms; ++r)
        for (int i = 0; i < kPlayers; ++i) {
            // Players lie room by room: player 3 of room 2 is at 2 * 8 + 3 = 19.
            Player& p = run.players[static_cast<size_t>(r * kPlayers + i)];
            p.room = r;
            p.index = i;
            p.host = enet_host_create(nullptr, 1, 2, 0, 0);
            if (!p.host) {
                res.why = "no client host";
                return res;
            }
            // This only starts the handshake. It completes while the host is serviced, and a
            // connect event then sets the flag.
            p.peer = enet_host_connect(p.host, &addr, 2, 0);
        }
    // Set-up runs single-threaded: each step services every player until all got there.
    auto serviceAll = [&](double seconds, auto done) {
        const double end = Now() + seconds;
        std::vector<double> none;
        while (Now() < end) {
            for (Player& p : run.players) {
                ENetEvent ev;
                while (enet_host_service(p.host, &ev, 0) > 0) {
                    if (ev.type == ENET_EVENT_TYPE_CONNECT) p.connected = true;
                    if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                        Received(run, p, {ev.packet->data, ev.packet->dataLength}, none);
                        enet_packet_destroy(ev.packet);
                    }
                }
            }
            if (std::all_of(run.players.begin(), run.players.end(), done)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    };
    bool ok = serviceAll(20.0, [](const Player& p) { return p.connected; });
    if (ok && target == Target::RoomServer) {
        for (Player& p : run.players) {
            net::proto::Hello h;
            h.userId = "load-" + std::to_string(p.room) + "-" + std::to_string(p.index);
            SendTo(p, net::proto::Encode(h), true);
        }
        // Once a step has failed, the short-circuit on ok skips the later waits, so a broken
        // set-up does not sit through each 20 s limit.
        ok = serviceAll(20.0, [](const Player& p) { return p.welcomed; });
        net::RoomOptions o;
        o.maxPlayers = kPlayers;
        // Player 0 of each room creates it, and the others join by name only after every creator
        // has been confirmed.
        for (Player& p : run.players)
            if (p.index == 0)
                SendTo(p,
                       net::proto::Encode(
                           net::proto::CreateRoom{"Load " + std::to_string(p.room), o, {}}),
                       true);
        ok = ok && serviceAll(20.0, [](const Player& p) { return p.index != 0 || p.joined; });
        for (Player& p : run.players)
            if (p.index != 0)
                SendTo(p,
                       net::proto::Encode(
                           net::proto::JoinRoom{"Load " + std::to_string(p.room), "", {}}),
                       true);
        ok = ok && serviceAll(20.0, [](const Player& p) { return p.joined; });
        for (Player& p : run.players)
            SendTo(p,
                   net::proto::Encode(net::proto::Instantiate{
                       "Cars/Car0", {}, {}, 0, {p.actor * net::kViewIdsPerActor + 1}, {}}),
                   true);
        serviceAll(2.0, [](const Player&) { return false; });  // let the copies settle
    } else if (ok) {
        // The relay sends no replies, so the joined flag and an actor number from 1 to 8 are set
        // here. Room numbers go in the machine's own byte order, as both ends run on the same
        // host.
        for (Player& p : run.players) {
            std::uint32_t room = static_cast<std::uint32_t>(p.room);
            net::Bytes b(4);
            std::memcpy(b.data(), &room, 4);
            SendTo(p, b, true);
            p.joined = true;
            p.actor = p.index + 1;
        }
        serviceAll(2.0, [](const Player&) { return false; });
    }
    if (!ok) {
        res.why = "set-up did not complete";
    } else {
        // Streaming: a thread per kClientsPerThread players, sends spread over the first tick.
        const double start = Now();
        // Each player's stream starts at its own moment of the interval, as real players' do
        // (steps of the golden ratio spread them evenly, within a room too).
        for (Player& p : run.players)
            p.nextSend =
                start + std::fmod((p.room * kPlayers + p.index) * 0.6180339887, 1.0) / kRate;
        // Rounded up so that a partial group still gets a thread: 800 players at 200 each give
        // (800 + 199) / 200 = 4.
        size_t threads = (run.players.size() + kClientsPerThread - 1) / kClientsPerThread;
        // Both per-thread arrays get their final size before any thread starts, because the
        // threads hold references into them.
        run.latencies.resize(threads);
        run.counts = std::make_unique<Counts[]>(threads);
        run.phase = 1;
        std::vector<std::thread> pool;
        for (size_t t = 0; t < threads; ++t)
            pool.emplace_back(ClientThread, std::ref(run), t * kClientsPerThread,
                              std::min(run.players.size(), (t + 1) * kClientsPerThread),
                              std::ref(run.latencies[t]), std::ref(run.counts[t]));
        auto datagrams = [&] {  // sent by the clients, received by them
            std::pair<std::uint64_t, std::uint64_t> n{0, 0};
            for (size_t t = 0; t < threads; ++t) {
                n.first += run.counts[t].sent.load();
                n.second += run.counts[t].received.load();
            }
            return n;
        };
        // Half a second of streaming passes before the first reading, which keeps the start out of
        // the CPU and datagram figures. Delivery and latency cover the whole stream.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const CpuTimes cpu0 = CpuOf(server);
        const double wall0 = Now();
        const auto dg0 = datagrams();
        std::this_thread::sleep_for(std::chrono::duration<double>(kMeasureSeconds));
        const CpuTimes cpu1 = CpuOf(server);
        const double wall1 = Now();
        const auto dg1 = datagrams();
        run.phase = 2;  // stop sending, let the last copies arrive
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        run.phase = 3;
        // Joining comes before the sums below: the players' counts and the latency lists are plain
        // data, and the threads write them until they end.
        for (auto& t : pool)
            t.join();
        std::uint64_t sent = 0, received = 0;
        for (const Player& p : run.players) {
            sent += p.sent;
            received += p.received;
        }
        std::vector<double> all;
        for (auto& l : run.latencies)
            all.insert(all.end(), l.begin(), l.end());
        const double wall = wall1 - wall0;
        // CPU seconds over wall seconds: 0.25 s used in a 5 s window is 5 per cent of one core.
        res.cpuShare = 100.0 * (cpu1.user + cpu1.system - cpu0.user - cpu0.system) / wall;
        res.datagramsIn = static_cast<double>(dg1.first - dg0.first) / wall;
        res.datagramsOut = static_cast<double>(dg1.second - dg0.second) / wall;
        const double perSecond = res.datagramsIn + res.datagramsOut;
        // Kernel seconds per second divided by datagrams per second: 0.1 s over 5 s at 20,000
        // datagrams a second gives 1 microsecond each.
        if (perSecond > 0)
            res.sysMicrosPerDatagram = 1e6 * (cpu1.system - cpu0.system) / wall / perSecond;
        // Each record is owed to the 7 other members, so 60,000 sent means 420,000 expected
        // copies.
        res.delivered = sent ? 100.0 * static_cast<double>(received) /
                                   static_cast<double>(sent * (kPlayers - 1))
                             : 0;
        if (!all.empty()) {
            // Puts just the middle element in its sorted place, which is cheaper than a full sort.
            // With an even count this is the upper of the two middle values.
            std::nth_element(all.begin(), all.begin() + static_cast<long>(all.size() / 2),
                             all.end());
            res.medianMs = all[all.size() / 2] * 1e3;
        }
        res.ok = !run.failed && sent > 0;
        if (run.failed) res.why = "a client lost its connection";
    }
    // Also reached when set-up failed. The disconnect is sent at once, without waiting for an
    // answer, and must come before the host is destroyed, because the host owns its peers.
    for (Player& p : run.players) {
        if (p.peer) enet_peer_disconnect_now(p.peer, 0);
        if (p.host) enet_host_destroy(p.host);
    }
    return res;
}

// The parent returns at once with the child's pid. The child silences its output, so that it does
// not mix with the benchmark's report, and becomes the program named by the first argument; it
// reaches the exit with 127 only if execv fails.
pid_t Spawn(const std::vector<std::string>& args) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    execv(argv[0], argv.data());
    _exit(127);
}

void Stop(pid_t pid) {
    kill(pid, SIGTERM);
    int status = 0;
    // Waiting reaps the child and ensures it has ended before the next server is started and
    // measured.
    waitpid(pid, &status, 0);
}

// Looks for the server beside the benchmark's own executable, whatever the working directory.
// readlink adds no terminating zero, so the length it returns is used.
std::string ServerPath() {
    char self[4096] = {};
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string();
    dir = dir.substr(0, dir.rfind('/'));
    return dir + "/tunedrive-server";
}

// The server's send tick under test: TUNEDRIVE_SEND_TICK_MS, else the server's default.
int TickMs() {
    const char* v = std::getenv("TUNEDRIVE_SEND_TICK_MS");
    if (!v || !*v) return 22;
    char* end = nullptr;
    const long ms = std::strtol(v, &end, 10);
    // The whole text must be a number from 0 to 1000: "15" gives 15, while "15ms" or "2000" falls
    // back to 22.
    return *end == 0 && ms >= 0 && ms <= 1000 ? static_cast<int>(ms) : 22;
}

void BM_UdpRooms100x8(benchmark::State& state) {
    if (enet_initialize() != 0) return state.SkipWithError("ENet did not start");
    Result server, plain;
    const int tick = TickMs();
    for (auto _ : state) {
        const std::uint16_t port = FreePort();
        pid_t pid = Spawn({ServerPath(), "--port", std::to_string(port), "--bind", "127.0.0.1",
                           "--max-connections", "1024", "--max-connections-per-address", "1024",
                           "--quiet", "--send-tick-ms", std::to_string(tick)});
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // The two servers run one after the other, never together, so neither takes CPU time from
        // the other.
        server = Measure(Target::RoomServer, pid, port);
        Stop(pid);

        const std::uint16_t plainPort = FreePort();
        pid_t relay = fork();
        // PlainRelay does not return, so the child never goes on into the parent's code.
        if (relay == 0) PlainRelay(plainPort);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        plain = Measure(Target::PlainFanOut, relay, plainPort);
        Stop(relay);
    }
    enet_deinitialize();
    if (!server.ok) return state.SkipWithError(("room server: " + server.why).c_str());
    if (!plain.ok) return state.SkipWithError(("plain fan-out: " + plain.why).c_str());
    state.counters["server_cpu_pct"] = server.cpuShare;
    state.counters["plain_enet_cpu_pct"] = plain.cpuShare;
    state.counters["server_delivered_pct"] = server.delivered;
    state.counters["plain_delivered_pct"] = plain.delivered;
    state.counters["server_median_ms"] = server.medianMs;
    state.counters["plain_median_ms"] = plain.medianMs;
    // Loopback and client polling delays are in both medians; the difference leaves roughly what
    // the room server adds.
    state.counters["added_median_ms"] = server.medianMs - plain.medianMs;
    state.counters["tick_ms"] = tick;
    state.counters["server_datagrams_in_per_s"] = server.datagramsIn;
    state.counters["server_datagrams_out_per_s"] = server.datagramsOut;
    state.counters["plain_datagrams_out_per_s"] = plain.datagramsOut;
    state.counters["server_sys_us_per_datagram"] = server.sysMicrosPerDatagram;
    state.counters["plain_sys_us_per_datagram"] = plain.sysMicrosPerDatagram;
    // Only the latency goal is judged in the label; the CPU and delivery goals are printed for
    // comparison with their counters.
    const double added = server.medianMs - plain.medianMs;
    state.SetLabel("goal: server_cpu_pct <= 5, delivered 100, added_median_ms < tick_ms (" +
                   std::to_string(tick) +
                   " ms): " + (added < tick ? "under one tick" : "NOT under one tick"));
}
// One iteration is already a complete timed run of both servers. Real time is reported because
// this thread mostly sleeps while others work.
BENCHMARK(BM_UdpRooms100x8)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
