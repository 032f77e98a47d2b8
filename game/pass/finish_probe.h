#pragma once
// The player's car meets a pass's finish volume with a collider on the finish layer. The car
// models carry none, so in a pass scene the local player's car gets one, a small trigger at its
// centre, once it has arrived.
#include "engine/core/component.h"

namespace game {

class FinishProbe : public engine::Component {
    ENGINE_COMPONENT(FinishProbe)
public:
    FinishProbe() = default;

    static constexpr const char* kProbeName = "FinishProbe";

    // Looks for the active player car each frame until it has fitted it, then switches off.
    void Update() override;
};

}  // namespace game
