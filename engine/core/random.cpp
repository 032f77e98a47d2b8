#include "engine/core/random.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

Random::Random() {
    std::random_device device;
    std::array<std::uint32_t, 8> words{};
    for (auto& w : words)
        w = device();
    std::seed_seq seq(words.begin(), words.end());
    engine_.seed(seq);
}

Random::Random(std::uint32_t seed) : engine_(seed) {}

void Random::Seed(std::uint32_t seed) {
    engine_.seed(seed);
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    std::uniform_int_distribution<int> dist(min, maxExclusive - 1);
    return dist(engine_);
}

float Random::UnitFromWord(std::uint32_t word) {
    // 24 random bits over 2^24 - 1 steps: 0 and 1 are both reachable and every step is exact.
    constexpr std::uint32_t kSteps = (1u << 24) - 1;
    return static_cast<float>(word >> 8) / static_cast<float>(kSteps);
}

float Random::Between(float min, float max, float u) {
    if (min == max) return min;
    // Weighted sum rather than min + (max - min) * u: exact at both ends, no overflow for
    // bounds of opposite sign near the float limit; the clamp catches a last-bit rounding.
    float r = min * (1.0f - u) + max * u;
    return min < max ? std::clamp(r, min, max) : std::clamp(r, max, min);
}

float Random::value() {
    return UnitFromWord(engine_());
}

float Random::Range(float min, float max) {
    if (!std::isfinite(min) || !std::isfinite(max)) return std::isfinite(min) ? min : 0.0f;
    return Between(min, max, value());
}

Vector3 Random::insideUnitSphere() {
    for (;;) {
        Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

Vector2 Random::insideUnitCircle() {
    for (;;) {
        Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

std::string Random::NewGuid() {
    std::array<unsigned char, 16> bytes{};
    for (size_t i = 0; i < bytes.size(); i += 4) {
        std::uint32_t w = engine_();
        for (size_t k = 0; k < 4; ++k)
            bytes[i + k] = static_cast<unsigned char>(w >> (8 * k));
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += kHex[bytes[i] >> 4];
        out += kHex[bytes[i] & 0x0F];
    }
    return out;
}

}  // namespace engine
