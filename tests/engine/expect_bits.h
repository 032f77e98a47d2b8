#pragma once
// Values worked out two ways that must agree to the bit: the tests of the shortcuts poses take.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/math/math.h"
#include "engine/math/matrix3.h"

namespace engine::testing {

// The same bits, or NaN on both sides (which NaN a product passes on may depend on the order
// the compiler gave its operands).
inline bool Same(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b) ||
           (std::isnan(a) && std::isnan(b));
}

inline void ExpectSame(Vector3 a, Vector3 b, const std::string& what) {
    EXPECT_TRUE(Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z))
        << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
        << ", " << b.z << ")" << (std::signbit(a.x) != std::signbit(b.x) ? " x sign" : "")
        << (std::signbit(a.y) != std::signbit(b.y) ? " y sign" : "")
        << (std::signbit(a.z) != std::signbit(b.z) ? " z sign" : "");
}

inline void ExpectSame(Quaternion a, Quaternion b, const std::string& what) {
    EXPECT_TRUE(Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z) && Same(a.w, b.w))
        << what << ": (" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs (" << b.x
        << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}

inline void ExpectSame(const Matrix3& a, const Matrix3& b, const std::string& what) {
    ExpectSame(a.r0, b.r0, what + " row 0");
    ExpectSame(a.r1, b.r1, what + " row 1");
    ExpectSame(a.r2, b.r2, what + " row 2");
}

}  // namespace engine::testing
