/*
 * Runs the two level clocks once per frame. TimeDown counts its own minutes and seconds down and
 * reports the time-out to the ParkingManager on the same object, while Timer derives its values
 * anew from the world time since Start, so it gathers no rounding error from frame to frame.
 */
#include "game/parking/level_clock.h"

#include <cmath>
#include <string>

#include "engine/core/text.h"
#include "engine/core/world.h"
#include "game/parking/parking_manager.h"

namespace game {

namespace {

// A shown count: whole, never negative, and inside the int range whatever the field holds.
int Shown(float value) {
    // The negated test also sends NaN to 0, and the upper bound keeps the cast to int defined.
    if (!(value > 0.0f)) return 0;
    if (value >= 1.0e9f) return 1000000000;
    return static_cast<int>(std::floor(value));
}

int WholeOf(double value) {
    if (!(value > 0.0)) return 0;
    if (value >= 1.0e9) return 1000000000;
    return static_cast<int>(std::floor(value));
}

}  // namespace

// ------------------------------------------------------------------------------ TimeDown

void TimeDown::Update() {
    std::string shown;
    bool write = false;
    if (seconds > 0.0f) {
        seconds -= world().deltaTime();
        // The frame that crosses zero leaves seconds a little below it: shown as 0.
        shown = std::to_string(Shown(minutes)) + ":" + std::to_string(Shown(seconds));
        write = true;
    } else {
        // Borrowing a minute leaves the label alone for this frame: from minutes 1 and seconds 0
        // the fields become 0 and 59, and the text follows on the next update.
        seconds = 59.0f;
        if (minutes >= 1.0f) {
            minutes -= 1.0f;
        } else {
            minutes = 0.0f;
            seconds = 0.0f;
            shown = "0:00";
            write = true;
        }
    }
    if (write)
        if (engine::Text* t = _text.get()) t->text = shown;
    if (minutes <= 0.0f && seconds <= 0.0f && !state_.reported) {
        ParkingManager* m = GetComponent<ParkingManager>();
        if (m && m->enabled() && !m->FinisheD && m->undecided()) {
            // Latched only once the manager can take the report; until then the check repeats
            // every frame.
            state_.reported = true;
            m->TimeFailed();
        }
    }
}

// ------------------------------------------------------------------------------ Timer

void Timer::Start() {
    starttime = world().time();
}

void Timer::Update() {
    double t = static_cast<double>(world().time()) - static_cast<double>(starttime);
    if (!(t > 0.0)) t = 0.0;
    timecount = static_cast<float>(t);
    minutes = WholeOf(t / 60.0);
    seconds = WholeOf(std::fmod(t, 60.0));
    // Hundredths of a second: t = 75.25 gives 1 minute, 15 seconds and fraction 25.
    fraction = WholeOf(std::fmod(t * 100.0, 100.0));
    if (engine::Text* label = timerLabel.get())
        label->text = engine::text::Format("{0:00} : {1:00} : {2:00}", minutes, seconds, fraction);
}

}  // namespace game
