#pragma once
// Plays a session: one or more Worlds (the player and, for online play, friends) driven by a
// script of player actions, printing what a player would see change.
//
// The script's verbs are listed, one line each, by SessionScriptHelp() (and `tunedrive --help`).
// A step that cannot be carried out ends the session with an error.
#include <chrono>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace net {
class LocalSession;
}

namespace app {

struct SessionConfig {
    std::string prefsPath;  // the player's preference file; friends keep theirs in memory
    std::string server;     // HOST:PORT of a room server; empty: an in-process one
    bool printLog = true;
    bool realtime = false;     // frames paced by the wall clock, scheduler in threads mode
    long long frameLimit = 0;  // 0: none; reaching it ends the session as asked
    std::function<void(engine::World&)> onWorldCreated;  // e.g. to register content
};

class Session {
public:
    Session(SessionConfig config, std::ostream& out);
    ~Session();

    // Runs a whole script; false (after printing why) when a step failed. Reaching the frame
    // limit ends it early and counts as played.
    bool Run(const std::string& script);
    // One line; false when it failed (the error is printed).
    bool Execute(const std::string& line);

    engine::World& world(const std::string& name);
    engine::World& current() { return *worlds_.at(current_); }
    void Step();
    // Every World quits (and saves its preferences), as when the app is closed.
    void QuitAll();

private:
    engine::World& Boot(const std::string& name, bool player);
    bool RunFor(float seconds);
    bool RunUntil(const std::function<bool()>& pred, float seconds);
    bool Fail(const std::string& why);
    bool FrameLimitReached();
    void WatchTexts(const std::string& name, engine::World& w);
    void WatchLights(const std::string& name, engine::World& w);
    engine::GameObject* FindPath(engine::World& w, const std::string& path);

    SessionConfig config_;
    std::ostream& out_;
    std::unique_ptr<net::LocalSession> local_;
    std::map<std::string, std::unique_ptr<engine::World>> owned_;
    std::map<std::string, engine::World*> worlds_;
    std::vector<std::string> order_;
    std::string current_;
    struct Seen {
        std::string text;
        double printedAt = -1;
        std::string pending;
        bool hasPending = false;
    };
    std::map<std::string, std::map<std::string, Seen>> texts_;
    // Per World: the zoned lights seen, by instance id, and whether each was on.
    std::map<std::string, std::map<int, bool>> lights_;
    long long frames_ = 0;
    bool limitReached_ = false;
    // Real time: when the next frame is due, and when the last one was stepped.
    std::chrono::steady_clock::time_point nextFrame_{};
    std::chrono::steady_clock::time_point lastFrame_{};
    int lineNumber_ = 0;
    std::string line_;
};

// The script's verbs, one line each, as `tunedrive --help` prints them.
std::string SessionScriptHelp();

// The built-in session: what `tunedrive` plays without --script.
const std::string& BuiltinSession();

}  // namespace app
