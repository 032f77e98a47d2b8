// The host's conventions: options, where preferences live, how a session ends, real time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "app/common/host.h"
#include "app/common/session.h"

namespace {

// ParseHostOptions returns something that tests true when it refuses a line, so the good command
// line is the EXPECT_FALSE one and its results come back through the second argument.
TEST(Host, OptionsParseAndRefuseBadOnes) {
    app::HostOptions o;
    EXPECT_FALSE(app::ParseHostOptions({"--realtime", "--frames", "12", "--server", "h:1"}, o));
    EXPECT_TRUE(o.realtime);
    EXPECT_EQ(o.frames, 12);
    EXPECT_EQ(o.server, "h:1");
    // The refused lines are a negative frame count, an option with its value missing, a server
    // written without the host:port form that "h:1" has, and an unknown option. Keep the inner
    // lists non-empty, since front() names the failing case.
    for (std::vector<std::string> bad : {std::vector<std::string>{"--frames", "-1"},
                                         {"--frames"},
                                         {"--server", "nohost"},
                                         {"--bogus"}}) {
        app::HostOptions b;
        EXPECT_TRUE(app::ParseHostOptions(bad, b)) << bad.front();
    }
}

// Entries are matched as plain substrings, argument word included, so rewording "wait SECONDS" in
// the usage text fails here even if the verb still works.
TEST(Host, HelpListsEveryScriptVerb) {
    std::string help = app::HostUsage();
    for (const char* verb :
         {"world NAME", "friend NAME", "wait SECONDS", "wait-scene", "wait-for", "wait-text",
          "tap PATH", "slide PATH", "type PATH", "axis NAME", "drive GAS", "show PATH", "show-car",
          "show-cars", "show-rooms", "show-settings", "ad-watched", "say TEXT"})
        EXPECT_NE(help.find(verb), std::string::npos) << verb;
}

// Restores an environment variable when the test ends.
struct EnvGuard {
    std::string name;
    std::optional<std::string> old;
    explicit EnvGuard(std::string n) : name(std::move(n)) {
        // The value is copied into a string at once, because the pointer getenv returns may not
        // survive a later setenv.
        if (const char* v = std::getenv(name.c_str())) old = v;
    }
    ~EnvGuard() {
        // An unset variable is not the same as an empty one; an empty optional records that it was
        // unset, and it is unset again.
        if (old)
            setenv(name.c_str(), old->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

TEST(Host, PreferencesLiveInTheUsersDataFolder) {
    EnvGuard xdg("XDG_DATA_HOME"), home("HOME");
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder.
    fs::path base = fs::temp_directory_path() / ("tunedrive_host_" + std::to_string(getpid()));
    fs::remove_all(base);

    setenv("XDG_DATA_HOME", (base / "data").c_str(), 1);
    EXPECT_EQ(app::DefaultPrefsPath(), (base / "data" / "tunedrive" / "prefs.json").string());
    // The tree was removed above, so this folder exists because DefaultPrefsPath made it; the
    // check has to follow that call.
    EXPECT_TRUE(fs::is_directory(base / "data" / "tunedrive"));

    // Unset or relative: the folder under HOME.
    for (const char* value : {"", "relative/dir"}) {
        setenv("XDG_DATA_HOME", value, 1);
        setenv("HOME", (base / "home").c_str(), 1);
        EXPECT_EQ(app::DefaultPrefsPath(),
                  (base / "home" / ".local" / "share" / "tunedrive" / "prefs.json").string());
    }
    fs::remove_all(base);
}

app::SessionConfig Quiet(long long frames = 0) {
    app::SessionConfig c;
    c.printLog = false;
    // A limit of 0 sets no end: the sessions made without a count run until their script finishes
    // or fails.
    c.frameLimit = frames;
    return c;
}

TEST(Host, TheFrameLimitEndsTheSessionAsAskedAndAFailedStepSaysWhich) {
    {
        std::ostringstream out;
        app::Session s(Quiet(30), out);
        // Reaching the limit counts as success, so Run returns true although the last line of the
        // script never ran.
        EXPECT_TRUE(s.Run("wait 0.1\nwait 10\nsay not reached\n"));
        EXPECT_NE(out.str().find("stopped after 30 frames"), std::string::npos) << out.str();
        EXPECT_EQ(out.str().find("not reached"), std::string::npos);
    }
    {
        std::ostringstream out;
        app::Session s(Quiet(), out);
        EXPECT_FALSE(s.Run("wait 0.1\ntap Canvas/Nowhere\nsay not reached\n"));
        EXPECT_NE(out.str().find("line 2 (tap Canvas/Nowhere): no active object"),
                  std::string::npos)
            << out.str();
    }
}

TEST(Host, RealTimeFollowsTheWallClock) {
    app::SessionConfig c = Quiet();
    c.realtime = true;
    std::ostringstream out;
    app::Session s(c, out);
    double before = s.current().realtime();
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(s.Run("wait 0.5\n"));
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double game = s.current().realtime() - before;
    // The game's clock never runs ahead of the wall's (waits and timeouts last as long as they
    // say); on a busy machine it may fall a little behind.
    EXPECT_GE(game, 0.49);
    // Both bounds leave slack for frame and timer steps: a game time of 0.50 needs at least 0.48
    // on the wall. The wall time has no upper bound, so a slow machine does not fail the test.
    EXPECT_GE(wall, game - 0.02);
}

}  // namespace
