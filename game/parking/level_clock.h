#pragma once
// The clocks a parking level shows: the visible time-limit countdown (TimeDown, on the
// manager's object) and the running stopwatch (Timer).
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"

namespace game {

class TimeDown : public engine::Component {
    ENGINE_COMPONENT(TimeDown)
public:
    TimeDown() = default;

    engine::Ref<engine::Text> _text;
    float minutes = 0.0f;
    float seconds = 59.0f;

    // Whether the time-out has been reported to the manager.
    bool reported() const { return state_.reported; }

    void Update() override;

private:
    struct State {
        State() = default;
        State(const State&) {}
        State& operator=(const State&) { return *this; }
        bool reported = false;
    };
    State state_;
};

class Timer : public engine::Component {
    ENGINE_COMPONENT(Timer)
public:
    Timer() = default;

    engine::Ref<engine::Text> timerLabel;
    float starttime = 0.0f;
    float timecount = 0.0f;
    int minutes = 0;
    int seconds = 0;
    int fraction = 0;

    void Start() override;
    void Update() override;
};

}  // namespace game
