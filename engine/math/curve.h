#pragma once
// Animation curves as the editor authors them: keys with in and out tangents, evaluated by
// cubic Hermite interpolation between neighbouring keys and held flat outside the keyed range.
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
    constexpr Keyframe() = default;
    constexpr Keyframe(float time_, float value_) : time(time_), value(value_) {}
    constexpr Keyframe(float time_, float value_, float inTangent_, float outTangent_)
        : time(time_), value(value_), inTangent(inTangent_), outTangent(outTangent_) {}
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are sorted by time; of several keys at one time only the first is kept, and keys
    // whose time is not a finite number are dropped.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // The curve's value at t: the first key's value before it (and for NaN), the last key's
    // after it, 0 for a curve without keys. An infinite tangent between two keys makes that
    // segment a step that holds the earlier key's value.
    float Evaluate(float t) const;

    // Inserts a key in time order; returns its index, or -1 when a key at that time exists
    // already or the time is not finite.
    int AddKey(Keyframe key);
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    void RemoveKey(int index);

    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }

    // A straight line from (t0, v0) to (t1, v1); a single key when t0 == t1.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // An S-curve from (t0, v0) to (t1, v1) with flat ends; a single key when t0 == t1.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    // The value v from t0 to t1 (and, being clamped, everywhere).
    static AnimationCurve Constant(float t0, float t1, float v);

private:
    std::vector<Keyframe> keys_;
};

}  // namespace engine
