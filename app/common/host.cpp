/*
 * Turns the command line into host options, works out the default preference file and connects the
 * game's log to a stream. The parser stops at the first bad argument and hands back its error
 * text; an empty result means the whole line was read. Parsing touches no files: the default path
 * is found, and its folder made, by a separate call.
 */
#include "app/common/host.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <system_error>

#include "app/common/session.h"

namespace app {

std::string HostUsage() {
    return std::string(
               "usage: tunedrive [--frames N] [--prefs PATH] [--script FILE] [--server HOST:PORT] "
               "[--realtime] [--quiet-log] [--help]\n"
               "  --frames N          stop after N frames (and exit 0)\n"
               "  --prefs PATH        preference file (created when missing); default: the user's\n"
               "                      data folder, $XDG_DATA_HOME/tunedrive/prefs.json\n"
               "  --script FILE       play a session script instead of the built-in session\n"
               "  --server HOST:PORT  play online against a running tunedrive-server (in real "
               "time)\n"
               "  --realtime          pace frames by the wall clock, as a phone would\n"
               "  --quiet-log         do not print the game's log\n"
               "Exit status: 0 when the session played to its end or to --frames, 1 when a step\n"
               "of it could not be carried out (printed with its line), 2 for a bad command line.\n"
               "\n") +
           SessionScriptHelp();
}

std::string DefaultPrefsPath() {
    namespace fs = std::filesystem;
    fs::path dir;
    // A relative XDG_DATA_HOME is passed over and an empty variable counts as unset, so the choice
    // falls to HOME. With HOME=/home/u the folder is /home/u/.local/share/tunedrive.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        dir = fs::path(xdg) / "tunedrive";
    else if (const char* home = std::getenv("HOME"); home && *home)
        dir = fs::path(home) / ".local" / "share" / "tunedrive";
    else
        return {};
    // This overload reports failure through ec where the other would throw. A folder that already
    // exists is no error, so later runs get the same path.
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return {};
    return (dir / "prefs.json").string();
}

std::optional<std::string> ParseHostOptions(const std::vector<std::string>& args,
                                            HostOptions& out) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i onto the value so that the loop does not read it as an option. The next argument
        // is taken as it stands: after --prefs, even --help becomes the path.
        auto value = [&](const char* flag) -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            (void)flag;
            return args[++i];
        };
        if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--frames") {
            auto v = value("--frames");
            long long n = 0;
            if (!v) return "--frames needs a number";
            // from_chars stops at the first character it cannot use, so p must also reach the end
            // of the text: "12x" yields 12 and is refused. A number too large for long long sets
            // ec.
            auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
            if (ec != std::errc() || p != v->data() + v->size() || n < 0)
                return "--frames needs a number";
            out.frames = n;
        } else if (a == "--prefs") {
            auto v = value("--prefs");
            if (!v) return "--prefs needs a path";
            out.prefsPath = *v;
        } else if (a == "--script") {
            auto v = value("--script");
            if (!v) return "--script needs a file";
            out.scriptPath = *v;
        } else if (a == "--server") {
            auto v = value("--server");
            if (!v || v->find(':') == std::string::npos) return "--server needs HOST:PORT";
            out.server = *v;
        } else if (a == "--realtime") {
            out.realtime = true;
        } else if (a == "--quiet-log") {
            out.quietLog = true;
        } else {
            return "unknown option " + a;
        }
    }
    return std::nullopt;
}

// The sink keeps a reference to out, so the stream must live as long as the log can still send it
// lines.
int AttachLogPrinter(engine::Log& log, std::ostream& out) {
    return log.AddSink([&out](const engine::LogLine& line) {
        out << "[" << engine::LogLevelName(line.level) << "] " << line.text << "\n";
    });
}

}  // namespace app
