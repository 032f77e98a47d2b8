// The room server host: serves real game processes over UDP until SIGINT or SIGTERM.
#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "net/enet_transport.h"
#include "net/limits.h"
#include "net/room_server.h"

namespace {

// The one thing the signal handler and the serving loop share; it is atomic because the handler
// can interrupt the loop at any point.
std::atomic<bool> gStop{false};

// Only sets the flag, since logging or closing sockets is not allowed inside a signal handler. The
// loop sees it once the running Service call returns, and main then does the real shutdown.
extern "C" void OnSignal(int) {
    gStop.store(true);
}

// What the server relays during one send tick goes out together: one datagram per player
// instead of one per message. A third of the clients' 15 Hz stream interval.
constexpr long kDefaultSendTickMs = 22;

// Builds the help text. Most limits are read from a fresh Options, so their defaults follow the
// server's own; those for the port, the address, the region and the connection counts are written
// out here and must be changed together with main.
std::string Usage() {
    net::RoomServer::Options d;
    // Generic because the limits have different number types. The double ones are cast to int
    // first, as std::to_string would print 5.0 as 5.000000.
    auto n = [](auto v) { return std::to_string(v); };
    return "usage: tunedrive-server [OPTION]...\n"
           "  --port N                   UDP port to serve (default 5055; 0 takes a free one)\n"
           "  --bind ADDRESS             address to bind (default 0.0.0.0, every interface)\n"
           "  --region TAG               region of clients that ask for none (default eu)\n"
           "  --send-tick-ms N           send what the rooms relay once per N ms, 0 to 1000, 0 at\n"
           "                             once (default " +
           n(kDefaultSendTickMs) +
           ")\n"
           "  --quiet                    print only warnings and errors\n"
           "  --help                     print this and exit\n"
           "Limits (a connection or room that reaches one is refused or dropped, with a log "
           "line):\n"
           "  --max-connections N        connections at once, 1 to 4095 (default 1024)\n"
           "  --max-connections-per-address N\n"
           "                             connections at once from one address, 0 for no limit "
           "(default 16)\n"
           "  --hello-timeout S          seconds a new connection has to say hello (default " +
           n(static_cast<int>(d.helloTimeout)) +
           ")\n"
           "  --max-rooms N              rooms at once (default " +
           n(d.maxRooms) +
           ")\n"
           "  --max-listed-rooms N       rooms in the full list a lobby entry gets (default " +
           n(d.maxListedRooms) +
           ")\n"
           "  --max-empty-room-ttl MS    longest a room stays open without players (default " +
           n(d.maxEmptyRoomTtlMs) +
           ")\n"
           "  --max-kept-events N        kept calls and instantiations per room (default " +
           n(d.maxCachedEventsPerRoom) +
           ")\n"
           "  --max-kept-bytes N         bytes of them per room (default " +
           n(d.maxCachedBytesPerRoom) +
           ")\n"
           "  --max-unread-bytes N       bytes sent to a connection and not yet taken in before "
           "it is dropped (default " +
           n(d.maxQueuedBytesPerConnection) +
           ")\n"
           "  --password-tries N         wrong passwords a connection may try at once, then one "
           "a second (default " +
           n(static_cast<int>(d.passwordBurst)) +
           ")\n"
           "  --room-password-tries N    the same for all guessers of one room together, then "
           "five a second (default " +
           n(static_cast<int>(d.roomPasswordBurst)) +
           ")\n"
           "Fixed limits, shared with the game (requests past them are refused):\n"
           "  message " +
           n(net::kMaxMessageBytes) + " bytes; string " + n(net::kMaxStringBytes) +
           " bytes; name, key, user id and nickname " + n(net::kMaxNameBytes) +
           " bytes;\n"
           "  password " +
           n(net::kMaxPasswordBytes) + " bytes; array " + n(net::kMaxArrayItems) + " items; " +
           n(net::kMaxArgs) + " call arguments; " + n(net::kMaxViewsPerObject) +
           " views per object;\n"
           "  one property " +
           n(net::kMaxPropertyBytes) + " bytes; a room's properties " +
           n(net::kMaxRoomPropertyBytes) + " bytes, " + n(net::kMaxLobbyPropertyBytes) +
           " of them listed in the lobby\n"
           "  under at most " +
           n(net::kMaxLobbyKeys) + " keys; a player's properties " +
           n(net::kMaxPlayerPropertyBytes) + " bytes; " + n(net::kMaxActorNumber) +
           " joins per room.\n"
           "Runs until interrupted (SIGINT or SIGTERM).\n";
}

// Reads a plain decimal number from lo to hi, both included. Signs, spaces and other characters
// are refused, and out is written only on success, so a failed option leaves the old value.
bool ParseNumber(const std::string& text, long lo, long hi, long& out) {
    // Nine digits give at most 999,999,999, which fits even a 32-bit long, so the sum below cannot
    // overflow. An option's upper bound must therefore stay within nine digits.
    if (text.empty() || text.size() > 9) return false;
    long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

// The server's limits that an option sets.
struct LimitOption {
    // Both bounds are inclusive.
    long lo, hi;
    std::function<void(long)> set;
};

// Looks up an option by name; an unknown name gives an empty result, which lets main go on to its
// next branch. The lookup itself changes nothing: the returned setter holds a reference to o, so o
// must outlive it.
std::optional<LimitOption> Limit(const std::string& name, net::RoomServer::Options& o) {
    if (name == "--hello-timeout")
        return LimitOption{1, 3600, [&o](long v) { o.helloTimeout = static_cast<double>(v); }};
    if (name == "--max-rooms")
        return LimitOption{1, 1000000, [&o](long v) { o.maxRooms = static_cast<size_t>(v); }};
    if (name == "--max-listed-rooms")
        return LimitOption{1, 100000, [&o](long v) { o.maxListedRooms = static_cast<size_t>(v); }};
    // The upper bound of 86,400,000 ms is 24 hours and fits an int.
    if (name == "--max-empty-room-ttl")
        return LimitOption{0, 86400000,
                           [&o](long v) { o.maxEmptyRoomTtlMs = static_cast<int>(v); }};
    if (name == "--max-kept-events")
        return LimitOption{1, 1000000,
                           [&o](long v) { o.maxCachedEventsPerRoom = static_cast<size_t>(v); }};
    if (name == "--max-kept-bytes")
        return LimitOption{65536, 999999999,
                           [&o](long v) { o.maxCachedBytesPerRoom = static_cast<size_t>(v); }};
    // The lower bound is 256 KiB.
    if (name == "--max-unread-bytes")
        return LimitOption{262144, 999999999, [&o](long v) {
                               o.maxQueuedBytesPerConnection = static_cast<size_t>(v);
                           }};
    if (name == "--password-tries")
        return LimitOption{1, 1000, [&o](long v) { o.passwordBurst = static_cast<double>(v); }};
    if (name == "--room-password-tries")
        return LimitOption{1, 100000,
                           [&o](long v) { o.roomPasswordBurst = static_cast<double>(v); }};
    return std::nullopt;
}

}  // namespace

// Reads the options, starts the host, serves until the flag is set and shuts down. Returns 0 after
// a normal stop or help, 1 when the port cannot be served and 2 for a bad argument.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    long port = 5055, maxConnections = 1024, perAddress = 16, sendTickMs = kDefaultSendTickMs;
    std::string bind = "0.0.0.0";
    net::RoomServer::Options options;
    bool quiet = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the option's value and moves i onto it, so the loop does not
        // read it again as an option. False, with out untouched, when the option is the last
        // argument.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            std::cout << Usage();
            return 0;
        } else if (a == "--port") {
            if (!value(v) || !ParseNumber(v, 0, 65535, port)) {
                std::cerr << "tunedrive-server: --port needs a number from 0 to 65535\n" << Usage();
                return 2;
            }
        } else if (a == "--bind") {
            // Goes straight into bind with no check of its form; an address that cannot be used
            // shows when the host starts.
            if (!value(bind)) {
                std::cerr << "tunedrive-server: --bind needs an address\n" << Usage();
                return 2;
            }
        } else if (a == "--region") {
            if (!value(options.defaultRegion)) {
                std::cerr << "tunedrive-server: --region needs a tag\n" << Usage();
                return 2;
            }
        } else if (a == "--max-connections") {
            if (!value(v) || !ParseNumber(v, 1, 4095, maxConnections)) {
                std::cerr << "tunedrive-server: --max-connections needs a number from 1 to 4095\n"
                          << Usage();
                return 2;
            }
        } else if (a == "--send-tick-ms") {
            if (!value(v) || !ParseNumber(v, 0, 1000, sendTickMs)) {
                std::cerr << "tunedrive-server: --send-tick-ms needs a number from 0 to 1000\n"
                          << Usage();
                return 2;
            }
        } else if (a == "--max-connections-per-address") {
            if (!value(v) || !ParseNumber(v, 0, 4095, perAddress)) {
                std::cerr << "tunedrive-server: " << a << " needs a number from 0 to 4095\n"
                          << Usage();
                return 2;
            }
        } else if (auto limit = Limit(a, options)) {
            // The bounds in the check and in the message come from the same entry, so they cannot
            // disagree.
            long parsed = 0;
            if (!value(v) || !ParseNumber(v, limit->lo, limit->hi, parsed)) {
                std::cerr << "tunedrive-server: " << a << " needs a number from " << limit->lo
                          << " to " << limit->hi << "\n"
                          << Usage();
                return 2;
            }
            // Runs only after the range check; when an option is repeated, the last value wins.
            limit->set(parsed);
        } else if (a == "--quiet") {
            quiet = true;
        } else {
            std::cerr << "tunedrive-server: unknown argument " << a << "\n" << Usage();
            return 2;
        }
    }

    // Declared before the server and the host, so it is destroyed after both of them.
    engine::Log log;
    // Info lines go to stdout and the rest to stderr. Ending with std::endl flushes each line, so
    // a reader on a pipe sees it at once.
    log.AddSink([quiet](const engine::LogLine& line) {
        if (quiet && line.level == engine::LogLevel::Info) return;
        std::ostream& out = line.level == engine::LogLevel::Info ? std::cout : std::cerr;
        out << "[" << engine::LogLevelName(line.level) << "] " << line.text << std::endl;
    });

    // The server's clock counts seconds from here as a double, 1.5 after 1500 ms. It is a steady
    // clock, so setting the system time does not disturb timeouts.
    auto start = std::chrono::steady_clock::now();
    net::RoomServer server(
        log,
        [start] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        },
        options);
    // Declared after the server, so it is destroyed first and the pointer given to Attach stays
    // valid for its whole life.
    net::EnetServerHost host(log);
    // The option ranges make these casts lossless: the port is at most 65535 and the connection
    // count at least 1.
    if (!host.Start(static_cast<std::uint16_t>(port), bind, static_cast<size_t>(maxConnections))) {
        std::cerr << "tunedrive-server: cannot serve UDP port " << port << " on " << bind << "\n";
        return 1;
    }
    host.SetMaxConnectionsPerAddress(static_cast<size_t>(perAddress));
    // Milliseconds to seconds: the default 22 becomes 0.022, and 0 stays 0, which sends at once.
    host.SetFlushInterval(static_cast<double>(sendTickMs) / 1000.0);
    host.Attach(&server);
    // Installed only once the host has started; until then an interrupt ends the process in the
    // default way.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // Asks the host for the port, because with --port 0 the number is known only after the start.
    log.Info("Room server listening on UDP port " + std::to_string(host.Port()) + " (" + bind +
             ")");

    // With a send tick, each call takes in what arrived since the last one as one batch, a few
    // milliseconds apart at the most: ENet walks every peer on each service call, so waking for
    // every arriving datagram would cost more than the traffic itself.
    while (!gStop.load())
        host.Service(sendTickMs > 0 ? static_cast<int>(sendTickMs) : 10);

    // Counted before the host stops, so the line tells what was still open when serving ended.
    log.Info("Room server stopping: " + std::to_string(server.ConnectionCount()) +
             " connections, " + std::to_string(server.RoomCount()) + " rooms");
    host.Stop();
    log.Info("Room server stopped");
    return 0;
}
