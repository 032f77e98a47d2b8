/*
 * Pins down the exact text the engine's formatting and UTF-8 helpers produce, mostly through
 * tables of input and expected output. Number tests cover grouping, shortest round-trip text, zero
 * padding and fixed decimals, and Format is then checked on the same kinds of output through its
 * specs. Two tests go beyond tables: one reads random floats and doubles back from their text, the
 * other compares FormatFixed with the exact expansion in detail. The remaining tests measure, cut,
 * repair, change case and trim strings, with non-ASCII characters written as byte escapes.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/core/text.h"

namespace engine::text {
namespace {

struct MoneyCase {
    long long amount;
    const char* separator;
    const char* expected;
};

// Zero gives an empty text, not "0". The separator is a string rather than a single character, so
// a two-byte no-break space or no separator at all must work. LLONG_MIN is in the table because
// its magnitude does not fit in a long long: negating it before printing would overflow.
TEST(TextFormatMoney, GroupsByThreeAndPrintsNothingForZero) {
    const MoneyCase cases[] = {
        {0, ",", ""},
        {5, ",", "5"},
        {50, ",", "50"},
        {51, ",", "51"},
        {999, ",", "999"},
        {1000, ",", "1,000"},
        {2000, ",", "2,000"},
        {10000, ",", "10,000"},
        {100000, ",", "100,000"},
        {1234567, ",", "1,234,567"},
        {999999999999LL, ",", "999,999,999,999"},
        {1234567890123456LL, ",", "1,234,567,890,123,456"},
        {-1, ",", "-1"},
        {-1000, ",", "-1,000"},
        {-1234567, ",", "-1,234,567"},
        {1234567, " ", "1 234 567"},
        {1234567, "\xC2\xA0",
         "1\xC2\xA0"
         "234\xC2\xA0"
         "567"},
        {1234567, "", "1234567"},
        {LLONG_MIN, ",", "-9,223,372,036,854,775,808"},
        {LLONG_MAX, ",", "9,223,372,036,854,775,807"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatMoney(c.amount, c.separator), c.expected) << c.amount;
    EXPECT_EQ(FormatMoney(10000), "10,000");
}

struct FloatCase {
    float value;
    const char* expected;
};

// The text has the fewest digits that still read back as the same float, so a third is 0.33333334.
// Plain notation runs from 0.00001 up to below 1e15; outside that range comes an exponent with a
// sign and at least two digits, as in 1E-06. Negative zero loses its sign.
TEST(TextShortest, FloatTable) {
    const FloatCase cases[] = {
        {0.1f, "0.1"},
        {1.0f, "1"},
        {0.12f, "0.12"},
        {-5.0f, "-5"},
        {0.5f, "0.5"},
        {100.0f, "100"},
        {-60.0f, "-60"},
        {1.0f / 3.0f, "0.33333334"},
        {123456.7f, "123456.7"},
        {16777216.0f, "16777216"},
        {1e14f, "100000000000000"},
        {1e15f, "1E+15"},
        {1e20f, "1E+20"},
        {3.4028235e38f, "3.4028235E+38"},
        {0.00001f, "0.00001"},
        {0.000012f, "0.000012"},
        {1e-6f, "1E-06"},
        {-2.5e-7f, "-2.5E-07"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShortestFloat(c.value), c.expected) << c.expected;
}

// The switch to an exponent comes at the same magnitudes as for floats. 0.1 + 0.2 needs all 17
// digits, since anything shorter would read back as a neighbouring double.
TEST(TextShortest, DoubleTable) {
    struct Case {
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {0.1, "0.1"},         {0.1 + 0.2, "0.30000000000000004"},
        {0.12, "0.12"},       {1.0, "1"},
        {-5.0, "-5"},         {123456789012345.6, "123456789012345.6"},
        {1e15, "1E+15"},      {1e300, "1E+300"},
        {-1e-300, "-1E-300"}, {5e-324, "5E-324"},
        {1e-5, "0.00001"},    {1.5e-6, "1.5E-06"},
        {-0.0, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShortestDouble(c.value), c.expected) << c.expected;
}

TEST(TextShortest, EveryTextReadsBackAsTheSameBits) {
    // A fixed seed makes the generator give the same sequence on each run, so a failure can be
    // repeated.
    std::mt19937 gen(12345);
    for (int i = 0; i < 20000; ++i) {
        std::uint32_t bits = gen();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        // Infinities and NaN have no digits to read back, and a negative zero prints as "0", which
        // would lose its sign bit. The continue also skips the double half of this round.
        if (!std::isfinite(f) || f == 0.0f) continue;
        std::string s = ShortestFloat(f);
        float back = std::strtof(s.c_str(), nullptr);
        // Comparing bytes is stricter than ==: the value must come back with the very same bit
        // pattern.
        ASSERT_EQ(std::memcmp(&back, &f, sizeof f), 0) << s;

        std::uint64_t dbits = (static_cast<std::uint64_t>(gen()) << 32) | gen();
        double d;
        std::memcpy(&d, &dbits, sizeof d);
        if (!std::isfinite(d) || d == 0.0) continue;
        std::string ds = ShortestDouble(d);
        double dback = std::strtod(ds.c_str(), nullptr);
        ASSERT_EQ(std::memcmp(&dback, &d, sizeof d), 0) << ds;
    }
}

// The width counts digits only, so -5 at width 2 becomes "-05", three characters long. A number
// with more digits than the width is printed whole, and a width of zero or below adds no padding.
TEST(TextPad, ZeroPadsDigitsAfterTheSign) {
    struct Case {
        long long value;
        int width;
        const char* expected;
    };
    const Case cases[] = {
        {5, 2, "05"}, {-5, 2, "-05"},  {0, 2, "00"},  {123, 2, "123"}, {7, 3, "007"},
        {0, 0, "0"},  {-42, 0, "-42"}, {59, 2, "59"}, {3, -1, "3"},    {INT_MIN, 2, "-2147483648"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Pad(c.value, c.width), c.expected) << c.expected;
}

// A tie is judged on the stored binary value, not on the decimal in the source: 0.125 is exact and
// goes up to 0.13, while 9.995 is stored slightly low and gives 9.99. A result that rounds to zero
// drops its minus sign. 0.49999999999999994 catches rounding done by adding 0.5 and flooring,
// because that sum is already 1.
TEST(TextFixed, RoundsHalfAwayFromZeroOnTheExactValue) {
    struct Case {
        double value;
        int decimals;
        const char* expected;
    };
    const Case cases[] = {
        {0.5, 0, "1"},
        {1.5, 0, "2"},
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {-0.5, 0, "-1"},
        {-0.4, 0, "0"},
        {-0.0, 0, "0"},
        {0.49999999999999994, 0, "0"},
        {99.5, 0, "100"},
        {1234567.89, 0, "1234568"},
        {1e20, 0, "100000000000000000000"},
        {0.125, 2, "0.13"},
        {1.005, 2, "1.00"},  // stored just below 1.005
        {2.675, 2, "2.67"},  // likewise
        {-1.999, 2, "-2.00"},
        {-0.001, 2, "0.00"},
        {9.995, 2, "9.99"},
        {3.14159, 2, "3.14"},
        {0.0, 3, "0.000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFixed(c.value, c.decimals), c.expected) << c.expected;
    EXPECT_EQ(FormatF0(87.6), "88");
    EXPECT_EQ(FormatF0(-87.4), "-87");
    EXPECT_EQ(FormatF0(std::nan("")), "NaN");
}

TEST(TextFixed, WholeNumbersMatchTheExactExpansion) {
    // Whole numbers take a shorter way than the exact decimal expansion; the texts must agree
    // on halves, on the doubles next to them, near 2^53 and beyond, and on random values.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.49999999999999994,
                                  -0.49999999999999994,
                                  4503599627370495.5,
                                  -4503599627370495.5,
                                  9007199254740991.0,
                                  9007199254740992.0,
                                  9007199254740994.0,
                                  -9007199254740996.0,
                                  1e19,
                                  1.8e19,
                                  -3e300,
                                  std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity()};
    // Covers the halves from -4.5 to 5.5, each with the nearest double on either side, where a
    // rounding slip of one bit would change the printed digit.
    for (double n = -5.0; n <= 5.0; n += 1.0) {
        const double half = n + 0.5;
        values.insert(values.end(), {half, std::nextafter(half, 1e9), std::nextafter(half, -1e9)});
    }
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    // The power of ten cycles from 0 to 19, so the random values spread over magnitudes up to 1e19
    // instead of crowding near 1.
    for (int i = 0; i < 2000; ++i)
        values.push_back(unit(rng) * std::pow(10.0, i % 20));
    for (double v : values)
        for (int decimals : {0, -3})
            EXPECT_EQ(FormatFixed(v, decimals), detail::FormatFixedExact(v, decimals)) << v;
    EXPECT_EQ(FormatFixed(std::nan(""), 0), "NaN");
}

// An argument may be used more than once and in any order. A spec of zeros sets a minimum digit
// count and rounds fractions, half away from zero, so 5.5 under 00 gives "06". F specs accept
// integers as well: 3 under F2 is "3.00". The largest unsigned 64-bit value would turn negative if
// it passed through a signed type.
TEST(TextFormat, SubstitutesPositionalArgumentsWithSpecs) {
    EXPECT_EQ(Format("{0} {1}", "Room", 7), "Room 7");
    EXPECT_EQ(Format("{1}{0}{1}", std::string("a"), 2), "2a2");
    EXPECT_EQ(Format("{0:00} : {1:00} : {2:00}", 1, 5, 42), "01 : 05 : 42");
    EXPECT_EQ(Format("{0:00}", -5), "-05");
    EXPECT_EQ(Format("{0:000}", 1234), "1234");
    EXPECT_EQ(Format("{0:00}", 5.5f), "06");
    EXPECT_EQ(Format("{0:F0}", 87.6f), "88");
    EXPECT_EQ(Format("{0:F0}", -0.3), "0");
    EXPECT_EQ(Format("{0:F2}", 3.14159), "3.14");
    EXPECT_EQ(Format("{0:F2}", 3), "3.00");
    EXPECT_EQ(Format("{0:D3}", 7), "007");
    EXPECT_EQ(Format("{0} / 100", 0.5f), "0.5 / 100");
    EXPECT_EQ(Format("{0}", 0.1), "0.1");
    EXPECT_EQ(Format("{0}: {1}", 32758, "Game does not exist"), "32758: Game does not exist");
    EXPECT_EQ(Format("{0}", std::string_view("view")), "view");
    EXPECT_EQ(Format("{0}", 18446744073709551615ULL), "18446744073709551615");
}

// Doubled braces collapse to one. A placeholder with an index past the arguments, an unknown spec,
// a D spec on a float, a name or nothing for an index, or no closing brace stays in the output as
// written, so a bad format string shows up in the text.
TEST(TextFormat, KeepsWhatItCannotSubstitute) {
    EXPECT_EQ(Format("{{0}} {0}", 1), "{0} 1");
    EXPECT_EQ(Format("a }} b", 1), "a } b");
    EXPECT_EQ(Format("{1}", 1), "{1}");
    EXPECT_EQ(Format("{0:Q}", 1), "{0:Q}");
    EXPECT_EQ(Format("{0:D2}", 1.5f), "{0:D2}");
    EXPECT_EQ(Format("{x} {}", 1), "{x} {}");
    EXPECT_EQ(Format("tail {0", 1), "tail {0");
    EXPECT_EQ(Format("{-1}", 1), "{-1}");
    EXPECT_EQ(Format("no args"), "no args");
}

// Characters beyond U+FFFF take four bytes in UTF-8 and count as two units, a surrogate pair.
// Malformed input counts one unit per replacement character: a sequence cut short is replaced as a
// whole, but in an overlong form or an encoded surrogate each byte is replaced separately.
TEST(TextUtf16, LengthCountsCodeUnits) {
    struct Case {
        const char* text;
        size_t units;
    };
    const Case cases[] = {
        {"", 0},
        {"Player", 6},
        {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", 6},  // "Привет"
        {"\xE6\x97\xA5\xE6\x9C\xAC", 2},                          // two CJK characters
        {"\xF0\x9F\x98\x80", 2},                                  // an emoji
        {"a\xF0\x9F\x98\x80"
         "b",
         4},
        {"\xFF", 1},              // never a UTF-8 byte
        {"\xE2\x82", 1},          // truncated sequence: one replacement
        {"\xC0\xAF", 2},          // overlong: two replacements
        {"\xED\xA0\x80", 3},      // an encoded surrogate
        {"\xF4\x90\x80\x80", 4},  // above U+10FFFF
        {"\x80"
         "abc",
         4},  // stray continuation byte
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf16Length(c.text), c.units) << c.text;
}

TEST(TextUtf16, TruncateNeverSplitsACharacter) {
    const std::string privet = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";
    // The limit is in UTF-16 units, not bytes: three Cyrillic letters are 3 units but 6 bytes.
    EXPECT_EQ(Utf16Truncate(privet, 3), "\xD0\x9F\xD1\x80\xD0\xB8");
    EXPECT_EQ(Utf16Truncate(privet, 100), privet);
    const std::string emoji =
        "a\xF0\x9F\x98\x80"
        "b";
    EXPECT_EQ(Utf16Truncate(emoji, 1), "a");
    EXPECT_EQ(Utf16Truncate(emoji, 2), "a");  // half a surrogate pair is never kept
    EXPECT_EQ(Utf16Truncate(emoji, 3), "a\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf16Truncate(emoji, 4), emoji);
    EXPECT_EQ(Utf16Truncate("abc", 0), "");
    // Invalid input comes out as valid text with replacement characters.
    const std::string broken = Utf16Truncate(
        "ab\xFF"
        "cd\xE2\x82",
        10);
    EXPECT_EQ(broken,
              "ab\xEF\xBF\xBD"
              "cd\xEF\xBF\xBD");
    EXPECT_TRUE(IsValidUtf8(broken));
    // The replacement character uses up one unit of the budget: a, b, the replacement and c make
    // 4, so d is cut.
    EXPECT_EQ(Utf16Truncate("ab\xFF"
                            "cd",
                            4),
              "ab\xEF\xBF\xBD"
              "c");
    // The result always measures within the budget.
    const std::string mixed = "x\xF0\x9F\x98\x80\xD0\x9F\xE6\x97\xA5\xF0\x9F\x98\x80y";
    // The whole string measures 8 units (1 + 2 + 1 + 1 + 2 + 1), so the loop tries each cut,
    // including those inside both emoji, and one limit beyond the end.
    for (size_t n = 0; n <= 9; ++n)
        EXPECT_LE(Utf16Length(Utf16Truncate(mixed, n)), n) << n;
}

TEST(TextUtf8, SanitizeKeepsValidTextAndRepairsTheRest) {
    EXPECT_TRUE(IsValidUtf8("plain \xD0\x9F \xF0\x9F\x98\x80"));
    EXPECT_FALSE(IsValidUtf8("\xC3"));
    EXPECT_FALSE(IsValidUtf8("\xE0\x80\x80"));
    EXPECT_EQ(SanitizeUtf8("ok \xD0\x9F"), "ok \xD0\x9F");
    EXPECT_EQ(SanitizeUtf8("a\xC3"), "a\xEF\xBF\xBD");
    // The explicit length keeps the embedded null in the string; built from the literal alone it
    // would end after the a. A null byte is valid UTF-8 and must pass through.
    EXPECT_EQ(SanitizeUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

// The Cyrillic letters have a counterpart in the other case, yet their bytes must come back
// unchanged. Trim strips whitespace at the two ends only, leaving inner spaces, and text made of
// nothing else becomes empty.
TEST(TextCase, AsciiOnlyMappingAndTrim) {
    EXPECT_EQ(ToLower("Player ONE \xD0\x9F"), "player one \xD0\x9F");
    EXPECT_EQ(ToUpper("garage-1 \xD0\xBF"), "GARAGE-1 \xD0\xBF");
    EXPECT_EQ(Trim("  \t name \r\n"), "name");
    EXPECT_EQ(Trim(" \t\n "), "");
    EXPECT_EQ(Trim("a b"), "a b");
    EXPECT_EQ(Trim(""), "");
}

}  // namespace
}  // namespace engine::text
