/*
 * Stateless helpers that work out tuning prices, build store keys and turn fitment slider values
 * into label text, where the slider overload passes value and minimum down to FitmentLabelNumber
 * for the arithmetic.
 */
#include "game/tuning/tuning_rules.h"

#include <cstdlib>

#include "engine/core/text.h"
#include "engine/math/mathf.h"
#include "engine/ui/slider.h"

namespace game::tuning {

long long Price(int category, int item) {
    if (category == 0) return 10000;
    // Categories 0 and 1 cost the same whatever the item; elsewhere the price grows with the
    // index, so item 3 costs 6000 and item 0 nothing.
    if (category == 1) return 2000;
    // Widened first, so that the most negative int has a magnitude too.
    return std::llabs(static_cast<long long>(item)) * 2000;
}

std::string PriceText(long long price) {
    return engine::text::FormatMoney(price) + " $";
}

std::string KuplenoKey(int category, int item, int car) {
    return std::to_string(category) + "Kupleno" + std::to_string(item) + std::to_string(car);
}

std::string TunedKey(int category, int car) {
    return std::to_string(category) + "Tuned" + std::to_string(car);
}

double FitmentLabelNumber(FitmentLabel kind, float value, float minimum) {
    switch (kind) {
        case FitmentLabel::FromMinimum: {
            float n = value - minimum;
            return engine::Mathf::Round(static_cast<double>(n), 2);
        }
        case FitmentLabel::Height: {
            // Runs against the slider: 1 at the minimum, less as the value rises; minimum -0.2 and
            // value 0.1 give 0.7.
            float n = minimum - value + 1.0f;
            return engine::Mathf::Round(static_cast<double>(n), 2);
        }
        case FitmentLabel::Camber:
            // The minimum plays no part here.
            return engine::Mathf::Round(static_cast<double>(value));
    }
    return 0.0;
}

std::string FitmentLabelText(FitmentLabel kind, float value, float minimum) {
    return engine::text::ShortestDouble(FitmentLabelNumber(kind, value, minimum));
}

std::string FitmentLabelText(FitmentLabel kind, const engine::Slider& slider) {
    return FitmentLabelText(kind, slider.value(), slider.minValue());
}

}  // namespace game::tuning
