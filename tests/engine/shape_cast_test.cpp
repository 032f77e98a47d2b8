// The exact narrow phase of the casts: rays against a box in its own frame.
#include "engine/physics/shape_cast.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace engine {
namespace {

struct RayBoxCase {
    const char* name;
    Vector3 origin, dir;
    float maxT;
    bool hit;
    float t;
    Vector3 normal, point;
};

// A box of half extents (1, 2, 3).
const RayBoxCase kRayBox[] = {
    {"face_x", {-5, 0.5f, 0.5f}, {1, 0, 0}, 10, true, 4, {-1, 0, 0}, {-1, 0.5f, 0.5f}},
    {"face_y", {0.2f, 6, -1}, {0, -1, 0}, 10, true, 4, {0, 1, 0}, {0.2f, 2, -1}},
    {"oblique_enters_z_last", {-3, 0, 7}, {0.6f, 0, -0.8f}, 10, true, 5, {0, 0, 1}, {0, 0, 3}},
    {"parallel_beside", {-5, 2.5f, 0}, {1, 0, 0}, 10, false, 0, {}, {}},
    {"parallel_along_the_edge", {-5, 2, 0}, {1, 0, 0}, 10, true, 4, {-1, 0, 0}, {-1, 2, 0}},
    {"starts_inside", {0, 0, 0}, {1, 0, 0}, 10, false, 0, {}, {}},
    {"starts_on_a_face", {-1, 0, 0}, {1, 0, 0}, 10, false, 0, {}, {}},
    {"too_short", {-5, 0, 0}, {1, 0, 0}, 3.9f, false, 0, {}, {}},
    {"points_away", {-5, 0, 0}, {-1, 0, 0}, 10, false, 0, {}, {}},
    {"misses_past_a_corner", {-5, 0, 0}, {0.6f, 0.8f, 0}, 10, false, 0, {}, {}},
};

class RayBox : public ::testing::TestWithParam<RayBoxCase> {};

TEST_P(RayBox, MeetsTheEntryFaceOrNothing) {
    const RayBoxCase& c = GetParam();
    for (float r : {0.0f, -0.0f}) {
        SCOPED_TRACE(std::signbit(r) ? "radius -0" : "radius 0");
        shape_cast::Hit h;
        ASSERT_EQ(shape_cast::Box(c.origin, c.dir, c.maxT, {1, 2, 3}, r, h), c.hit);
        if (!c.hit) continue;
        EXPECT_NEAR(h.t, c.t, 1e-5f);
        EXPECT_EQ(h.normal.x, c.normal.x);
        EXPECT_EQ(h.normal.y, c.normal.y);
        EXPECT_EQ(h.normal.z, c.normal.z);
        EXPECT_NEAR(h.point.x, c.point.x, 1e-5f);
        EXPECT_NEAR(h.point.y, c.point.y, 1e-5f);
        EXPECT_NEAR(h.point.z, c.point.z, 1e-5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RayBox, ::testing::ValuesIn(kRayBox),
                         [](const auto& info) { return std::string(info.param.name); });

// A sphere of radius 0.5 meets the same faces half a unit earlier; the ray's path is not the
// sphere's.
TEST(RayBoxSphere, SphereTouchesHalfARadiusEarlier) {
    shape_cast::Hit ray, sphere;
    ASSERT_TRUE(shape_cast::Box({-5, 0.5f, 0.5f}, {1, 0, 0}, 10, {1, 2, 3}, 0.0f, ray));
    ASSERT_TRUE(shape_cast::Box({-5, 0.5f, 0.5f}, {1, 0, 0}, 10, {1, 2, 3}, 0.5f, sphere));
    EXPECT_NEAR(sphere.t, ray.t - 0.5f, 1e-5f);
    EXPECT_NEAR(sphere.point.x, -1.0f, 1e-5f);
    // Inside the grown box but outside the box: a sphere starts overlapping, a ray does not.
    EXPECT_FALSE(shape_cast::Box({-1.2f, 0, 0}, {1, 0, 0}, 10, {1, 2, 3}, 0.5f, sphere));
    ASSERT_TRUE(shape_cast::Box({-1.2f, 0, 0}, {1, 0, 0}, 10, {1, 2, 3}, 0.0f, ray));
    EXPECT_NEAR(ray.t, 0.2f, 1e-5f);
}

}  // namespace
}  // namespace engine
