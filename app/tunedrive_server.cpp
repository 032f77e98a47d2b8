// The room server host: serves real game processes over UDP until SIGINT or SIGTERM.
#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "net/enet_transport.h"
#include "net/room_server.h"

namespace {

std::atomic<bool> gStop{false};

extern "C" void OnSignal(int) {
    gStop.store(true);
}

const char* kUsage =
    "usage: tunedrive-server [--port N] [--bind ADDRESS] [--region TAG] [--max-connections N]\n"
    "                        [--quiet] [--help]\n"
    "  --port N             UDP port to serve (default 5055; 0 takes a free one)\n"
    "  --bind ADDRESS       address to bind (default 0.0.0.0, every interface)\n"
    "  --region TAG         region of clients that ask for none (default eu)\n"
    "  --max-connections N  most simultaneous connections (default 1024)\n"
    "  --quiet              print only warnings and errors\n"
    "Runs until interrupted (SIGINT or SIGTERM).\n";

bool ParseNumber(const std::string& text, long lo, long hi, long& out) {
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

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    long port = 5055, maxConnections = 1024;
    std::string bind = "0.0.0.0";
    net::RoomServer::Options options;
    bool quiet = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--port") {
            if (!value(v) || !ParseNumber(v, 0, 65535, port)) {
                std::cerr << "tunedrive-server: --port needs a number from 0 to 65535\n" << kUsage;
                return 2;
            }
        } else if (a == "--bind") {
            if (!value(bind)) {
                std::cerr << "tunedrive-server: --bind needs an address\n" << kUsage;
                return 2;
            }
        } else if (a == "--region") {
            if (!value(options.defaultRegion)) {
                std::cerr << "tunedrive-server: --region needs a tag\n" << kUsage;
                return 2;
            }
        } else if (a == "--max-connections") {
            if (!value(v) || !ParseNumber(v, 1, 4095, maxConnections)) {
                std::cerr << "tunedrive-server: --max-connections needs a number from 1 to 4095\n"
                          << kUsage;
                return 2;
            }
        } else if (a == "--quiet") {
            quiet = true;
        } else {
            std::cerr << "tunedrive-server: unknown argument " << a << "\n" << kUsage;
            return 2;
        }
    }

    engine::Log log;
    log.AddSink([quiet](const engine::LogLine& line) {
        if (quiet && line.level == engine::LogLevel::Info) return;
        std::ostream& out = line.level == engine::LogLevel::Info ? std::cout : std::cerr;
        out << "[" << engine::LogLevelName(line.level) << "] " << line.text << std::endl;
    });

    auto start = std::chrono::steady_clock::now();
    net::RoomServer server(
        log,
        [start] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        },
        options);
    net::EnetServerHost host(log);
    if (!host.Start(static_cast<std::uint16_t>(port), bind, static_cast<size_t>(maxConnections))) {
        std::cerr << "tunedrive-server: cannot serve UDP port " << port << " on " << bind << "\n";
        return 1;
    }
    host.Attach(&server);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    log.Info("Room server listening on UDP port " + std::to_string(host.Port()) + " (" + bind +
             ")");

    while (!gStop.load())
        host.Service(10);

    log.Info("Room server stopping: " + std::to_string(server.ConnectionCount()) +
             " connections, " + std::to_string(server.RoomCount()) + " rooms");
    host.Stop();
    log.Info("Room server stopped");
    return 0;
}
