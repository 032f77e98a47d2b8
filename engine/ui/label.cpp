/*
 * Turns marked-up text into what a label shows and measures it. VisibleText walks the source once,
 * asking ParseTag at each '<' whether a known tag starts there, and sends the remaining text
 * through AppendCased with the current case mode. NoParse and the reader share FindNoParseClose,
 * so both agree on what ends a noparse region. Label counts lines on the visible text, and the
 * height follows from that count.
 */
#include "engine/ui/label.h"

#include <array>
#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/core/text.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace richtext {

namespace {

constexpr std::string_view kNoParseClose = "</noparse>";

// Entries must be lower case, because ParseTag lowers a name before comparing it. The array size
// has to follow the list when a tag is added.
constexpr std::array<std::string_view, 33> kTags = {
    "b",       "i",         "u",           "s",           "color",   "font",      "size",
    "alpha",   "mark",      "sup",         "sub",         "align",   "br",        "cspace",
    "mspace",  "voffset",   "indent",      "nobr",        "style",   "rotate",    "width",
    "margin",  "pos",       "link",        "sprite",      "noparse", "uppercase", "lowercase",
    "allcaps", "smallcaps", "line-height", "line-indent", "material"};

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

struct Tag {
    std::string name;
    bool closing = false;
};

// Length of the tag starting at s[i] ('<'), or 0 when no known tag starts there.
size_t ParseTag(std::string_view s, size_t i, Tag& tag) {
    size_t j = i + 1;
    if (j < s.size() && s[j] == '/') {
        tag.closing = true;
        ++j;
    }
    size_t nameStart = j;
    if (j < s.size() && s[j] == '#') {
        ++j;
        while (j < s.size() && IsHex(s[j]))
            ++j;
        // Short colour form: in "<#ff0>" j stops at 5 and nameStart is 1, giving 3 digits and a
        // tag length of 6.
        size_t digits = j - nameStart - 1;
        if (j < s.size() && s[j] == '>' &&
            (digits == 3 || digits == 4 || digits == 6 || digits == 8)) {
            tag.name = "color";
            return j + 1 - i;
        }
        return 0;
    }
    // Digits are not part of a name: "<b1>" reads as "b" and is then turned down by the check on
    // the first character after the name.
    while (j < s.size() &&
           ((s[j] >= 'a' && s[j] <= 'z') || (s[j] >= 'A' && s[j] <= 'Z') || s[j] == '-'))
        tag.name.push_back(Lower(s[j++]));
    if (tag.name.empty()) return 0;
    bool known = false;
    for (auto k : kTags)
        known = known || k == tag.name;
    if (!known) return 0;
    // Attributes up to the closing '>', on one line and without another tag opening.
    for (size_t n = 0; j < s.size() && n < 256; ++j, ++n) {
        char c = s[j];
        if (c == '>') return j + 1 - i;
        if (c == '<' || c == '\n') return 0;
        if (n == 0 && c != '=' && c != ' ') return 0;  // "<bold>" is not "<b>"
    }
    return 0;
}

// Matches the closing tag in upper or lower case but with no spaces or attributes inside it.
size_t FindNoParseClose(std::string_view s, size_t from) {
    for (size_t i = from; i + kNoParseClose.size() <= s.size(); ++i) {
        bool match = true;
        for (size_t k = 0; k < kNoParseClose.size() && match; ++k)
            match = Lower(s[i + k]) == kNoParseClose[k];
        if (match) return i;
    }
    return std::string_view::npos;
}

// Case mapping of ASCII and basic Cyrillic letters (with Ё/ё); other text is left alone.
void AppendCased(std::string& out, std::string_view chunk, int mode) {
    if (mode == 0) {
        out.append(chunk);
        return;
    }
    bool upper = mode > 0;
    for (size_t i = 0; i < chunk.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(chunk[i]);
        if (c < 0x80) {
            char ch = static_cast<char>(c);
            if (upper && ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
            if (!upper && ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
            out.push_back(ch);
            continue;
        }
        if ((c & 0xE0) == 0xC0 && i + 1 < chunk.size() &&
            (static_cast<unsigned char>(chunk[i + 1]) & 0xC0) == 0x80) {
            // Joins the two bytes into a code point, since a case change can alter both: U+0440
            // (D1 80) becomes U+0420 (D0 A0).
            unsigned cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(chunk[i + 1]) & 0x3Fu);
            if (upper) {
                if (cp >= 0x430 && cp <= 0x44F)
                    cp -= 0x20;
                else if (cp == 0x451)
                    cp = 0x401;
            } else {
                if (cp >= 0x410 && cp <= 0x42F)
                    cp += 0x20;
                else if (cp == 0x401)
                    cp = 0x451;
            }
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
            ++i;
            continue;
        }
        // Bytes of longer sequences, and lead bytes without a continuation, pass through
        // unchanged.
        out.push_back(static_cast<char>(c));
    }
}

}  // namespace

std::string VisibleText(std::string_view s) {
    std::string out;
    // Counters rather than flags, so nested tags need as many closings. Uppercase wins while both
    // are open, and a stray closing tag leaves its count at 0.
    int upper = 0, lower = 0;
    auto mode = [&] { return upper > 0 ? 1 : (lower > 0 ? -1 : 0); };
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '<') {
            Tag tag;
            if (size_t len = ParseTag(s, i, tag)) {
                i += len;
                if (tag.name == "noparse") {
                    if (tag.closing) continue;
                    size_t end = FindNoParseClose(s, i);
                    // A region that is never closed runs to the end of the text. The case mode
                    // still applies inside it.
                    size_t stop = end == std::string_view::npos ? s.size() : end;
                    AppendCased(out, s.substr(i, stop - i), mode());
                    i = end == std::string_view::npos ? s.size() : end + kNoParseClose.size();
                } else if (tag.name == "br") {
                    out.push_back('\n');
                } else if (tag.name == "uppercase" || tag.name == "allcaps") {
                    upper = tag.closing ? (upper > 0 ? upper - 1 : 0) : upper + 1;
                } else if (tag.name == "lowercase") {
                    lower = tag.closing ? (lower > 0 ? lower - 1 : 0) : lower + 1;
                }
                continue;
            }
        }
        // Searching from i + 1 keeps a '<' that starts no known tag as ordinary text and makes
        // sure the loop moves on.
        size_t next = s.find('<', i + 1);
        if (next == std::string_view::npos) next = s.size();
        AppendCased(out, s.substr(i, next - i), mode());
        i = next;
    }
    return out;
}

std::string EscapeNoParse(std::string_view text) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        size_t at = FindNoParseClose(text, i);
        if (at == std::string_view::npos) {
            out.append(text.substr(i));
            break;
        }
        out.append(text.substr(i, at - i));
        // Shown as "<" then "/noparse>": the text reads the same and no region ends early.
        out.append("<</noparse><noparse>");
        // Starts one past the '<' already written and copies from the source to keep its letter
        // case. "a</noparse>b" becomes "a<</noparse><noparse>/noparse>b".
        out.append(text.substr(at + 1, kNoParseClose.size() - 1));
        i = at + kNoParseClose.size();
    }
    return out;
}

std::string NoParse(std::string_view text) {
    return "<noparse>" + EscapeNoParse(text) + "</noparse>";
}

}  // namespace richtext

std::string Label::visibleText() const {
    return richText ? richtext::VisibleText(text_) : text_;
}

// A text with nothing to show has 0 lines, but an empty line between or after breaks counts as
// one, so "a" followed by a break gives 2.
int Label::lineCount() const {
    std::string shown = visibleText();
    if (shown.empty()) return 0;
    float width = 0.0f;
    if (wordWrapping && gameObject())
        if (auto* rect = gameObject()->GetComponent<RectTransform>()) width = rect->width();
    long perLine = 0;
    if (width > 0.0f && fontSize > 0.0f && std::isfinite(width) && std::isfinite(fontSize)) {
        float per = std::floor(width / (kCharWidth * fontSize));
        // At least one unit fits per line, which avoids dividing by zero below, and the upper cap
        // keeps the cast in range. Width 100 at font size 36 gives 100 / 18 = 5.55, so 5 units.
        perLine = per < 1.0f ? 1 : (per > 1e6f ? 1000000 : static_cast<long>(per));
    }
    int lines = 0;
    size_t start = 0;
    while (true) {
        size_t end = shown.find('\n', start);
        std::string_view line(shown.data() + start,
                              (end == std::string::npos ? shown.size() : end) - start);
        long units = static_cast<long>(text::Utf16Length(line));
        // Rounds up: 12 units at 5 per line give (12 + 4) / 5 = 3 lines.
        lines +=
            perLine > 0 && units > perLine ? static_cast<int>((units + perLine - 1) / perLine) : 1;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

float Label::preferredHeight() const {
    // Written as a negated comparison so that NaN is caught along with zero and negative sizes.
    if (!(fontSize > 0.0f) || !std::isfinite(fontSize)) return 0.0f;
    return static_cast<float>(lineCount()) * fontSize * kLineHeight;
}

}  // namespace engine
