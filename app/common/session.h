#pragma once
// Plays a session: one or more Worlds (the player and, for online play, friends) driven by a
// script of player actions, printing what a player would see change.
//
// Script lines (blank lines and lines starting with '#' are skipped):
//   world NAME                 later lines act on this World ("player" at the start)
//   friend NAME                boot another copy of the game that plays along (and act on it)
//   wait SECONDS               let the game run
//   wait-scene NAME [SECONDS]  run until the scene is active (fails after the time, 30 s)
//   wait-for PATH [SECONDS]    run until the object at PATH is active
//   wait-text PATH TEXT...     run until the label or text at PATH shows TEXT
//   tap PATH                   press the button at PATH (object path, "Canvas/Shop/Buy")
//   slide PATH VALUE           move the slider at PATH
//   type PATH TEXT...          type into the input field at PATH and finish editing
//   axis NAME VALUE            hold an input axis ("Vertical", "Horizontal", ...)
//   drive GAS BRAKE STEER SECONDS  drive the active car with these inputs for a while
//   show PATH                  print the text at PATH
//   show-car                   print the player's car: its paint and its stored tuning
//   show-cars                  print every car in the scene: whose it is and its paint
//   show-rooms                 print what the player sees of online play (room or room list)
//   show-settings              print the engine settings in force (quality, samples, volume...)
//   ad-watched                 the rewarded video on screen is watched to its end
//   say TEXT...                print a line
// A step that cannot be carried out ends the session with an error.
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
    long long frameLimit = 0;                            // 0: none
    std::function<void(engine::World&)> onWorldCreated;  // e.g. to register content
};

class Session {
public:
    Session(SessionConfig config, std::ostream& out);
    ~Session();

    // Runs a whole script; false (after printing why) when a step failed.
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
    void WatchTexts(const std::string& name, engine::World& w);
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
    long long frames_ = 0;
    int lineNumber_ = 0;
};

// The built-in session: what `tunedrive` plays without --script.
const std::string& BuiltinSession();

}  // namespace app
