/*
 * Text changes go through Set, which limits or cleans the text first and compares afterwards, so
 * input that is cut back to the current text raises nothing.
 */
#include "engine/ui/input_field.h"

#include "engine/core/text.h"

namespace engine {

void InputField::Set(std::string_view t, bool notify) {
    std::string next =
        limit_ > 0 ? text::Utf16Truncate(t, static_cast<size_t>(limit_)) : text::SanitizeUtf8(t);
    if (next == text_) return;
    text_ = std::move(next);
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::set_characterLimit(int units) {
    limit_ = units < 0 ? 0 : units;
    // Runs the current text through Set again to trim it to the new limit, telling listeners if it
    // got shorter.
    Set(text_, true);
}

void InputField::Type(std::string_view typed) {
    if (!IsInteractable()) return;
    Set(text_ + std::string(typed), true);
}

void InputField::EndEdit() {
    onEndEdit.Invoke(text_);
}

void InputField::Edit(std::string_view t) {
    if (!IsInteractable()) return;
    // onValueChanged comes before onEndEdit, and the latter fires even when the text stayed the
    // same.
    Set(t, true);
    EndEdit();
}

std::string InputField::displayedText() const {
    if (contentType == InputContentType::Password)
        return std::string(text::Utf16Length(text_), '*');
    return text_;
}

}  // namespace engine
