/*
 * Turns driver inputs and flags into single bytes and back, and throws on values that do not fit,
 * so a caller never gets a wrapped byte.
 */
#include "game/sync/compression_extensions.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include "net/value.h"

namespace game {

CompressionExtensions::ByteFloat::ByteFloat(float f) {
    const float product = f * 255.0f;
    // nearbyint rounds in the default mode, which is to nearest with ties to even.
    const float rounded = std::nearbyint(product);
    // The range test is negated so that NaN, which fails both comparisons, throws too. 1.2f gives
    // 306 and throws; -0.001f gives -0.255, which rounds to zero and passes.
    if (!(rounded >= 0.0f && rounded <= 255.0f))
        throw std::overflow_error("Value was either too large or too small for a byte: " +
                                  std::to_string(f));
    value = static_cast<std::uint8_t>(rounded);
}

std::uint8_t CompressionExtensions::BytePack::ConvertToByte(std::span<const bool> bits) {
    if (bits.size() != 8) throw std::invalid_argument("Wrong bits count");
    unsigned b = 0;
    for (unsigned i = 0; i < 8; ++i)
        if (bits[i]) b |= 1u << i;
    return static_cast<std::uint8_t>(b);
}

void CompressionExtensions::BytePack::Set(int n, bool on) {
    if (n < 0 || n >= 8) return;
    // ConvertToByte takes the whole set, so the other seven flags are unpacked and carried over:
    // Byte 5 with flag 1 turned on becomes 7.
    std::array<bool, 8> bits{};
    for (int i = 0; i < 8; ++i)
        bits[static_cast<size_t>(i)] = Get(i);
    bits[static_cast<size_t>(n)] = on;
    Byte = ConvertToByte(bits);
}

CompressionExtensions::ByteFloat CompressionExtensions::ToByteFloat(const net::Value& item) {
    const std::uint8_t* b = item.As<std::uint8_t>();
    if (!b)
        throw std::invalid_argument(std::string("a stream item of type ") +
                                    net::ValueTypeName(item.type()) + " is not a byte");
    return ByteFloat(*b);
}

}  // namespace game
