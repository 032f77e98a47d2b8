// The headless game host: boots the loader scene and plays a session, the built-in one or a
// script given with --script.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/common/host.h"
#include "app/common/large_pages.h"
#include "app/common/session.h"

int main(int argc, char** argv) {
    // Before anything is built, so that every World's objects land in the marked range.
    app::PutHeapOnLargePages();
    // A line at a time, also into a pipe or a file: another program (a second player's
    // script runner, a tester's tail) reads the transcript as it grows.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::vector<std::string> args(argv + 1, argv + argc);
    app::HostOptions options;
    if (auto error = app::ParseHostOptions(args, options)) {
        std::cerr << "tunedrive: " << *error << "\n" << app::HostUsage();
        return 2;
    }
    if (options.help) {
        std::cout << app::HostUsage();
        return 0;
    }
    std::string script = app::BuiltinSession();
    if (!options.scriptPath.empty()) {
        std::ifstream in(options.scriptPath);
        if (!in) {
            std::cerr << "tunedrive: cannot read " << options.scriptPath << "\n";
            return 2;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        script = ss.str();
    }
    app::SessionConfig config;
    // Without --prefs, progress lives in the user's data folder and survives between runs.
    config.prefsPath = options.prefsPath.empty() ? app::DefaultPrefsPath() : options.prefsPath;
    config.server = options.server;
    config.realtime = options.realtime || !options.server.empty();
    config.printLog = !options.quietLog;
    config.frameLimit = options.frames.value_or(0);
    bool ok;
    {
        app::Session session(config, std::cout);
        ok = session.Run(script);
        session.QuitAll();
    }
    return ok ? 0 : 1;
}
