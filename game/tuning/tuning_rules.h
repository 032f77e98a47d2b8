#pragma once
// The tuning screen's fixed rules, free of any scene: prices and the price label, the keys of
// bought and equipped items, and the numbers the fitment labels show.
#include <string>

namespace engine {
class Slider;
}

namespace game::tuning {

// Price of item `item` of category `category`: every rim 10000, every tyre 2000, any other
// category |item| x 2000 (so body-kit item k costs k x 2000).
long long Price(int category, int item);

// The price label: the amount grouped by threes with a comma, then " $". A price of 0 shows
// no digits at all, only " $".
std::string PriceText(long long price);

// category + "Kupleno" + item + car: 1 once the item has been bought for the car. The parts
// are joined without separators, as installs already store them, so two (item, car) pairs can
// share a key: item 12 of car 3 and item 1 of car 23 both give "5Kupleno123".
std::string KuplenoKey(int category, int item, int car);
// category + "Tuned" + car: the equipped item of the category.
std::string TunedKey(int category, int car);

// What a fitment label shows for a slider at value v with lower bound m.
enum class FitmentLabel {
    FromMinimum,  // size, width, offset: v - m, two decimals
    Height,       // m - v + 1, two decimals
    Camber,       // v, a whole number
};
// The label number: computed in single precision, widened, then rounded with ties to even
// (0.125 -> 0.12, 0.375 -> 0.38; camber 2.5 -> 2, -3.5 -> -4).
double FitmentLabelNumber(FitmentLabel kind, float value, float minimum);
// The number as the label writes it: shortest decimal text, no trailing zeros ("0.5", "1").
std::string FitmentLabelText(FitmentLabel kind, float value, float minimum);
std::string FitmentLabelText(FitmentLabel kind, const engine::Slider& slider);

}  // namespace game::tuning
