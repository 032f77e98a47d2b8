/*
 * Swaps each plain Text component for a Label on the same object and counts the swaps. The old
 * component is destroyed before the new one is added, so its values are first copied into locals.
 */
#include "game/frontend/text_component_converter.h"

#include <array>
#include <string>

#include "engine/core/gameobject.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"

namespace game {

std::optional<engine::TextAlignment> TextComponentConverter::AlignmentOf(int code) {
    using A = engine::TextAlignment;
    static constexpr std::array<A, 9> kTable{A::TopLeft,    A::Top,    A::TopRight,
                                             A::Left,       A::Center, A::Right,
                                             A::BottomLeft, A::Bottom, A::BottomRight};
    if (code < 0 || code >= static_cast<int>(kTable.size())) return std::nullopt;
    // The table runs row by row, so a code is row times 3 plus column: code 5 is row 1, column 2,
    // which gives Right.
    return kTable[static_cast<size_t>(code)];
}

int TextComponentConverter::Convert() {
    engine::World& w = world();
    int converted = 0;
    for (engine::Text* text : w.FindObjectsOfType<engine::Text>(true)) {
        engine::GameObject* go = text->gameObject();
        const int fontSize = text->fontSize;
        const engine::Color color = text->color;
        std::string content = text->text;
        const int code = static_cast<int>(text->alignment);
        // From here on the text pointer must not be used. The object was fetched beforehand
        // because it is reached through that component.
        w.DestroyImmediate(text);
        auto* label = go->AddComponent<engine::Label>(std::move(content));
        label->fontSize = static_cast<float>(fontSize);
        label->color = color;
        if (auto a = AlignmentOf(code)) label->alignment = *a;
        ++converted;
    }
    return converted;
}

}  // namespace game
