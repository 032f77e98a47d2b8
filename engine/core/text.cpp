/*
 * Formats numbers, fills "{index:spec}" patterns and measures, cuts and repairs UTF-8, without
 * shared state or locale. Number formatting works on decimal digit strings from std::to_chars,
 * which helpers then group, pad, round or lay out. FormatList hands each placeholder to
 * FormatArg::Render and copies it unchanged when Render declines the spec. The UTF-8 functions all
 * step through text with Decode, so they agree on where an ill-formed sequence ends.
 */
#include "engine/core/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <system_error>

namespace engine::text {

namespace {

// Magnitude of a signed value without overflow for the most negative one.
unsigned long long Magnitude(long long v) {
    // Unsigned arithmetic wraps modulo 2^64, so the minimum, -2^63, becomes 9223372036854775808,
    // which no long long can hold.
    return v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
}

std::string Digits(unsigned long long v) {
    // A 64-bit value has at most 20 digits. to_chars writes no terminator, so the end comes from
    // res.ptr.
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

std::string GroupDigits(const std::string& digits, std::string_view sep) {
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 * sep.size());
    // The first group takes the odd digits: "1234567" has lead 1 and gives "1,234,567". For
    // "123456" the remainder is 0, and lead 3 keeps a separator from appearing at the front.
    size_t lead = digits.size() % 3;
    if (lead == 0) lead = 3;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i >= lead && (i - lead) % 3 == 0) out.append(sep);
        out.push_back(digits[i]);
    }
    return out;
}

// Lays out the shortest digits of a finite, non-zero value (from scientific to_chars output).
std::string LayOutShortest(const char* first, const char* last) {
    std::string_view sci(first, static_cast<size_t>(last - first));
    bool negative = !sci.empty() && sci.front() == '-';
    if (negative) sci.remove_prefix(1);
    size_t epos = sci.find('e');
    std::string_view mantissa = sci.substr(0, epos);
    int exponent = 0;
    if (epos != std::string_view::npos) {
        std::string_view es = sci.substr(epos + 1);
        // std::from_chars does not accept a leading plus sign.
        if (!es.empty() && es.front() == '+') es.remove_prefix(1);
        std::from_chars(es.data(), es.data() + es.size(), exponent);
    }
    std::string digits;
    for (char c : mantissa)
        if (c != '.') digits.push_back(c);

    std::string out = negative ? "-" : "";
    const int n = static_cast<int>(digits.size());
    // Exponents from -5 to 14 are written positionally: 1e-05 becomes "0.00001", while 1e+15
    // becomes "1E+15".
    if (exponent >= -5 && exponent < 15) {
        if (exponent >= 0) {
            // The integer part has exponent + 1 digits. 1200 arrives as "1.2e+03", so "12" gets 4
            // - 2 zeros; 123.45 has more digits than that and takes the point after the third.
            if (n <= exponent + 1) {
                out += digits;
                out.append(static_cast<size_t>(exponent + 1 - n), '0');
            } else {
                out.append(digits, 0, static_cast<size_t>(exponent + 1));
                out += '.';
                out.append(digits, static_cast<size_t>(exponent + 1));
            }
        } else {
            out += "0.";
            // For 2.5e-04 this adds three zeros, giving "0.00025".
            out.append(static_cast<size_t>(-exponent - 1), '0');
            out += digits;
        }
        return out;
    }
    out += digits[0];
    if (n > 1) {
        out += '.';
        out.append(digits, 1);
    }
    out += 'E';
    out += exponent < 0 ? '-' : '+';
    std::string ed = Digits(static_cast<unsigned long long>(std::abs(exponent)));
    // The exponent has at least two digits, as in "1E-07".
    if (ed.size() < 2) out += '0';
    out += ed;
    return out;
}

// Kept generic so that a float is shortened as a float: 0.1f gives "0.1", where widening it to
// double first would give "0.10000000149011612".
template <class F>
std::string Shortest(F value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    if (value == 0) return "0";  // negative zero included
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    return LayOutShortest(buf, res.ptr);
}

// Adds one unit in the last place of a string of decimal digits (with an optional point);
// returns whether a new leading digit is needed.
bool IncrementDigits(std::string& s) {
    // Carries from the right: "1.99" becomes "2.00" and returns false. "9.9" becomes "0.0" and
    // returns true, and the caller then puts a '1' in front.
    for (size_t i = s.size(); i-- > 0;) {
        if (s[i] == '.') continue;
        if (s[i] == '9') {
            s[i] = '0';
        } else {
            ++s[i];
            return false;
        }
    }
    return true;
}

// --- UTF-8 --------------------------------------------------------------------------------

constexpr char32_t kInvalid = 0xFFFFFFFF;
constexpr char32_t kReplacement = 0xFFFD;

// Decodes the sequence at s[i] and advances i past it. An ill-formed sequence yields kInvalid
// and consumes its maximal valid prefix (at least one byte), so decoding always progresses.
char32_t Decode(std::string_view s, size_t& i) {
    // Needs i < s.size(). The lead byte fixes the length and the first bits, and each later byte
    // adds six: E2 82 AC goes 0x2, 0x82, 0x20AC.
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int length;
    char32_t cp;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    // C0 and C1 could only start overlong forms, so they fall through to the invalid case with
    // stray continuation bytes and F5 to FF.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;  // no overlongs
        if (b0 == 0xED) hi = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;  // no overlongs
        if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
        ++i;
        return kInvalid;
    }
    size_t j = i + 1;
    for (int k = 1; k < length; ++k, ++j) {
        if (j >= s.size()) {
            i = j;
            return kInvalid;
        }
        const auto b = static_cast<unsigned char>(s[j]);
        const unsigned char l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
        if (b < l || b > h) {
            // The offending byte is not consumed, since it may start a character: E2 82 41 yields
            // one kInvalid and then 'A'.
            i = j;
            return kInvalid;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i = j;
    return cp;
}

// Does not check cp, which must be at most 0x10FFFF and no surrogate. Callers swap kInvalid for
// kReplacement first, as it would otherwise take the four-byte branch and write garbage.
void Encode(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Unlike std::isspace, this ignores the locale and accepts negative char values, which UTF-8 bytes
// can be.
bool IsAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Parses "F", "F2", "f10" into a count of decimals; -1 when the format is not of that form.
int FixedDecimals(std::string_view spec, char letterUpper) {
    if (spec.empty() || (spec[0] != letterUpper && spec[0] != letterUpper + ('a' - 'A'))) return -1;
    if (spec.size() == 1) return letterUpper == 'F' ? 2 : 0;  // "F" alone means two decimals
    int n = 0;
    auto res = std::from_chars(spec.data() + 1, spec.data() + spec.size(), n);
    // The number must fill the rest of the spec and lie in 0 to 99, so "F2x" and "F100" are both
    // refused.
    if (res.ec != std::errc() || res.ptr != spec.data() + spec.size() || n < 0 || n > 99) return -1;
    return n;
}

bool AllZeros(std::string_view spec) {
    // An empty spec does not count, since all_of would be true for it.
    return !spec.empty() && std::all_of(spec.begin(), spec.end(), [](char c) { return c == '0'; });
}

// Pads the digits of an already formatted integer text ("-5", "12") to `width`.
std::string PadText(std::string s, size_t width) {
    // The width counts digits and not the sign: "-5" at width 3 becomes "-005". Longer text is
    // left whole.
    bool negative = !s.empty() && s[0] == '-';
    size_t digits = s.size() - (negative ? 1 : 0);
    if (digits < width) s.insert(negative ? 1 : 0, width - digits, '0');
    return s;
}

}  // namespace

std::string FormatMoney(long long amount, std::string_view groupSeparator) {
    // Zero gives an empty string, not "0", so a caller that must show a zero has to handle it.
    if (amount == 0) return "";
    std::string out = amount < 0 ? "-" : "";
    out += GroupDigits(Digits(Magnitude(amount)), groupSeparator);
    return out;
}

std::string ShortestFloat(float value) {
    return Shortest(value);
}
std::string ShortestDouble(double value) {
    return Shortest(value);
}

std::string Pad(long long value, int width) {
    std::string digits = Digits(Magnitude(value));
    // A width of zero or less means no padding, and a value with more digits than the width is not
    // cut. The sign comes on top: Pad(-5, 3) gives "-005".
    if (width > 0 && digits.size() < static_cast<size_t>(width))
        digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

std::string FormatFixed(double value, int decimals) {
    // Whole numbers (the dials' "F0", every frame) round the double itself: std::round is
    // exact and rounds half away from zero, as the exact expansion does.
    if (decimals <= 0 && std::fabs(value) < 9007199254740992.0) {  // 2^53
        // Below 2^53 the rounded value fits the integer cast exactly. -2.5 gives "-3", while -0.4
        // rounds to 0 and loses its sign.
        const double whole = std::round(std::fabs(value));
        std::string digits = std::to_string(static_cast<unsigned long long>(whole));
        return value < 0 && whole != 0.0 ? "-" + digits : digits;
    }
    // NaN and the infinities also arrive here, even for zero decimals, because they fail the
    // magnitude test above.
    return detail::FormatFixedExact(value, decimals);
}

namespace detail {

std::string FormatFixedExact(double value, int decimals) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    decimals = std::clamp(decimals, 0, 99);
    // Every double has an exact decimal expansion within 1074 fractional digits; rounding that
    // expansion by hand gives half-away-from-zero on the true value.
    static constexpr int kExact = 1074;
    // Room for the largest case: 309 integer digits, the point and 1074 decimals make 1384
    // characters.
    char buf[1500];
    auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed, kExact);
    if (res.ec != std::errc()) return "NaN";  // cannot happen: the buffer fits any double
    std::string exact(buf, res.ptr);
    size_t point = exact.find('.');
    // With no decimals the point is dropped too.
    std::string kept = exact.substr(0, point + (decimals > 0 ? 1 + decimals : 0));
    // One digit decides, because the expansion is exact. 0.125 to two decimals sees '5' and gives
    // "0.13"; 2.675 is stored slightly below that value, sees '4' and gives "2.67". The index
    // stays in range because decimals is at most 99 and there are 1074 digits.
    char next = exact[point + 1 + static_cast<size_t>(decimals)];
    if (next >= '5' && IncrementDigits(kept)) kept.insert(0, 1, '1');
    // Checked after rounding so that -0.001 to two decimals reads "0.00" and not "-0.00".
    bool zero = std::all_of(kept.begin(), kept.end(), [](char c) { return c == '0' || c == '.'; });
    return value < 0 && !zero ? "-" + kept : kept;
}

}  // namespace detail

std::optional<std::string> FormatArg::Render(std::string_view spec) const {
    // Strings ignore the spec, so "{0:F2}" with a string argument prints it as it is.
    if (const auto* s = std::get_if<std::string>(&value_)) return *s;
    if (spec.empty()) {
        if (const auto* i = std::get_if<long long>(&value_)) return Pad(*i, 0);
        if (const auto* u = std::get_if<unsigned long long>(&value_)) return Digits(*u);
        if (const auto* f = std::get_if<float>(&value_)) return ShortestFloat(*f);
        return ShortestDouble(std::get<double>(value_));
    }
    const bool integral = std::holds_alternative<long long>(value_) ||
                          std::holds_alternative<unsigned long long>(value_);
    std::string whole;  // the value as an integer text, for integral arguments
    double real = 0;
    if (const auto* i = std::get_if<long long>(&value_)) whole = Pad(*i, 0);
    if (const auto* u = std::get_if<unsigned long long>(&value_)) whole = Digits(*u);
    if (const auto* f = std::get_if<float>(&value_)) real = static_cast<double>(*f);
    if (const auto* d = std::get_if<double>(&value_)) real = *d;

    // A spec of zeros is a minimum digit count: "000" turns 7 into "007", and 6.5 is rounded first
    // and gives the same.
    if (AllZeros(spec)) {
        std::string t = integral ? whole : FormatFixed(real, 0);
        // "NaN" and "Infinity" are returned before zeros could be put in front of them.
        if (!integral && !std::isfinite(real)) return t;
        return PadText(std::move(t), spec.size());
    }
    if (int n = FixedDecimals(spec, 'F'); n >= 0) {
        if (!integral) return FormatFixed(real, n);
        // Integers get their zeros as text; going through double would lose digits above 2^53.
        return n > 0 ? whole + "." + std::string(static_cast<size_t>(n), '0') : whole;
    }
    // "D" applies to integers only. A float or double with it falls through to nullopt.
    if (int n = FixedDecimals(spec, 'D'); n >= 0 && integral)
        return PadText(whole, static_cast<size_t>(n));
    return std::nullopt;
}

std::string FormatList(std::string_view pattern, std::initializer_list<FormatArg> args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    size_t i = 0;
    while (i < pattern.size()) {
        char c = pattern[i];
        if (c == '}') {
            out += '}';
            // "}}" gives one brace, and so does a lone '}'.
            i += (i + 1 < pattern.size() && pattern[i + 1] == '}') ? 2 : 1;
            continue;
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        size_t close = pattern.find('}', i + 1);
        if (close == std::string_view::npos) {
            // A '{' with no closing brace makes the rest of the pattern literal text.
            out.append(pattern.substr(i));
            break;
        }
        std::string_view inner = pattern.substr(i + 1, close - i - 1);
        std::string_view whole = pattern.substr(i, close - i + 1);
        // Advanced before the checks below, so a rejected placeholder cannot be scanned again and
        // loop.
        i = close + 1;
        // "0:F2" splits into index "0" and spec "F2". Without a colon, substr up to npos takes the
        // whole text as the index.
        size_t colon = inner.find(':');
        std::string_view indexText = inner.substr(0, colon);
        std::string_view spec = colon == std::string_view::npos ? "" : inner.substr(colon + 1);
        size_t index = 0;
        auto res = std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
        // The index must be plain digits within the argument count. "{}", "{ 0}", "{0,5}" and an
        // index past the end are printed as written.
        if (indexText.empty() || res.ec != std::errc() ||
            res.ptr != indexText.data() + indexText.size() || index >= args.size()) {
            out.append(whole);
            continue;
        }
        const FormatArg& arg = *(args.begin() + index);
        if (auto rendered = arg.Render(spec)) {
            out += *rendered;
        } else {
            out.append(whole);  // a spec this argument does not take
        }
    }
    return out;
}

std::size_t Utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = Decode(utf8, i);
        // kInvalid is numerically above 0x10000, so it is excluded by name. It counts as one unit,
        // the size of the U+FFFD that Utf16Truncate writes for it.
        units += (cp != kInvalid && cp >= 0x10000) ? 2 : 1;
    }
    return units;
}

std::string Utf16Truncate(std::string_view utf8, std::size_t units) {
    std::string out;
    std::size_t used = 0;
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = Decode(utf8, i);
        if (cp == kInvalid) cp = kReplacement;
        std::size_t need = cp >= 0x10000 ? 2 : 1;
        // A character that needs two units is dropped whole when one is left: 'a' followed by
        // U+1F600 cut to 2 units gives "a". The cut ends there, even if a later character would
        // fit.
        if (used + need > units) break;
        used += need;
        Encode(cp, out);
    }
    return out;
}

bool IsValidUtf8(std::string_view utf8) {
    for (size_t i = 0; i < utf8.size();)
        if (Decode(utf8, i) == kInvalid) return false;
    return true;
}

std::string SanitizeUtf8(std::string_view utf8) {
    // Valid text is returned byte for byte. Otherwise the output can be longer than the input, as
    // one bad byte becomes the three bytes of U+FFFD.
    if (IsValidUtf8(utf8)) return std::string(utf8);
    std::string out;
    out.reserve(utf8.size() + 8);
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = Decode(utf8, i);
        Encode(cp == kInvalid ? kReplacement : cp, out);
    }
    return out;
}

// Changes ASCII letters only. Bytes of multi-byte characters are outside 'A' to 'Z', so UTF-8
// stays intact and accented letters keep their case.
std::string ToLower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string ToUpper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string Trim(std::string_view s) {
    // Removes ASCII whitespace only, so a no-break space stays. Text made up of whitespace ends as
    // an empty string, which the empty checks guard before front() and back().
    while (!s.empty() && IsAsciiSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsAsciiSpace(s.back()))
        s.remove_suffix(1);
    return std::string(s);
}

}  // namespace engine::text
