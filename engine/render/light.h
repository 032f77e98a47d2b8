#pragma once
// Scene lights. A light is on while the component is enabled (and its object active).
#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

enum class LightType { Spot, Directional, Point, Area };

class Light : public Component {
    ENGINE_COMPONENT(Light)
public:
    Light() = default;

    LightType type = LightType::Point;
    Color color = Color::white();
    float intensity = 1.0f;
    float range = 10.0f;
};

}  // namespace engine
