#pragma once
// Comparisons of poses worked out two ways, equal to float rounding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/math/math.h"

namespace engine::testing {

// Both sides to float rounding of the larger coordinates.
inline void ExpectSamePlace(Vector3 actual, Vector3 expected, const std::string& what) {
    const float m =
        std::max({1.0f, std::fabs(expected.x), std::fabs(expected.y), std::fabs(expected.z)});
    const float tol = 4e-6f * m;
    EXPECT_NEAR(actual.x, expected.x, tol) << what;
    EXPECT_NEAR(actual.y, expected.y, tol) << what;
    EXPECT_NEAR(actual.z, expected.z, tol) << what;
}

// The same turn, either sign of the quaternion.
inline void ExpectSameTurn(Quaternion actual, Quaternion expected, const std::string& what) {
    const float dot = actual.x * expected.x + actual.y * expected.y + actual.z * expected.z +
                      actual.w * expected.w;
    EXPECT_GT(std::fabs(dot), 1.0f - 2e-6f) << what;
}

}  // namespace engine::testing
