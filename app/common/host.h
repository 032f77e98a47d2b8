#pragma once
// The headless game host: boots a World from the build list and runs frames.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace app {

struct HostOptions {
    std::optional<long long> frames;  // frame limit; none: until quit
    std::string prefsPath;
    std::string scriptPath;
    std::string server;  // HOST:PORT of a room server
    bool quietLog = false;
    bool help = false;
};

// Parses the command line; returns an error text for a bad one.
std::optional<std::string> ParseHostOptions(const std::vector<std::string>& args, HostOptions& out);
const char* HostUsage();

// Prints the game's log lines to `out` as "[level] text".
int AttachLogPrinter(engine::Log& log, std::ostream& out);

}  // namespace app
