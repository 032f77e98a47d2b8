#pragma once
// An authoring tool: replaces every plain user-interface text by a rich-text label with the
// same size, colour, text and alignment. Not part of any scene the game plays.
#include <optional>

#include "engine/core/component.h"
#include "engine/ui/label.h"

namespace game {

class TextComponentConverter : public engine::Component {
    ENGINE_COMPONENT(TextComponentConverter)
public:
    TextComponentConverter() = default;

    // The label alignment of a plain text's alignment code 0..8 (upper, middle, lower rows of
    // left, centre, right); none for any other code, which leaves the label's default.
    static std::optional<engine::TextAlignment> AlignmentOf(int code);

    // Converts every plain text of the World, inactive ones included; returns how many.
    int Convert();
};

}  // namespace game
