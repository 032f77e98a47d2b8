/*
 * Builds the chat's rich-text lines and takes received ones apart again. Nicknames and typed text
 * are escaped before they go between no-parse tags, and TextOfLine relies on that to find where
 * the name ends.
 */
#include "game/chat/chat_lines.h"

#include "engine/ui/label.h"
#include "game/online/nickname.h"

namespace game::chat {

namespace {

constexpr std::string_view kNameStart = "- <b><uppercase><noparse>";
// The </font> closes the tag that ChatLine puts in front of kNameStart. TextOfLine searches for
// this exact string, so both directions must share it.
constexpr std::string_view kNameEnd = "</noparse></uppercase></b></font>: <noparse>";
constexpr std::string_view kNoParseEnd = "</noparse>";

std::string Bounded(std::string_view text) {
    return PlainLine(text, kMaxTextCodePoints);
}

}  // namespace

std::string ChatLine(std::string_view nickname, std::string_view text) {
    std::string line(kFontTag);
    line += kNameStart;
    line += engine::richtext::EscapeNoParse(nickname);
    line += kNameEnd;
    line += engine::richtext::EscapeNoParse(text);
    line += kNoParseEnd;
    return line;
}

std::string JoinNotice(std::string_view nickname, std::string_view joinedText) {
    return "<color=\"yellow\">" + std::string(kFontTag) + "<noparse>" +
           engine::richtext::EscapeNoParse(nickname) + "</noparse> " + std::string(joinedText) +
           ".</font></color>";
}

std::string LeaveNotice(std::string_view nickname, std::string_view leftText) {
    return "<color=\"red\">" + std::string(kFontTag) + "<noparse>" +
           engine::richtext::EscapeNoParse(nickname) + "</noparse> " + std::string(leftText) +
           ".</font></color>";
}

// The text goes in unescaped, so tags in it act as markup; pass the game's own strings, not a
// player's.
std::string Notice(std::string_view text) {
    return "<color=\"yellow\">" + std::string(kFontTag) + std::string(text) + "</font></color>";
}

std::string TextOfLine(std::string_view line) {
    // Only the start of the form is relied on: the sender's name is escaped, so the first end
    // of the name region that follows is the real one, and the rest is the text's region.
    std::string prefix = std::string(kFontTag) + std::string(kNameStart);
    if (line.substr(0, prefix.size()) == prefix) {
        size_t end = line.find(kNameEnd, prefix.size());
        if (end != std::string_view::npos) {
            // The name-end marker swallowed the text's opening <noparse>, so it is put back;
            // otherwise a typed "<b>" would be taken for a tag and removed.
            std::string rest = "<noparse>";
            rest += line.substr(end + kNameEnd.size());
            return Bounded(engine::richtext::VisibleText(rest));
        }
    }
    return Bounded(engine::richtext::VisibleText(line));
}

}  // namespace game::chat
