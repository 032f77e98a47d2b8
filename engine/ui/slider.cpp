#include "engine/ui/slider.h"

#include <cmath>

#include "engine/math/mathf.h"

namespace engine {

Slider::Slider(float min, float max, float value, bool whole)
    : min_(min), max_(max), whole_(whole) {
    value_ = Clamp(std::isfinite(value) ? value : min);
}

float Slider::Clamp(float v) const {
    v = Mathf::Clamp(v, min_, max_);
    if (!whole_) return v;
    // Rounding may step past a bound that is not whole itself: take the nearest whole number
    // inside the range then (when the range holds one).
    float r = Mathf::Round(v);
    if (r > max_ && std::floor(max_) >= min_) r = std::floor(max_);
    if (r < min_ && std::ceil(min_) <= max_) r = std::ceil(min_);
    return (r >= min_ && r <= max_) ? r : v;
}

void Slider::Set(float v, bool notify) {
    // A value that is not a number (a damaged stored value) leaves the slider where it is.
    if (std::isnan(v)) return;
    float next = Clamp(v);
    if (next == value_) return;
    value_ = next;
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::set_minValue(float v) {
    if (!std::isfinite(v) || v == min_) return;
    min_ = v;
    Set(value_, true);
}

void Slider::set_maxValue(float v) {
    if (!std::isfinite(v) || v == max_) return;
    max_ = v;
    Set(value_, true);
}

void Slider::set_wholeNumbers(bool w) {
    if (w == whole_) return;
    whole_ = w;
    Set(value_, true);
}

float Slider::normalizedValue() const {
    if (max_ == min_) return 0.0f;
    return Mathf::InverseLerp(min_, max_, value_);
}

void Slider::set_normalizedValue(float t) {
    set_value(Mathf::LerpUnclamped(min_, max_, Mathf::Clamp01(t)));
}

}  // namespace engine
