#pragma once
// The tests a pose makes on the bits of its local values, shared by the transforms and by the
// physics step's wheel frames, which must take the same shortcuts to give the same bits.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "engine/math/math.h"

namespace engine::pose_bits {

// The same scale on every axis, neither zero nor NaN: s.x == s.y && s.y == s.z && s.x != 0 on
// the bits (equal floats other than zeros and NaN have equal bits), without the float compares'
// extra branches for NaN.
inline bool Uniform(Vector3 s) {
    const std::uint32_t x = std::bit_cast<std::uint32_t>(s.x);
    const std::uint32_t y = std::bit_cast<std::uint32_t>(s.y);
    const std::uint32_t z = std::bit_cast<std::uint32_t>(s.z);
    return x == y && y == z && (x & 0x7fffffffu) - 1u < 0x7f800000u;
}

// On the bits, in two halves read where the rotation is kept (a copy compared as a whole went
// through the stack first).
inline bool IsIdentity(const Quaternion& q) {
    using Halves = std::array<std::uint64_t, 2>;
    constexpr Halves kIdentity = std::bit_cast<Halves>(Quaternion::identity());
    Halves h;
    std::memcpy(&h, &q, sizeof h);
    return h[0] == kIdentity[0] && h[1] == kIdentity[1];
}

// Whether p * identity gives p back to the bit. Each component of the product is the matching
// one of p plus three products with zero, which leave a finite value as it is, with one
// exception: a negative zero plus a positive zero is a positive zero. An infinite component
// makes NaN in the others.
// The four components are tested side by side (a test and a branch each cost four times as
// many instructions).
inline bool KeptByIdentityProduct(const Quaternion& p) {
    using Lanes = std::uint32_t __attribute__((vector_size(16)));
    Lanes u;
    std::memcpy(&u, &p, sizeof u);
    const auto bad = ((u & 0x7f800000u) == 0x7f800000u) | (u == 0x80000000u);
    std::uint64_t halves[2];
    std::memcpy(halves, &bad, sizeof halves);
    return (halves[0] | halves[1]) == 0;
}

inline bool SameBits(const Quaternion& a, const Quaternion& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace engine::pose_bits
