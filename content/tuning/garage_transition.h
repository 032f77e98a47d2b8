#pragma once
// The way back from the tuning scene: a short transition that, once shown, plays for its
// duration and then raises onFinished (bound to the tuning screen's last step back).
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"

namespace content {

class GarageTransition : public engine::Component {
    ENGINE_COMPONENT(GarageTransition)
public:
    GarageTransition() = default;

    float duration = 0.5f;  // seconds
    engine::Event<> onFinished;

    void OnEnable() override;

private:
    engine::Coroutine Play();
};

}  // namespace content
