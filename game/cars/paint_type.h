#pragma once
// A paint preset: the four shader values that give body or rim paint its finish.
namespace game {

struct PaintType {
    float smoothness = 0;
    float coatSmoothness = 0;
    float metallic = 0;
    float darken = 0;

    bool operator==(const PaintType&) const = default;
};

}  // namespace game
