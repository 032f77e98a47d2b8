// A body's transform stands at its centre of mass less the turned centre, and its centre of
// mass at its transform plus the turned centre; a centre of mass at the origin skips the turn,
// which must give the full working's bits in every case.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/physics/body_origin.h"

namespace engine::physics_detail {
namespace {

bool SameBits(Vector3 a, Vector3 b) {
    return std::memcmp(&a.x, &b.x, sizeof(float)) == 0 &&
           std::memcmp(&a.y, &b.y, sizeof(float)) == 0 &&
           std::memcmp(&a.z, &b.z, sizeof(float)) == 0;
}

TEST(TransformOrigin, GivesTheFullWorkingsBits) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Quaternion> turns = {
        Quaternion::identity(),
        {0.0f, 0.0f, 0.0f, -1.0f},
        {0.3f, -0.5f, 0.1f, 0.806226f},
        {-0.7071068f, 0.0f, 0.0f, 0.7071068f},
        {0.5f, 0.5f, -0.5f, -0.5f},
        {-0.0f, -0.0f, -0.0f, 1.0f},
        {0.0f, 1.0f, 0.0f, 0.0f},
        {1e-20f, -3e-20f, 0.0f, 1.0f},
        {nan, 0.0f, 0.0f, 1.0f},
        {inf, 0.0f, 0.0f, 1.0f},
        // Finite, but large enough that the turn's matrix overflows: a zero times it is NaN.
        {3e19f, 0.0f, 0.0f, 1.0f},
        {0.0f, -2e19f, 1e19f, 1.0f},
    };
    const std::vector<Vector3> centres = {
        {0.0f, 0.0f, 0.0f},   {-0.0f, 0.0f, 0.0f},     {0.0f, -0.0f, -0.0f}, {-0.0f, -0.0f, -0.0f},
        {1.5f, -2.25f, 3e5f}, {-1e-38f, 1e-45f, 7.0f}, {inf, -inf, 1.0f},    {nan, 2.0f, -3.0f},
    };
    const std::vector<Vector3> coms = {
        {0.0f, 0.0f, 0.0f},  {-0.0f, 0.0f, 0.0f},  {0.0f, 0.0f, -0.0f},
        {0.2f, -0.1f, 1.3f}, {1e-30f, 0.0f, 0.0f},
    };
    for (size_t t = 0; t < turns.size(); ++t)
        for (size_t c = 0; c < centres.size(); ++c)
            for (size_t m = 0; m < coms.size(); ++m) {
                const Vector3 full = centres[c] - turns[t] * coms[m];
                const Vector3 got = TransformOrigin(centres[c], turns[t], coms[m]);
                EXPECT_TRUE(SameBits(full, got))
                    << "origin: turn " << t << " centre " << c << " com " << m;
                const Vector3 fullCentre = centres[c] + turns[t] * coms[m];
                const Vector3 gotCentre = CentreOfMass(centres[c], turns[t], coms[m]);
                EXPECT_TRUE(SameBits(fullCentre, gotCentre))
                    << "centre: turn " << t << " origin " << c << " com " << m;
            }
}

}  // namespace
}  // namespace engine::physics_detail
