#pragma once
// Layout size of a user-interface element. It sits beside the object's Transform (which keeps
// position, rotation and scale) and holds what a user-interface rectangle adds: its size and
// anchored position.
#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

class RectTransform : public Component {
    ENGINE_COMPONENT(RectTransform)
public:
    RectTransform() = default;
    explicit RectTransform(Vector2 size) : sizeDelta(size) {}

    Vector2 sizeDelta{100.0f, 100.0f};
    Vector2 anchoredPosition;
    Vector2 pivot{0.5f, 0.5f};

    float width() const { return sizeDelta.x; }
    float height() const { return sizeDelta.y; }
};

}  // namespace engine
