#pragma once
// One-byte packing of the car-state stream: driver inputs in 0..1 as a byte each (steps of
// 1/255) and up to eight flags in one byte.
#include <cstdint>
#include <span>

namespace net {
class Value;
}

namespace game {

class CompressionExtensions {
public:
    CompressionExtensions() = delete;

    // A float in 0..1 in steps of 1/255, held as one unsigned byte.
    struct ByteFloat {
        std::uint8_t value = 0;

        constexpr ByteFloat() = default;
        explicit constexpr ByteFloat(std::uint8_t b) : value(b) {}
        // The float times 255 (single precision), rounded to the nearest integer with ties to
        // even: 127.5 gives 128, 126.5 gives 126, 0.5 gives 0. A product that does not round
        // into 0..255, and NaN, throw std::overflow_error, so only -0.5/255 up to just under
        // 255.5/255 is accepted.
        explicit ByteFloat(float f);

        // The byte divided by 255 (single precision).
        float ToFloat() const { return static_cast<float>(value) / 255.0f; }
        explicit operator float() const { return ToFloat(); }
        bool operator==(const ByteFloat&) const = default;
    };

    // Eight flags in one byte: flag n is bit n, bit 0 the least significant.
    struct BytePack {
        std::uint8_t Byte = 0;

        constexpr BytePack() = default;
        explicit constexpr BytePack(std::uint8_t b) : Byte(b) {}

        // Exactly eight bits, bits[n] becoming bit n; any other length throws
        // std::invalid_argument("Wrong bits count").
        static std::uint8_t ConvertToByte(std::span<const bool> bits);

        bool Get(int n) const { return n >= 0 && n < 8 && ((Byte >> n) & 1u) != 0; }
        // Changes flag n only (n outside 0..7 changes nothing); goes through ConvertToByte.
        void Set(int n, bool on);

        bool Value0() const { return Get(0); }
        bool Value1() const { return Get(1); }
        bool Value2() const { return Get(2); }
        bool Value3() const { return Get(3); }
        bool Value4() const { return Get(4); }
        bool Value5() const { return Get(5); }
        bool Value6() const { return Get(6); }
        bool Value7() const { return Get(7); }
        void set_Value0(bool on) { Set(0, on); }
        void set_Value1(bool on) { Set(1, on); }
        void set_Value2(bool on) { Set(2, on); }
        void set_Value3(bool on) { Set(3, on); }
        void set_Value4(bool on) { Set(4, on); }
        void set_Value5(bool on) { Set(5, on); }
        void set_Value6(bool on) { Set(6, on); }
        void set_Value7(bool on) { Set(7, on); }
        bool operator==(const BytePack&) const = default;
    };

    // A received stream item, which must be a byte; any other item throws
    // std::invalid_argument.
    static ByteFloat ToByteFloat(const net::Value& item);
};

}  // namespace game
