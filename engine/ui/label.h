#pragma once
// The rich-text label used for every visible text of the game, on screen and in the world.
// The text is stored exactly as set. What the label shows follows the markup rules below
// (VisibleText); with richText off it shows the stored text as written.
//
// Markup: tags such as <b>, <i>, <color="yellow">, <font="ChatCaps SDF">, <size=40>, <uppercase>
// and <noparse> are taken out of the shown text; <br> is a line break; <uppercase> and
// <lowercase> change the case of what they enclose (ASCII and Cyrillic letters); between
// <noparse> and </noparse> everything is shown as written. An unknown tag is shown as text.
//
// Texts that come from other players (nicknames, chat lines, room names) must never act as
// markup: wrap them with NoParse(), which also defuses a "</noparse>" inside them.
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

// Alignment of a label: vertical and horizontal flags combined.
enum class TextAlignment : int {
    TopLeft = 257,
    Top = 258,
    TopRight = 260,
    Left = 4097,
    Center = 4098,
    Right = 4100,
    BottomLeft = 1025,
    Bottom = 1026,
    BottomRight = 1028,
};

namespace richtext {
// What a label shows for `source` under the markup rules.
std::string VisibleText(std::string_view source);
// `text` wrapped in <noparse> so that it shows exactly as written, whatever it holds.
std::string NoParse(std::string_view text);
// The inside of NoParse: each "</noparse>" of `text` made harmless, nothing else changed.
std::string EscapeNoParse(std::string_view text);
}  // namespace richtext

class Label : public Component {
    ENGINE_COMPONENT(Label)
public:
    Label() = default;
    explicit Label(std::string t) : text_(std::move(t)) {}

    const std::string& text() const { return text_; }
    void set_text(std::string t) { text_ = std::move(t); }

    Color color = Color::white();
    float fontSize = 36.0f;
    std::string font;
    TextAlignment alignment = TextAlignment::TopLeft;
    bool richText = true;
    // Wrap lines at the width of a RectTransform on the same object.
    bool wordWrapping = true;

    float alpha() const { return color.a; }
    void set_alpha(float a) { color.a = a; }

    // The text as the label shows it.
    std::string visibleText() const;
    int lineCount() const;
    // Height the text needs: lineCount() x fontSize x kLineHeight. The measure is a fixed
    // rule (each UTF-16 unit kCharWidth x fontSize wide, lines wrapped by units at the
    // RectTransform's width), so layouts come out the same on every run.
    float preferredHeight() const;

    static constexpr float kLineHeight = 1.2f;
    static constexpr float kCharWidth = 0.5f;

private:
    std::string text_;
};

}  // namespace engine
