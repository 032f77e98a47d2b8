#pragma once
// The whole tuning of one car as a plain record, and its JSON form: the text that travels to the
// other players of a room with "SetTuningRPC".
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.h"

namespace game {

// A colour as it travels inside the tuning record.
struct MyColor {
    float r = 0, g = 0, b = 0, a = 0;

    constexpr MyColor() = default;
    constexpr MyColor(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr MyColor(engine::Color c) : r(c.r), g(c.g), b(c.b), a(c.a) {}
    constexpr operator engine::Color() const { return {r, g, b, a}; }
    engine::Color ToColor() const { return {r, g, b, a}; }

    bool IsFinite() const;
    bool operator==(const MyColor&) const = default;
};

// Defaults are all zero: zero colours, presets 0, no fitment values, indices 0, no options.
struct TuningData {
    int paintID = 0;
    int disksPaintID = 0;
    MyColor kuzov;
    MyColor kuzov2;
    MyColor disks;
    MyColor disks2;
    MyColor salon;
    MyColor calipers;
    // Wheel fitment; an empty value leaves that part of the car as the model has it.
    std::optional<float> sF, sR;  // size
    std::optional<float> wF, wR;  // width
    std::optional<float> dF, dR;  // offset
    std::optional<float> hF, hR;  // height
    std::optional<float> cF, cR;  // wheel-collider camber (the stored setting negated)
    int tyre = 0;
    int disk = 0;
    // The chosen option of every tuning category, indexed by category.
    std::vector<int> tunes;

    bool operator==(const TuningData&) const = default;
};

// Bounds on what a peer may send: the text and the option list. A real record is a few
// hundred bytes with one entry per category of the car.
inline constexpr std::size_t kMaxTuningJsonLength = 8192;
inline constexpr std::size_t kMaxTuningOptions = 256;

// One JSON object without whitespace, keys in the record's declaration order, colours as
// {"r","g","b","a"}, null for an absent fitment value, floats in shortest float form.
std::string ToJson(const TuningData& data);

// Reads the JSON form back. Keys are matched by field name, unknown keys are ignored and a
// missing key leaves the field at its default. Text that is too long, not JSON, of the wrong
// shape (an int field holding a string, a colour that is not an object...), holding a number
// outside the float range or more than kMaxTuningOptions options gives nothing, with the reason
// in `error` when given.
std::optional<TuningData> TuningDataFromJson(std::string_view json, std::string* error = nullptr);

}  // namespace game
