#pragma once
// Text input fields. Lengths are counted in UTF-16 units, as the game counts characters: a
// character of the basic plane is one unit, most emoji two. The character limit (0: none) cuts
// the text to that many units without ever splitting a character; it applies to every way the
// text changes, a limit set later included. Text is kept as valid UTF-8 (invalid bytes become
// U+FFFD).
#include <string>
#include <string_view>

#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace engine {

enum class InputContentType { Standard, Password };

class InputField : public Selectable {
    ENGINE_COMPONENT(InputField)
public:
    InputField() = default;

    const std::string& text() const { return text_; }
    // Raises onValueChanged when the (limited) text differs from the current one.
    void set_text(std::string_view t) { Set(t, true); }
    void SetTextWithoutNotify(std::string_view t) { Set(t, false); }

    int characterLimit() const { return limit_; }
    void set_characterLimit(int units);

    // The player types at the end of the text, as far as the limit allows.
    void Type(std::string_view typed);
    // The player finishes editing: raises onEndEdit with the text.
    void EndEdit();
    // The player replaces the whole text and finishes editing (what a session script does).
    void Edit(std::string_view t);

    InputContentType contentType = InputContentType::Standard;
    // What the field shows: a password as one '*' per unit, never the password itself.
    std::string displayedText() const;

    Event<std::string> onValueChanged;
    Event<std::string> onEndEdit;

private:
    void Set(std::string_view t, bool notify);
    std::string text_;
    int limit_ = 0;
};

}  // namespace engine
