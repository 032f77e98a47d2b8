#pragma once
// Sliders. Setting the value from code clamps it into [minValue, maxValue], rounds it to a whole
// number (ties to even) when wholeNumbers is set (staying inside the range), and raises
// onValueChanged only when the value actually changes. SetValueWithoutNotify does the same without
// the event. Changing the range or the whole-number setting re-applies the rule to the current
// value, event included.
#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace engine {

class Slider : public Selectable {
    ENGINE_COMPONENT(Slider)
public:
    Slider() = default;
    Slider(float min, float max, float value, bool whole = false);

    float value() const { return value_; }
    void set_value(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }

    float minValue() const { return min_; }
    void set_minValue(float v);
    float maxValue() const { return max_; }
    void set_maxValue(float v);
    bool wholeNumbers() const { return whole_; }
    void set_wholeNumbers(bool w);

    // The value as a fraction of the range (0 for an empty range).
    float normalizedValue() const;
    void set_normalizedValue(float t);

    Event<float> onValueChanged;

private:
    void Set(float v, bool notify);
    float Clamp(float v) const;

    float min_ = 0.0f;
    float max_ = 1.0f;
    bool whole_ = false;
    float value_ = 0.0f;
};

}  // namespace engine
