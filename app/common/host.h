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
    std::string server;     // HOST:PORT of a room server
    bool realtime = false;  // frames paced by the wall clock (always so with a server)
    bool quietLog = false;
    bool help = false;
};

// Parses the command line; returns an error text for a bad one.
std::optional<std::string> ParseHostOptions(const std::vector<std::string>& args, HostOptions& out);
std::string HostUsage();

// Where the game keeps its preferences when no --prefs is given: the user's data folder,
// $XDG_DATA_HOME/tunedrive/prefs.json (~/.local/share/tunedrive/prefs.json when unset). The
// folder is created; empty when no folder can be found or made.
std::string DefaultPrefsPath();

// Prints the game's log lines to `out` as "[level] text".
int AttachLogPrinter(engine::Log& log, std::ostream& out);

}  // namespace app
