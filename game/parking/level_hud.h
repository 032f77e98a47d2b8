#pragma once
// Small parts of a level's screen: the reward line of the finish menu, and the named input
// axes as a second way to drive (a keyboard or a pad on a desktop build, a script in the
// headless host), next to the on-screen controls.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/label.h"

namespace game {

// Shows the coins the win brought ("+3 $", "+0 $" for a level won before) when the finish
// menu opens.
class RewardLabel : public engine::Component {
    ENGINE_COMPONENT(RewardLabel)
public:
    RewardLabel() = default;

    engine::Ref<engine::Label> label;

    void OnEnable() override;
};

// Reads the axes "Vertical" (up: throttle, down: brake) and "Horizontal" (steer) and, while
// either is pushed, gives them to the player's car as its driving input; the frame they are
// released it lets go. Put it after the on-screen controls on the same object, so that it
// wins while pushed and hides with them.
class AxisDriving : public engine::Component {
    ENGINE_COMPONENT(AxisDriving)
public:
    AxisDriving() = default;

    void Update() override;
    void OnDisable() override;

private:
    struct State {
        State() = default;
        State(const State&) {}
        State& operator=(const State&) { return *this; }
        bool pushing = false;
    };
    State state_;
};

}  // namespace game
