#pragma once
// Scrollbars: a position in [0, 1] (snapped to its steps when it has more than one), with a
// change event raised only when the position changes.
#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace engine {

class Scrollbar : public Selectable {
    ENGINE_COMPONENT(Scrollbar)
public:
    Scrollbar() = default;

    float value() const { return value_; }
    void set_value(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }

    float size = 0.2f;      // handle size, a fraction of the track
    int numberOfSteps = 0;  // 0 or 1: continuous

    Event<float> onValueChanged;

private:
    void Set(float v, bool notify);
    float value_ = 0.0f;
};

}  // namespace engine
