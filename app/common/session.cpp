/*
 * Plays a text script against one or more Worlds and writes a transcript of what happens. Run
 * reads the script line by line and Execute carries out each line on the current World. Steps that
 * take time go through RunFor or RunUntil, which call Step until a clock or a condition ends them.
 * Step moves the Worlds on by one frame, then reports texts and lamps that changed. A step that
 * returns false ends the script, and limitReached_ tells a stop at the frame limit from a failure.
 */
#include "app/common/session.h"

#include <charconv>
#include <cmath>
#include <ostream>
#include <set>
#include <sstream>
#include <thread>

#include "app/common/host.h"
#include "content/build_list.h"
#include "engine/ads/ads.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/text.h"
#include "engine/input/input.h"
#include "engine/input/virtual_input.h"
#include "engine/render/light.h"
#include "engine/render/quality_settings.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/engine_sound.h"
#include "engine/vehicle/skidmarks.h"
#include "engine/vehicle/vehicle_registry.h"
#include "game/cameras/describe.h"
#include "game/cars/t_rings.h"
#include "game/cars/tuning_data.h"
#include "game/dashboards/dials.h"
#include "game/interactions/interactions_manager.h"
#include "game/online/car_nickname_label.h"
#include "game/online/describe.h"
#include "game/scenery/light_zones.h"
#include "game/scenery/smoke.h"
#include "net/bridge/local_session.h"
#include "net/bridge/network.h"
#include "net/bridge/network_view.h"

namespace app {

namespace {

// Splits at any run of whitespace, so no word is ever empty and a blank line gives no words. An
// object path or scene name in a script is therefore one word, without spaces.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    std::string s;
    while (in >> s)
        w.push_back(s);
    return w;
}

// Joins the words from index `from` with single spaces, so runs of spaces in the script line are
// lost: "say a   b" prints "a b". An index past the last word gives an empty string.
std::string Rest(const std::vector<std::string>& w, size_t from) {
    std::string r;
    for (size_t i = from; i < w.size(); ++i)
        r += (i > from ? " " : "") + w[i];
    return r;
}

// Accepts a word only when the whole of it is a finite number: "1.5" passes, while "1.5s", "+1",
// "inf" and "nan" do not. from_chars ignores the locale, so the decimal sign is a point on every
// machine. After a refusal, out may still hold a partly read value.
bool ToFloat(const std::string& s, float& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// What a label or text shows, if the object has one.
bool ShownText(engine::GameObject* go, std::string& out) {
    // The order matters for an object that carries more than one of these: the label wins over the
    // text, and the text over the input field. `go` must not be null, and `out` is left alone when
    // the result is false.
    if (auto* l = go->GetComponent<engine::Label>()) {
        out = l->visibleText();
        return true;
    }
    if (auto* t = go->GetComponent<engine::Text>()) {
        out = t->text;
        return true;
    }
    if (auto* f = go->GetComponent<engine::InputField>()) {
        out = f->displayedText();
        return true;
    }
    return false;
}

// The active car's engine as the player hears it: the pitch and the loudest layer's volume of
// the sound in use (the speed-driven sound, or the RPM-driven set that is shown).
std::string DescribeEngineSound(engine::CarController& car) {
    struct Layer {
        const char* source;
        const char* heard;
    };
    auto describe = [](engine::Component& sound, float pitch, std::initializer_list<Layer> layers) {
        // Starting at zero with a strict comparison means that a layer playing at volume 0 still
        // counts as silent, and that of two equally loud layers the one listed first is named.
        // Layers whose child object or audio source is missing are skipped.
        float best = 0.0f;
        const char* heard = "silent";
        for (const Layer& layer : layers) {
            engine::Transform* t = sound.transform()->Find(layer.source);
            auto* s = t ? t->gameObject()->GetComponent<engine::AudioSource>() : nullptr;
            if (s && s->isPlaying() && s->volume() > best) {
                best = s->volume();
                heard = layer.heard;
            }
        }
        return "pitch " + engine::text::FormatFixed(pitch, 2) + ", volume " +
               engine::text::FormatFixed(best, 2) + " (" + heard + ")";
    };
    // The speed-driven sound takes precedence; the RPM-driven sets are looked at only when the car
    // has none.
    if (auto* s = car.gameObject()->GetComponentInChildren<engine::SpeedEngineSound>())
        return "engine sound " + describe(*s, s->pitch(),
                                          {{"Engine Acceleration", "on the gas"},
                                           {"Engine Deceleration", "off the gas"},
                                           {"Engine Reverse", "reversing"}});
    // Returns on the first pass, so just the first set found is described; the loop form also
    // covers a car with no set at all, which falls through to the last line.
    for (auto* s : car.gameObject()->GetComponentsInChildren<engine::RpmEngineSound>())
        return s->gameObject()->name() + " engine sound " +
               describe(*s, s->pitch(),
                        {{"Engine Low On", "low revs, on the gas"},
                         {"Engine Low Off", "low revs, off the gas"},
                         {"Engine High On", "high revs, on the gas"},
                         {"Engine High Off", "high revs, off the gas"},
                         {"Engine Reverse", "reversing"}});
    return "no engine sound";
}

}  // namespace

// Written by hand beside the command chain in Execute: a step added, renamed or given another
// argument there has to be changed here too, since nothing ties the two together.
std::string SessionScriptHelp() {
    return "Session script (one step a line; blank lines and lines starting with # are skipped):\n"
           "  world NAME                 later lines act on this World (\"player\" at the start)\n"
           "  friend NAME                boot another copy of the game that plays along\n"
           "  wait SECONDS               let the game run\n"
           "  wait-scene NAME [SECONDS]  run until the scene is active (fails after 30 s)\n"
           "  wait-for PATH [SECONDS]    run until the object at PATH is active\n"
           "  wait-text PATH TEXT...     run until the label or text at PATH shows TEXT\n"
           "  wait-button PATH [SECONDS] run until the button at PATH can be pressed\n"
           "  wait-text-has PATH TEXT... run until the text at PATH contains TEXT (30 s)\n"
           "  wait-players N [SECONDS]   run until the room has N players (fails after 30 s)\n"
           "  wait-cars N [SECONDS]      run until the scene has N cars (fails after 30 s)\n"
           "  tap PATH                   press the button at PATH (\"Canvas/Shop/Buy\")\n"
           "  slide PATH VALUE           move the slider at PATH\n"
           "  type PATH TEXT...          type into the input field at PATH and finish editing\n"
           "  scroll PATH VALUE          drag the scrollbar at PATH to VALUE (0 to 1), let go\n"
           "  axis NAME VALUE            hold an input axis (\"Vertical\", \"Horizontal\", ...)\n"
           "  drive GAS BRAKE STEER SECONDS  drive the active car with these inputs for a while\n"
           "  stick NAME VALUE           hold an on-screen stick's axis (\"Vertical\", \"WW\", "
           "...)\n"
           "  show PATH                  print the text at PATH\n"
           "  show-car                   print the player's car: its paint and stored tuning\n"
           "  show-cars                  print every car in the scene: whose it is, its paint\n"
           "  show-rooms                 print what the player sees of online play\n"
           "  show-settings              print the engine settings in force (quality, volume...)\n"
           "  ad-watched                 the rewarded video on screen is watched to its end\n"
           "  show-doors                 print every car's doors, hood and trunk\n"
           "  show-camera                print which camera shows (or photo mode, or the drone)\n"
           "  show-cockpit               print the cockpit preset stored for the current car\n"
           "  show-dials                 print the speedometer and the active car's speed dial\n"
           "  show-engine                print the active car's engine sound: pitch, volume\n"
           "  smoke on|off               switch the tyre smoke, as the graphics settings do\n"
           "  show-smoke                 print how many wheels may smoke and how many smoke now\n"
           "  say TEXT...                print a line\n";
}

// The local network has to exist before Boot, which looks at local_ to decide how a World is
// connected. With a server address local_ stays null for the life of the session. `out` is held by
// reference and must outlive the session.
Session::Session(SessionConfig config, std::ostream& out) : config_(std::move(config)), out_(out) {
    if (config_.server.empty()) local_ = std::make_unique<net::LocalSession>();
    Boot("player", true);
    current_ = "player";
}

Session::~Session() {
    // Worlds before the network they are attached to.
    owned_.clear();
    local_.reset();
}

// Builds a World, connects it and opens scene 0. Only the player's World is given the preference
// file, so a friend does not read or write the player's settings through it. The caller checks
// that the name is free, because a second World under one name would replace the first in owned_
// and destroy it.
engine::World& Session::Boot(const std::string& name, bool player) {
    engine::WorldOptions wo;
    if (player) wo.prefsPath = config_.prefsPath;
    // Against a real server, waits, timeouts and send rates must mean what they say.
    if (config_.realtime) wo.scheduler = engine::SchedulerMode::Threads;
    wo.buildList = content::BuildList();
    auto w = std::make_unique<engine::World>(wo);
    engine::World& world = *w;
    if (config_.printLog) {
        // The name is captured by value because the sink outlives this call, while the parameter
        // may refer to a word of the script line being executed.
        world.log().AddSink([this, name](const engine::LogLine& line) {
            out_ << "  [" << name << " log] " << line.text << "\n";
        });
    }
    world.AddHook(engine::FramePhase::SceneLoaded, [this, name, &world] {
        out_ << "[" << name << "] scene \"" << world.activeScene().name << "\"\n";
    });
    if (local_)
        local_->Attach(world);
    else
        net::Network::Of(world).UseUdp(config_.server);
    // Called once the World is connected but before its first scene loads, so whatever the
    // callback sets up is in place for that scene.
    if (config_.onWorldCreated) config_.onWorldCreated(world);
    // owned_ keeps the World alive, worlds_ finds it by name and order_ fixes the order in which
    // the Worlds are stepped and reported. All three are filled before the scene loads. Moving the
    // unique_ptr does not move the World, so the reference taken above stays good.
    owned_[name] = std::move(w);
    worlds_[name] = &world;
    order_.push_back(name);
    world.LoadSceneNow(0);
    return world;
}

// The name must belong to a booted World: at() throws for an unknown one, where operator[] would
// quietly add a null pointer.
engine::World& Session::world(const std::string& name) {
    return *worlds_.at(name);
}

void Session::Step() {
    float dt = 0.0f;  // 0: each World's own frame time
    if (config_.realtime) {
        // Frames at the target rate of the wall clock; a World that falls behind steps the
        // time that passed (at most a tenth of a second), so its clock keeps to the wall's.
        using clock = std::chrono::steady_clock;
        // The pace comes from the current World's frame time, so switching Worlds in the script
        // can change it for all of them.
        const auto frame = std::chrono::duration_cast<clock::duration>(
            std::chrono::duration<double>(current().frameTime()));
        auto now = clock::now();
        // A default time point marks the first frame. Setting the last frame one frame back gives
        // that frame an ordinary dt, and a due time of now means it does not sleep.
        if (lastFrame_ == clock::time_point{}) {
            lastFrame_ = now - frame;
            nextFrame_ = now;
        }
        if (now < nextFrame_) {
            std::this_thread::sleep_until(nextFrame_);
            now = clock::now();
        }
        // The due time advances by whole frames, so small delays even out, but it is never left
        // more than one frame behind now. With 20 ms frames, a due time of 100 ms and a stall
        // until 500 ms, it becomes max(120, 480) = 480 ms: the next frame starts without sleeping,
        // and there is no burst of some twenty frames to catch up.
        nextFrame_ = std::max(nextFrame_ + frame, now - frame);
        dt = std::min(std::chrono::duration<float>(now - lastFrame_).count(), 0.1f);
        lastFrame_ = now;
    }
    // With the local network, the Worlds attached to it are stepped through it. Against a server
    // they are stepped here in boot order, with dt when frames follow the wall clock and otherwise
    // with their own frame time.
    if (local_) {
        local_->Step();
    } else {
        for (auto& n : order_) {
            if (dt > 0.0f)
                worlds_[n]->Step(dt);
            else
                worlds_[n]->Step();
        }
    }
    // Counts one frame per Step however many Worlds there are, so the frame limit does not shrink
    // when friends join. The watchers run after all Worlds have moved, which puts a change in the
    // transcript in the same frame for each.
    ++frames_;
    for (auto& n : order_) {
        WatchTexts(n, *worlds_[n]);
        WatchLights(n, *worlds_[n]);
    }
}

// Compares each lamp with its state from the frame before, kept per World in lights_ under the
// lamp's instance ID. A lamp met for the first time is only recorded, so opening a scene does not
// list all its lamps.
void Session::WatchLights(const std::string& name, engine::World& w) {
    // One line per frame for the lamps that came on, one for those that went off.
    auto& seen = lights_[name];
    std::string on, off;
    std::set<int> present;
    for (auto* zone : w.FindObjectsOfType<game::LightZones::LightZone>()) {
        if (!zone->started()) continue;  // its lamps are switched off when it starts
        for (const auto& ref : zone->lights) {
            engine::Light* light = ref.get();
            // Zones may share a lamp. The insert succeeds only once per ID, so a shared lamp is
            // handled and listed a single time in a frame.
            if (!light || !present.insert(light->GetInstanceID()).second) continue;
            bool lit = light->isActiveAndEnabled();
            auto [it, first] = seen.try_emplace(light->GetInstanceID(), lit);
            if (first || it->second == lit) continue;
            it->second = lit;
            std::string& list = lit ? on : off;
            list += (list.empty() ? "" : ", ") + light->gameObject()->path();
        }
    }
    // Forgets lamps that no started zone lists any more, such as those of a closed scene. Without
    // this the map would grow with each scene, and a lamp that came back would be compared with an
    // outdated state.
    std::erase_if(seen, [&](const auto& e) { return !present.count(e.first); });
    if (!on.empty()) out_ << "[" << name << "] lights on: " << on << "\n";
    if (!off.empty()) out_ << "[" << name << "] lights off: " << off << "\n";
}

// Prints what each label and text shows when it differs from the last print, with one record per
// object path in texts_. The path is the key, so an object that is destroyed and built again at
// the same place with the same text is not printed twice.
void Session::WatchTexts(const std::string& name, engine::World& w) {
    // Texts that change every frame (clocks) are printed at most twice a second. The gauges'
    // read-outs follow every car's speed and would flood the transcript: show-dials prints them.
    auto& seen = texts_[name];
    double now = w.realtime();
    std::set<const engine::Label*> gauges;
    for (auto* d : w.FindObjectsOfType<game::SpeedDial>())
        gauges.insert(d->Text.get());
    for (auto* d : w.FindObjectsOfType<game::SpeedometrLerp>())
        gauges.insert(d->KMH.get());
    // Paths and texts are copied out before anything is compared. Labels go in first, so where a
    // label and a plain text share a path the label is the one shown.
    std::vector<std::pair<std::string, std::string>> shown;
    for (auto* l : w.FindObjectsOfType<engine::Label>())
        if (!gauges.count(l)) shown.emplace_back(l->gameObject()->path(), l->visibleText());
    for (auto* t : w.FindObjectsOfType<engine::Text>())
        shown.emplace_back(t->gameObject()->path(), t->text);
    std::set<std::string> visited;
    for (auto& [path, text] : shown) {
        // Two texts at one path (a label and its twin) are shown once, the first one.
        if (!visited.insert(path).second) continue;
        auto& s = seen[path];
        // A text that is cleared for a moment and shows the same again has not changed.
        if (text.empty()) continue;
        if (text == s.text && !s.hasPending) continue;
        // The text went back to what was last printed while a change was being held, so there is
        // nothing left to print and the hold is dropped.
        if (text == s.text) {
            s.hasPending = false;
            continue;
        }
        // The half second is counted from the last print. A text printed at 10.0 s that changes at
        // 10.2 s is held; each later frame compares again, and the first one at or after 10.5 s
        // prints what is shown by then. Values in between are left out of the transcript.
        if (s.printedAt >= 0 && now - s.printedAt < 0.5) {
            s.pending = text;
            s.hasPending = true;
            continue;
        }
        // A log that grows by lines (the chat) prints only its new lines; every line of a
        // text carries the prefix, so each reads on its own.
        std::string_view shownPart = text;
        // The old text must be a full prefix followed by a line break, with at least one more
        // character after it. From "a\nb" to "a\nb\nc" only "c" is printed; from "a" to "ab" the
        // whole text is. The size test also keeps the index of the line break inside the text.
        if (!s.text.empty() && text.size() > s.text.size() + 1 &&
            text.compare(0, s.text.size(), s.text) == 0 && text[s.text.size()] == '\n')
            shownPart.remove_prefix(s.text.size() + 1);
        // shownPart is a view into `text`, the copy in `shown`, and not into s.text, so replacing
        // s.text here does not disturb the lines printed below.
        s.text = text;
        s.hasPending = false;
        s.printedAt = now;
        size_t from = 0;
        // The test is <= so that a text ending in a line break also prints its empty last line:
        // "a\n" gives "a" and then an empty line. After the last piece `from` is one past the
        // size, which ends the loop.
        while (from <= shownPart.size()) {
            size_t end = shownPart.find('\n', from);
            if (end == std::string_view::npos) end = shownPart.size();
            out_ << "[" << name << "] " << path << ": " << shownPart.substr(from, end - from)
                 << "\n";
            from = end + 1;
        }
    }
}

// Passes the quit to every World in boot order. The Worlds stay owned by the session until its
// destructor.
void Session::QuitAll() {
    for (auto& n : order_)
        worlds_[n]->Quit();
}

// Always returns false, so a step can end with `return Fail(...)`. The message uses the line
// number and text that Run stored before executing the step.
bool Session::Fail(const std::string& why) {
    // Stopping at the frame limit is not a failure of the step that was running.
    if (limitReached_) return false;
    out_ << "session: line " << lineNumber_ << " (" << line_ << "): " << why << "\n";
    return false;
}

// A limit of zero or less means no limit. The waits ask this before each frame, and the answer is
// kept in limitReached_ so that Fail and Run can tell this stop from a failed step.
bool Session::FrameLimitReached() {
    if (config_.frameLimit <= 0 || frames_ < config_.frameLimit) return false;
    limitReached_ = true;
    return true;
}

// Runs on the current World's clock, not on a frame count. The microsecond taken off keeps
// rounding in the summed frame times from adding a frame: fifty frames of 0.02 s may add up to
// slightly under 1 s, and a wait of 1 should still end there. False means the frame limit was
// reached.
bool Session::RunFor(float seconds) {
    engine::World& w = current();
    double end = w.realtime() + seconds - 1e-6;
    while (w.realtime() < end) {
        if (FrameLimitReached()) return false;
        Step();
    }
    return true;
}

// Tests the condition before the first frame, so one that already holds costs no time, and tests
// it once more after the last frame before giving up. False stands for both a timeout and the
// frame limit; callers pass it to Fail, which stays silent for the limit.
bool Session::RunUntil(const std::function<bool()>& pred, float seconds) {
    engine::World& w = current();
    double end = w.realtime() + seconds;
    while (true) {
        {
            // The condition looks into the World and so runs inside its scope. The inner block
            // closes that scope before Step, which moves the other Worlds as well.
            engine::World::Scope scope(w);
            if (pred()) return true;
        }
        if (w.realtime() >= end) return false;
        if (FrameLimitReached()) return false;
        Step();
    }
}

engine::GameObject* Session::FindPath(engine::World& w, const std::string& path) {
    return w.Find(path);
}

// Returns true when the script ends or the frame limit stops it, and false at the first step that
// fails; later lines are then not run. Blank and comment lines are counted too, so the reported
// number matches the script's own lines.
bool Session::Run(const std::string& script) {
    std::istringstream in(script);
    std::string line;
    lineNumber_ = 0;
    while (std::getline(in, line)) {
        ++lineNumber_;
        line_ = line;
        if (Execute(line)) continue;
        if (!limitReached_) return false;
        out_ << "session: stopped after " << frames_ << " frames, as asked\n";
        return true;
    }
    return true;
}

// Tries the steps one after another, testing the name and usually the word count together. A line
// with the wrong number of words, or in several steps a bad number, matches nothing and ends at
// the last line as unreadable. Steps that can say more check their numbers inside and fail with
// their own message.
bool Session::Execute(const std::string& line) {
    auto w = Words(line);
    if (w.empty() || w[0][0] == '#') return true;
    const std::string& cmd = w[0];
    // Bound once for the whole step. The world and friend steps change current_, but this
    // reference and the scope stay with the World the line began in; the new one takes effect from
    // the next line.
    engine::World& world = current();
    engine::World::Scope scope(world);
    float f = 0;
    if (cmd == "world" && w.size() == 2) {
        if (!worlds_.count(w[1])) return Fail("no world named " + w[1]);
        current_ = w[1];
        return true;
    }
    // The new World becomes the current one, so the lines after this act on the friend until a
    // world step switches back.
    if (cmd == "friend" && w.size() == 2) {
        if (worlds_.count(w[1])) return Fail("a world named " + w[1] + " exists");
        Boot(w[1], false);
        current_ = w[1];
        return true;
    }
    if (cmd == "wait" && w.size() == 2 && ToFloat(w[1], f)) return RunFor(f);
    if (cmd == "wait-scene" && w.size() >= 2) {
        float t = 30;
        if (w.size() == 3 && !ToFloat(w[2], t)) return Fail("bad time");
        std::string name = w[1];
        // The name alone is not enough: while another load is pending the active scene is about to
        // be replaced, and the next steps would act on objects that are going away.
        if (!RunUntil([&] { return world.activeScene().name == name && !world.scenePending(); }, t))
            return Fail("scene \"" + name + "\" did not open (now \"" + world.activeScene().name +
                        "\")");
        return true;
    }
    if (cmd == "wait-for" && w.size() >= 2) {
        float t = 30;
        if (w.size() == 3 && !ToFloat(w[2], t)) return Fail("bad time");
        if (!RunUntil([&] { return FindPath(world, w[1]) != nullptr; }, t))
            return Fail(w[1] + " did not appear");
        return true;
    }
    if ((cmd == "wait-text" || cmd == "wait-text-has") && w.size() >= 3) {
        // wait-text-has: a log that grows (the chat), waiting for a line from another process.
        const bool part = cmd == "wait-text-has";
        std::string want = Rest(w, 2);
        // Lives outside the condition so that a failure can quote the last text seen. It stays
        // empty if the object was never found or had no text.
        std::string shown;
        auto shows = [&] {
            auto* go = FindPath(world, w[1]);
            return go && ShownText(go, shown) &&
                   (part ? shown.find(want) != std::string::npos : shown == want);
        };
        if (!RunUntil(shows, 30))
            return Fail(w[1] + (part ? " never showed \"" : " does not show \"") + want +
                        "\" (shows \"" + shown + "\")");
        return true;
    }
    if ((cmd == "wait-players" || cmd == "wait-cars") && w.size() >= 2) {
        // Another process's player arrives when it arrives: wait for it with a bound.
        float n = 0, t = 30;
        if (!ToFloat(w[1], n) || (w.size() == 3 && !ToFloat(w[2], t))) return Fail("bad number");
        // A negative float has no defined conversion to an unsigned type, so it is raised to 0
        // first. Fractions are cut off: 2.7 waits for two.
        size_t want = static_cast<size_t>(std::max(n, 0.0f));
        auto count = [&]() -> size_t {
            if (cmd == "wait-cars") return world.FindObjectsOfType<game::T_Rings>().size();
            // Outside a room the count is 0, and players marked inactive are left out even though
            // the room still lists them.
            const net::Room* room = net::Network::Of(world).client().CurrentRoom();
            size_t active = 0;
            if (room)
                for (const auto& [actor, p] : room->players)
                    if (!p.isInactive) ++active;
            return active;
        };
        // At least the wanted number is enough, so an extra player or car does not make the wait
        // time out. A wait for 0 succeeds at once.
        if (!RunUntil([&] { return count() >= want; }, t))
            return Fail(std::string(cmd == "wait-cars" ? "cars" : "players in the room") + ": " +
                        std::to_string(count()) + " of " + std::to_string(want));
        return true;
    }
    if (cmd == "wait-button" && w.size() >= 2) {
        float t = 30;
        if (w.size() == 3 && !ToFloat(w[2], t)) return Fail("bad time");
        // The button is looked up again on each test, since it may appear, be replaced or become
        // pressable while the frames run.
        auto pressable = [&] {
            auto* go = FindPath(world, w[1]);
            auto* b = go ? go->GetComponent<engine::Button>() : nullptr;
            return b && b->IsInteractable();
        };
        if (!RunUntil(pressable, t)) return Fail(w[1] + " did not become pressable");
        return true;
    }
    if (cmd == "tap" && w.size() == 2) {
        auto* go = FindPath(world, w[1]);
        if (!go) return Fail("no active object " + w[1]);
        auto* b = go->GetComponent<engine::Button>();
        if (!b) return Fail(w[1] + " is not a button");
        // Printed before the click so that whatever the click causes in the transcript, such as a
        // scene line, comes after the tap.
        out_ << "[" << current_ << "] tap " << w[1] << "\n";
        if (!b->Click()) return Fail(w[1] + " cannot be pressed now");
        return true;
    }
    if (cmd == "slide" && w.size() == 3 && ToFloat(w[2], f)) {
        auto* go = FindPath(world, w[1]);
        auto* s = go ? go->GetComponent<engine::Slider>() : nullptr;
        if (!s) return Fail("no slider " + w[1]);
        // A script may only do what a player could, so a slider that does not take input fails the
        // step instead of being set behind the screen's back.
        if (!s->IsInteractable()) return Fail(w[1] + " cannot be moved now");
        out_ << "[" << current_ << "] slide " << w[1] << " to " << w[2] << "\n";
        s->set_value(f);
        return true;
    }
    if (cmd == "type" && w.size() >= 2) {
        auto* go = FindPath(world, w[1]);
        auto* field = go ? go->GetComponent<engine::InputField>() : nullptr;
        if (!field) return Fail("no input field " + w[1]);
        // With no words after the path this is an empty string, which empties the field. The
        // transcript line follows the edit and prints what the field displays, which need not be
        // the characters typed.
        std::string text = Rest(w, 2);
        field->Edit(text);
        out_ << "[" << current_ << "] type into " << w[1] << ": " << field->displayedText() << "\n";
        return true;
    }
    if (cmd == "scroll" && w.size() == 3 && ToFloat(w[2], f)) {
        auto* go = FindPath(world, w[1]);
        auto* bar = go ? go->GetComponent<engine::Scrollbar>() : nullptr;
        if (!bar) return Fail("no scrollbar " + w[1]);
        if (!bar->IsInteractable()) return Fail(w[1] + " cannot be moved now");
        out_ << "[" << current_ << "] scroll " << w[1] << " to " << w[2] << "\n";
        // The finger holds the list for a frame at the new place, then lets go.
        auto& input = engine::Input::Of(world);
        // The frame between press and release matters: with both in the same frame, no World
        // update would ever see the button held. This Step is not checked against the frame limit;
        // the next wait notices it.
        input.SetMouseButton(0, true);
        bar->set_value(f);
        Step();
        input.SetMouseButton(0, false);
        return true;
    }
    if (cmd == "axis" && w.size() == 3 && ToFloat(w[2], f)) {
        // The axis keeps this value over later steps until another step sets it, so a script has
        // to set it back to 0 itself. The stick step does the same with the on-screen controls.
        engine::Input::Of(world).SetAxis(w[1], f);
        return true;
    }
    if (cmd == "stick" && w.size() == 3 && ToFloat(w[2], f)) {
        engine::VirtualInput::Of(world).SetAxis(w[1], f);
        return true;
    }
    if (cmd == "drive" && w.size() == 5) {
        float gas, brake, steer, secs;
        if (!ToFloat(w[1], gas) || !ToFloat(w[2], brake) || !ToFloat(w[3], steer) ||
            !ToFloat(w[4], secs))
            return Fail("drive GAS BRAKE STEER SECONDS");
        auto& input = engine::Input::Of(world);
        // Gas and brake share one axis: gas 1 with brake 0.25 gives 0.75, and brake alone gives
        // -1. Any value an earlier axis step left on these two axes is overwritten.
        input.SetAxis("Vertical", gas - brake);
        input.SetAxis("Horizontal", steer);
        out_ << "[" << current_ << "] drive gas " << w[1] << " brake " << w[2] << " steer " << w[3]
             << " for " << w[4] << " s\n";
        // The result is kept so that both axes return to 0 even when the frame limit cuts the
        // drive short. RunFor can fail for no other reason, so no message is needed.
        bool ok = RunFor(secs);
        input.SetAxis("Vertical", 0);
        input.SetAxis("Horizontal", 0);
        return ok;
    }
    if (cmd == "show" && w.size() == 2) {
        auto* go = FindPath(world, w[1]);
        std::string shown;
        if (!go || !ShownText(go, shown)) return Fail("no text at " + w[1]);
        out_ << "[" << current_ << "] " << w[1] << ": " << shown << "\n";
        return true;
    }
    if (cmd == "show-car" && w.size() == 1) {
        // The player's car as the screen shows it, and the tuning stored for it.
        game::T_Rings* car = nullptr;
        // The active vehicle comes first because a scene can hold several cars. The search below
        // covers scenes without an active vehicle, and an active vehicle that lacks this
        // component.
        if (auto* active = engine::VehicleRegistry::Of(world).activePlayerVehicle())
            car = active->GetComponent<game::T_Rings>();
        if (!car) car = world.FindObjectOfType<game::T_Rings>();
        if (!car) return Fail("no car in the scene");
        out_ << "[" << current_ << "] " << game::DescribePaint(*car) << "\n";
        out_ << "[" << current_ << "] car " << car->carID
             << " stored tuning: " << game::ToJson(car->ReadStoredTuning()) << "\n";
        return true;
    }
    if (cmd == "show-cars" && w.size() == 1) {
        // Every car in the scene, whose it is and how it looks.
        for (auto* car : world.FindObjectsOfType<game::T_Rings>()) {
            auto* view = car->GetComponent<net::NetworkView>();
            // A car with no network view was not put there by another player, so it counts as
            // yours. The show-doors step uses the same rule. With no cars in the scene both print
            // nothing and still succeed.
            std::string whose = !view || view->IsMine()
                                    ? "yours"
                                    : "player #" + std::to_string(view->OwnerActorNr()) + "'s";
            engine::Vector3 p = car->transform()->position();
            out_ << "[" << current_ << "] " << whose << " at (" << engine::text::FormatFixed(p.x, 1)
                 << ", " << engine::text::FormatFixed(p.z, 1) << "): " << game::DescribePaint(*car);
            // front() on an empty list is undefined, hence the test. Only the first wheel's rim is
            // printed, standing for the car.
            if (!car->wheels.empty()) out_ << ", rim " << car->wheels.front().diskIndex();
            // The name over the car, as the player sees it.
            auto* label = car->GetComponent<game::CarNicknameLabel>();
            if (label && label->label() && !label->label()->visibleText().empty())
                out_ << ", name \"" << label->label()->visibleText() << "\"";
            out_ << "\n";
        }
        return true;
    }
    if (cmd == "show-doors" && w.size() == 1) {
        for (auto* car : world.FindObjectsOfType<game::InteractionsManager>()) {
            auto* view = car->GetComponent<net::NetworkView>();
            std::string whose = !view || view->IsMine()
                                    ? "your car"
                                    : "player #" + std::to_string(view->OwnerActorNr()) + "'s car";
            out_ << "[" << current_ << "] " << whose << ": " << game::DescribeOpeningParts(*car)
                 << "\n";
        }
        return true;
    }
    if (cmd == "show-rooms" && w.size() == 1) {
        for (const auto& l : game::online::DescribeRooms(world))
            out_ << "[" << current_ << "] " << l << "\n";
        return true;
    }
    if (cmd == "show-settings" && w.size() == 1) {
        engine::QualitySettings& q = engine::QualitySettings::Of(world);
        const int level = q.GetQualityLevel();
        out_ << "[" << current_ << "] settings: quality "
             << q.names().at(static_cast<size_t>(level)) << " (level " << level
             << "), anti-aliasing x" << q.msaaSampleCount() << ", skid marks "
             << (engine::Skidmarks::Of(world).marksEnabled() ? "on" : "off") << ", tyre smoke "
             << (game::SmokeManager::smokeEnabled(world) ? "on" : "off") << ", volume "
             << engine::text::FormatFixed(engine::AudioListener::volume(world), 2) << "\n";
        return true;
    }
    if (cmd == "ad-watched" && w.size() == 1) {
        if (!engine::ads::Sdk::Of(world).CompleteRewardedVideo())
            return Fail("no rewarded video is on screen");
        out_ << "[" << current_ << "] the rewarded video plays to its end\n";
        return true;
    }
    if (cmd == "smoke" && w.size() == 2 && (w[1] == "on" || w[1] == "off")) {
        out_ << "[" << current_ << "] tyre smoke " << w[1] << "\n";
        // Goes through the World's smoke manager, whose switch show-settings reports; show-smoke
        // counts the effect wheel by wheel.
        game::SmokeManager::Instance(world)->SetSmoke(w[1] == "on");
        return true;
    }
    if (cmd == "show-dials" && w.size() == 1) {
        // The HUD's speedometer and the speed dial on the active car's dashboard.
        std::vector<std::string> parts;
        // A read-out that is missing is left out and does not fail the step, so the same step
        // works in scenes without a HUD or an active car. These are the gauges that WatchTexts
        // leaves out.
        if (auto* go = FindPath(world, "Canvas/HUD/Speedometer/KMH"))
            if (auto* l = go->GetComponent<engine::Label>())
                parts.push_back("speedometer " + l->visibleText() + " km/h");
        if (engine::CarController* car = engine::VehicleRegistry::Of(world).activePlayerVehicle())
            for (auto* d : car->gameObject()->GetComponentsInChildren<game::SpeedDial>())
                if (engine::Label* l = d->Text.get())
                    parts.push_back("dashboard " + d->gameObject()->name() + " " +
                                    l->visibleText());
        std::string line = "dials:";
        // The first part follows the colon after a space and later ones after a comma, as in
        // "dials: speedometer 42 km/h, dashboard ...".
        for (size_t i = 0; i < parts.size(); ++i)
            line += (i ? ", " : " ") + parts[i];
        if (parts.empty()) line += " none shown";
        out_ << "[" << current_ << "] " << line << "\n";
        return true;
    }
    if (cmd == "show-engine" && w.size() == 1) {
        engine::CarController* car = engine::VehicleRegistry::Of(world).activePlayerVehicle();
        if (!car) return Fail("no active car");
        out_ << "[" << current_ << "] " << DescribeEngineSound(*car) << "\n";
        return true;
    }
    if (cmd == "show-smoke" && w.size() == 1) {
        int wheels = 0, allowed = 0, smoking = 0;
        // Permission and actual smoke are counted apart, so the line can show wheels that may
        // smoke but are not doing so, for example "4 of 4 wheels may smoke, 0 smoking now".
        for (auto* wheel : world.FindObjectsOfType<engine::WheelSkidSmoke>()) {
            ++wheels;
            allowed += wheel->emissionAllowed ? 1 : 0;
            smoking += wheel->smokeRate() > 0.0f ? 1 : 0;
        }
        out_ << "[" << current_ << "] tyre smoke: " << allowed << " of " << wheels
             << " wheels may smoke, " << smoking << " smoking now\n";
        return true;
    }
    if (cmd == "show-camera" && w.size() == 1) {
        out_ << "[" << current_ << "] " << game::cameras::DescribeCamera(world) << "\n";
        return true;
    }
    if (cmd == "show-cockpit" && w.size() == 1) {
        out_ << "[" << current_ << "] " << game::cameras::DescribeCockpitPreset(world) << "\n";
        return true;
    }
    // Prints without the World's name in front, unlike the other steps, and with no words it gives
    // an empty line.
    if (cmd == "say") {
        out_ << Rest(w, 1) << "\n";
        return true;
    }
    // Reached by unknown names and by known ones whose words did not fit, so a typing error stops
    // the script here and is not skipped.
    return Fail("cannot read \"" + line + "\"");
}

}  // namespace app
