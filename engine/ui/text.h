#pragma once
// Plain user-interface text (no markup of its own beyond what it stores).
#include <string>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

// Alignment codes of plain text, 0 to 8.
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

class Text : public Component {
    ENGINE_COMPONENT(Text)
public:
    Text() = default;
    explicit Text(std::string t) : text(std::move(t)) {}

    std::string text;
    std::string font = "Arial";
    int fontSize = 14;
    Color color{0.196f, 0.196f, 0.196f, 1.0f};
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool raycastTarget = true;
    bool supportRichText = true;
};

}  // namespace engine
