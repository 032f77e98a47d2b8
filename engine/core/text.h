#pragma once
// Text helpers for labels, keys and log lines. Numbers are always written in invariant form
// (point decimal, no locale), which is how the game's labels and stored texts read.
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine::text {

// Money as the game shows it: digits grouped by three ("1,234,567"), nothing at all for 0,
// a leading '-' for negative amounts ("-1,000").
std::string FormatMoney(long long amount, std::string_view groupSeparator = ",");

// Shortest text that reads back as the same value, in invariant form: "0.5", "1", "0.12", "-5".
// Written as d.ddd x 10^e, the value is printed in plain decimal while -5 <= e < 15 and in
// exponent form otherwise, with a sign and at least two exponent digits: "1E+20", "1.5E-06".
// Negative zero prints as "0"; NaN and the infinities as "NaN", "Infinity", "-Infinity".
std::string ShortestFloat(float value);
std::string ShortestDouble(double value);

// Zero padding to at least `width` digits, the sign in front: Pad(7, 2) = "07",
// Pad(-5, 2) = "-05", Pad(123, 2) = "123".
std::string Pad(long long value, int width);

// Fixed-point text with `decimals` digits after the point, rounded half away from zero on the
// exact value of the double ("F2": 0.125 -> "0.13", 1.005 -> "1.00" because 1.005 is stored
// just below). A result that rounds to zero never carries a minus sign.
std::string FormatFixed(double value, int decimals);
// "F0": no decimals (2.5 -> "3", -0.4 -> "0").
inline std::string FormatF0(double value) {
    return FormatFixed(value, 0);
}
namespace detail {
// FormatFixed by the double's exact decimal expansion, for any value and count of decimals;
// FormatFixed takes a shorter way where that gives the same text.
std::string FormatFixedExact(double value, int decimals);
}  // namespace detail

// One argument of Format.
class FormatArg {
public:
    FormatArg(int v) : value_(static_cast<long long>(v)) {}
    FormatArg(long v) : value_(static_cast<long long>(v)) {}
    FormatArg(long long v) : value_(v) {}
    FormatArg(unsigned v) : value_(static_cast<long long>(v)) {}
    FormatArg(unsigned long v) : value_(static_cast<unsigned long long>(v)) {}
    FormatArg(unsigned long long v) : value_(v) {}
    FormatArg(float v) : value_(v) {}
    FormatArg(double v) : value_(v) {}
    FormatArg(const char* v) : value_(std::string(v ? v : "")) {}
    FormatArg(std::string_view v) : value_(std::string(v)) {}
    FormatArg(const std::string& v) : value_(v) {}

    // The argument's text under a format spec ("" for none, "00", "F0", "F2", "D3"); nothing
    // for a spec that does not apply to the argument.
    std::optional<std::string> Render(std::string_view spec) const;

private:
    std::variant<long long, unsigned long long, float, double, std::string> value_;
};

// Positional substitution: Format("{0} {1}", "Room", 7) = "Room 7". Specs after a colon:
// "{0:00}" zero-pads to the number of zeros (a float is first rounded half away from zero),
// "{0:F0}", "{0:F2}" fixed decimals. "{{" and "}}" are literal braces. A placeholder whose index
// has no argument, or an unknown spec, is kept as written rather than failing.
std::string FormatList(std::string_view pattern, std::initializer_list<FormatArg> args);
template <class... Args>
std::string Format(std::string_view pattern, const Args&... args) {
    return FormatList(pattern, {FormatArg(args)...});
}

// UTF-16 code units of a UTF-8 text, as the game's text fields count characters: one unit per
// character of the basic plane, two for characters above it (most emoji). Each invalid byte
// sequence counts as one replacement character.
std::size_t Utf16Length(std::string_view utf8);
// The longest prefix that fits in `units` UTF-16 units, never splitting a surrogate pair. The
// result is valid UTF-8: invalid sequences come out as U+FFFD.
std::string Utf16Truncate(std::string_view utf8, std::size_t units);
// Whether the text is well-formed UTF-8 (no overlongs, no surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view utf8);
// The text with every invalid sequence replaced by U+FFFD; valid text comes back unchanged.
std::string SanitizeUtf8(std::string_view utf8);

// ASCII case mapping; other bytes (including UTF-8 sequences) are left alone.
std::string ToLower(std::string_view s);
std::string ToUpper(std::string_view s);
// Strips ASCII white space (space, tab, line feed, vertical tab, form feed, carriage return)
// from both ends.
std::string Trim(std::string_view s);

}  // namespace engine::text
