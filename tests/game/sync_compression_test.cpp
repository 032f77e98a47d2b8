/*
 * Pins down how floats, flags and loosely typed values become single bytes. ByteFloat multiplies
 * by 255 and rounds to nearest with ties to even, and throws when the result does not fit a byte;
 * BytePack keeps flag n in bit n; ToByteFloat accepts a value only if it already holds a byte. The
 * rounding cases sit on or right beside a tie, so their inputs come from InputWithProduct and not
 * from a plain division.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

#include "game/sync/compression_extensions.h"
#include "net/value.h"

namespace game {
namespace {

using ByteFloat = CompressionExtensions::ByteFloat;
using BytePack = CompressionExtensions::BytePack;

// An input whose single-precision product with 255 is exactly `product` (searched among the
// floats next to product / 255), so that the rounding of the product itself is what is tested.
float InputWithProduct(float product) {
    float f = product / 255.0f;
    // The division rounds, so multiplying back can miss by a little. The loop moves one float at a
    // time towards the target, for at most 64 steps. It can end without a match, which is why the
    // rounding test asserts on the product before it trusts the input.
    for (int i = 0; i < 64 && f * 255.0f != product; ++i)
        f = std::nextafter(f, f * 255.0f < product ? 1e9f : -1e9f);
    return f;
}

TEST(ByteFloat, RoundsTheProductToNearestWithTiesToEven) {
    struct Case {
        float product;
        int expected;
    };
    // Ties go to the even neighbour: 127.5 gives 128 but 126.5 gives 126. Rounding halves up would
    // turn 126.5 into 127, and cutting off the fraction would turn 127.5 into 127.
    const Case cases[] = {{127.5f, 128}, {126.5f, 126}, {0.5f, 0},      {1.5f, 2},
                          {2.5f, 2},     {254.5f, 254}, {253.5f, 254},  {255.0f, 255},
                          {0.0f, 0},     {-0.5f, 0},    {127.49f, 127}, {127.51f, 128}};
    for (const Case& c : cases) {
        float f = InputWithProduct(c.product);
        ASSERT_EQ(f * 255.0f, c.product) << "no input with product " << c.product;
        EXPECT_EQ(ByteFloat(f).value, c.expected) << "product " << c.product;
    }
    // The values the car-state record packs.
    EXPECT_EQ(ByteFloat(0.5f).value, 128);
    EXPECT_EQ(ByteFloat(1.0f).value, 255);
    EXPECT_EQ(ByteFloat(0.0f).value, 0);
}

TEST(ByteFloat, RefusesWhatDoesNotRoundIntoAByte) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The limits apply after rounding: 255.5 is a tie that goes to 256, one too many, and -0.51
    // goes to -1. NaN needs care because it compares false with both limits, so a check that
    // rejects only too small or too large would let it through.
    const float bad[] = {InputWithProduct(255.5f),
                         InputWithProduct(256.0f),
                         InputWithProduct(-0.51f),
                         InputWithProduct(-1.0f),
                         nan,
                         inf,
                         -inf,
                         2.0f};
    for (float f : bad)
        EXPECT_THROW(ByteFloat{f}, std::overflow_error) << f;
    // Just inside the range on both ends.
    EXPECT_EQ(ByteFloat(InputWithProduct(255.49f)).value, 255);
    EXPECT_EQ(ByteFloat(InputWithProduct(-0.49f)).value, 0);
}

TEST(ByteFloat, ReadsBackAsTheByteOver255) {
    for (int b : {0, 1, 127, 128, 254, 255}) {
        // The cast picks the constructor that stores the byte as it is; a float argument would be
        // scaled by 255.
        ByteFloat v(static_cast<std::uint8_t>(b));
        EXPECT_EQ(v.ToFloat(), static_cast<float>(b) / 255.0f);
    }
    // Every byte survives a round trip through its float.
    for (int b = 0; b < 256; ++b) {
        ByteFloat v(static_cast<std::uint8_t>(b));
        EXPECT_EQ(ByteFloat(v.ToFloat()).value, b);
    }
}

TEST(BytePack, EachFlagIsItsOwnBitAndTouchesNoOther) {
    for (int n = 0; n < 8; ++n) {
        BytePack p;
        p.Set(n, true);
        EXPECT_EQ(p.Byte, 1u << n) << "flag " << n;
        for (int m = 0; m < 8; ++m)
            EXPECT_EQ(p.Get(m), m == n);
        // Clearing one flag of a full byte leaves the other seven.
        BytePack full(0xFF);
        full.Set(n, false);
        // For n = 0 the mask leaves 0xFE, for n = 7 it leaves 0x7F.
        EXPECT_EQ(full.Byte, 0xFFu & ~(1u << n));
    }
    BytePack p;
    p.set_Value0(true);
    p.set_Value1(true);
    EXPECT_EQ(p.Byte, 0b11);
    p.set_Value0(false);
    EXPECT_EQ(p.Byte, 0b10);
    EXPECT_FALSE(p.Value0());
    EXPECT_TRUE(p.Value1());
    p.set_Value7(true);
    EXPECT_EQ(p.Byte, 0b1000'0010);
    EXPECT_TRUE(p.Value7());
    // A flag index out of range changes nothing.
    p.Set(8, true);
    // The index has to be checked before the shift: bit 8 lies outside the byte, and shifting by a
    // negative count is undefined in C++.
    p.Set(-1, true);
    EXPECT_EQ(p.Byte, 0b1000'0010);
}

TEST(BytePack, ConvertToByteTakesExactlyEightBitsLeastSignificantFirst) {
    std::array<bool, 8> bits{true, false, true, false, false, false, false, true};
    // Elements 0, 2 and 7 are set, giving 1 + 4 + 128 = 133.
    EXPECT_EQ(BytePack::ConvertToByte(bits), 0b1000'0101);
    for (size_t count : {0u, 1u, 7u, 9u, 16u}) {
        // One element is allocated even for a count of 0, and the closing parentheses set the
        // flags to false, so no unset memory is read.
        std::unique_ptr<bool[]> arr(new bool[count == 0 ? 1 : count]());
        try {
            BytePack::ConvertToByte(std::span<const bool>(arr.get(), count));
            ADD_FAILURE() << count << " bits were accepted";
        } catch (const std::invalid_argument& e) {
            // The message is compared too, which is why this is a try block and not EXPECT_THROW.
            EXPECT_STREQ(e.what(), "Wrong bits count");
        }
    }
}

TEST(CompressionExtensions, ToByteFloatTakesOnlyAByte) {
    EXPECT_EQ(CompressionExtensions::ToByteFloat(net::Value(std::uint8_t{200})).value, 200);
    // The integer 200 would fit a byte and is refused all the same: the held type decides, not the
    // number.
    const net::Value notBytes[] = {net::Value(std::int32_t{200}), net::Value(200.0f),
                                   net::Value(true), net::Value(), net::Value("200")};
    for (const net::Value& v : notBytes)
        EXPECT_THROW(CompressionExtensions::ToByteFloat(v), std::invalid_argument) << v.Describe();
}

}  // namespace
}  // namespace game
