#pragma once
// The wheel-fitment values a car takes: the ranges of the tuning screen's sliders and the stock
// value of each, the one that leaves the wheels where the car model has them. A car model
// places its fitment objects so that the stock values reproduce its own wheel places, and every
// value inside a range keeps the wheels at the body's sides. Values from the store and from
// other players are held to the same ranges before they reach a car.
#include <algorithm>
#include <string>

#include "game/cars/tuning_data.h"

namespace game::fitment {

struct Range {
    float min, max, stock;
    float Clamp(float v) const { return std::clamp(v, min, max); }
};

// Scale of the wheel objects: y and z by the size, x by the width.
inline constexpr Range kSize{0.5f, 1.5f, 1.0f};
inline constexpr Range kWidth{0.5f, 1.5f, 1.0f};
// Height of the wheel mounts, local y.
inline constexpr Range kHeight{0.3f, 0.7f, 0.5f};
// Offset, local x of the mounts: the right-hand front mounts take +v and the left-hand ones
// -v; at the rear the left-hand mounts take +v, so the rear values are negative. Both ranges
// lie evenly around their stock value, so that both labels read the same at the same stance.
inline constexpr Range kOffsetFront{1.25f, 1.55f, 1.4f};
inline constexpr Range kOffsetRear{-1.55f, -1.25f, -1.4f};
// Camber setting in degrees; the wheel colliders take it negated.
inline constexpr Range kCamber{-5.0f, 5.0f, 0.0f};

// Holds every fitment value of a record to its range (the cambers, which the record carries
// negated, to the negated range). Returns a description of what was changed ("dF 3e+38 to
// 1.55, ..."), empty when everything was in range already.
std::string HoldToRanges(TuningData& data);

}  // namespace game::fitment
