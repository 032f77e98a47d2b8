/*
 * Brings the fitment values of a tuning record into their slider ranges and reports each change as
 * text, so that callers can log it.
 */
#include "game/cars/fitment_limits.h"

#include <cmath>
#include <optional>

#include "engine/core/text.h"

namespace game::fitment {

std::string HoldToRanges(TuningData& d) {
    // Negating reverses the order, so the negated maximum becomes the minimum: a range of -2 to 5
    // would turn into -5 to 2.
    constexpr Range kCamberNegated{-kCamber.max, -kCamber.min, -kCamber.stock};
    struct Field {
        const char* name;
        std::optional<float>* value;
        Range range;
    };
    const Field fields[] = {
        {"sF", &d.sF, kSize},          {"sR", &d.sR, kSize},        {"wF", &d.wF, kWidth},
        {"wR", &d.wR, kWidth},         {"dF", &d.dF, kOffsetFront}, {"dR", &d.dR, kOffsetRear},
        {"hF", &d.hF, kHeight},        {"hR", &d.hR, kHeight},      {"cF", &d.cF, kCamberNegated},
        {"cR", &d.cR, kCamberNegated},
    };
    std::string changed;
    for (const Field& f : fields) {
        std::optional<float>& v = *f.value;
        // A value the record does not carry stays absent and is not filled with the stock value.
        if (!v) continue;
        // NaN lies nearer to no end of the range than to the other: it takes the stock value.
        const float held = std::isnan(*v) ? f.range.stock : f.range.Clamp(*v);
        if (held == *v) continue;
        if (!changed.empty()) changed += ", ";
        changed += std::string(f.name) + " " + engine::text::ShortestFloat(*v) + " to " +
                   engine::text::ShortestFloat(held);
        v = held;
    }
    return changed;
}

}  // namespace game::fitment
