// The exact narrow phase of the casts: rays against a box in its own frame.
#include "engine/physics/shape_cast.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/math/matrix3.h"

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
        // A face's normal: an unturned shape's caster keeps it as it is.
        EXPECT_TRUE(h.face);
        EXPECT_TRUE(shape_cast::KeptByUnit(h.normal));
        EXPECT_EQ(h.normal.sqrMagnitude(), 1.0f);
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

std::uint32_t Bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

bool SameBits(Vector3 a, Vector3 b) {
    return Bits(a.x) == Bits(b.x) && Bits(a.y) == Bits(b.y) && Bits(a.z) == Bits(b.z);
}

// The sphere's face path meets an axis normal too; its edge path does not claim one.
TEST(RayBoxSphere, OnlyAFaceHitClaimsAnAxisNormal) {
    shape_cast::Hit face, edge;
    ASSERT_TRUE(shape_cast::Box({-5, 0.5f, 0.5f}, {1, 0, 0}, 10, {1, 2, 3}, 0.5f, face));
    EXPECT_TRUE(face.face);
    EXPECT_TRUE(shape_cast::KeptByUnit(face.normal));
    // Level with the top edge, beside the box: the sphere meets the edge's rounding.
    ASSERT_TRUE(shape_cast::Box({-5, 2.3f, 0}, {1, 0, 0}, 10, {1, 2, 3}, 0.5f, edge));
    EXPECT_FALSE(edge.face);
}

// Where a sphere meets a box beside its faces, it meets the rounding of the edges and corners:
// the nearest of the twelve edge capsules, each cast on its own here (Capsule, about the edge's
// centre), is where Box puts the hit.
TEST(SphereBoxEdges, MeetsTheNearestEdgeOrCornerAsEachCapsuleAlone) {
    const Vector3 half{1, 2, 3};
    const float r = 0.5f;
    struct Case {
        const char* name;
        Vector3 o, d;
    };
    const Case cases[] = {
        {"top_edge_from_the_side", {-5, 2.3f, 0}, {1, 0, 0}},
        {"corner_head_on", {-4, 5, 6}, {1, -1, -1}},
        {"corner_grazing", {-3, 2.4f, 3.2f}, {1, 0, 0}},
        {"far_corner_along_z", {0.9f, -2.3f, -9}, {0.08f, 0, 0.99679f}},
        {"edge_slanting_down", {3, 4, -1}, {-0.57735f, -0.57735f, 0.57735f}},
        {"under_the_bottom_edge", {0.2f, -6, 3.3f}, {0, 1, 0}},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // Each corner head on, and from along each of its edges: its sphere is the nearest.
    for (int k = 0; k < 8; ++k) {
        Vector3 s{k & 1 ? 1.0f : -1.0f, k & 2 ? 1.0f : -1.0f, k & 4 ? 1.0f : -1.0f};
        Vector3 corner = Vector3::Scale(s, half);
        all.push_back({"corner", corner + s * 3.0f, -s});
        for (int axis = 0; axis < 3; ++axis) {
            Vector3 along;
            along[axis] = s[axis];
            Vector3 o = corner + along * 4.0f + s * 0.1f;
            o[axis] = corner[axis] + s[axis] * 4.0f;
            all.push_back({"corner_along_an_edge", o, -along});
        }
    }
    for (const Case& c : all) {
        SCOPED_TRACE(testing::Message()
                     << c.name << " from " << c.o.x << " " << c.o.y << " " << c.o.z);
        Vector3 d = c.d.normalized();
        float best = std::numeric_limits<float>::infinity();
        Vector3 bestN;
        for (int axis = 0; axis < 3; ++axis) {
            int u = (axis + 1) % 3, v = (axis + 2) % 3;
            for (float su : {-1.0f, 1.0f})
                for (float sv : {-1.0f, 1.0f}) {
                    Vector3 centre;
                    centre[u] = su * half[u];
                    centre[v] = sv * half[v];
                    shape_cast::Hit e;
                    if (shape_cast::Capsule(c.o - centre, d, 20, axis, half[axis], 0.0f, r, e) &&
                        e.t < best) {
                        best = e.t;
                        bestN = e.normal;
                    }
                }
        }
        ASSERT_TRUE(std::isfinite(best));
        shape_cast::Hit h;
        ASSERT_TRUE(shape_cast::Box(c.o, d, 20, half, r, h));
        EXPECT_FALSE(h.face);
        EXPECT_NEAR(h.t, best, 1e-4f);
        EXPECT_NEAR(h.normal.x, bestN.x, 1e-3f);
        EXPECT_NEAR(h.normal.y, bestN.y, 1e-3f);
        EXPECT_NEAR(h.normal.z, bestN.z, 1e-3f);
        // The contact is on the box, a radius behind the sphere's centre along the normal.
        Vector3 centre = c.o + d * h.t;
        EXPECT_NEAR((centre - h.point).magnitude(), r, 1e-4f);
    }
}

// Unit matrices with zeros of every sign: what KeptByUnit accepts, each of them gives back to
// the bit both ways; what it turns down, one of them changes (a -0 becomes +0, an infinity
// makes a NaN beside it).
TEST(KeptByUnit, ExactlyWhatEveryUnitMatrixGivesBack) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float tiny = std::numeric_limits<float>::denorm_min();
    std::vector<Matrix3> units;
    for (float z : {0.0f, -0.0f})
        for (float w : {1.0f, -1.0f})
            units.push_back(Matrix3::Rotation({z, -z, z, w}));
    units.push_back({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    units.push_back({{1, -0.0f, -0.0f}, {-0.0f, 1, -0.0f}, {-0.0f, -0.0f, 1}});
    units.push_back({{1, 0, -0.0f}, {-0.0f, 1, 0}, {0, -0.0f, 1}});
    struct Case {
        Vector3 v;
        bool kept;
    };
    const Case cases[] = {
        {{0.25f, -3.0f, 1e30f}, true},  {{0.0f, 1.0f, -2.0f}, true},
        {{0.0f, 0.0f, 0.0f}, true},     {{tiny, -tiny, 5.0f}, true},
        {{-0.0f, 1.0f, 1.0f}, false},   {{1.0f, -0.0f, -1.0f}, false},
        {{1.0f, 1.0f, -0.0f}, false},   {{inf, 1.0f, 1.0f}, false},
        {{1.0f, -inf, 1.0f}, false},    {{1.0f, 1.0f, nan}, false},
        {{-0.0f, -0.0f, -0.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v.x << " " << c.v.y << " " << c.v.z);
        EXPECT_EQ(shape_cast::KeptByUnit(c.v), c.kept);
        bool allGiveBack = true;
        for (const Matrix3& m : units) {
            ASSERT_EQ(m.r0.x, 1.0f);
            ASSERT_EQ(m.r1.y, 1.0f);
            ASSERT_EQ(m.r2.z, 1.0f);
            allGiveBack =
                allGiveBack && SameBits(m * c.v, c.v) && SameBits(m.TransposedTimes(c.v), c.v);
        }
        EXPECT_EQ(allGiveBack, c.kept);
    }
}

// A rotation TurnsNothing accepts makes the unit matrix; a turn of the least amount does not
// count, nor a w that is not a number.
TEST(TurnsNothing, OnlyRotationsWhoseMatrixIsTheUnitOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Quaternion q;
        bool none;
    };
    const Case cases[] = {
        {{0, 0, 0, 1}, true},       {{-0.0f, 0, -0.0f, 1}, true}, {{0, -0.0f, 0, -1}, true},
        {{1e-20f, 0, 0, 1}, false}, {{0, 0, -1e-20f, 1}, false},  {{0, 0.7071f, 0, 0.7071f}, false},
        {{0, 0, 0, nan}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.q.x << " " << c.q.y << " " << c.q.z << " " << c.q.w);
        EXPECT_EQ(shape_cast::TurnsNothing(c.q), c.none);
        if (!c.none) continue;
        Matrix3 m = Matrix3::Rotation(c.q);
        for (Vector3 r : {m.r0, m.r1, m.r2})
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE(r[i] == 0.0f || r[i] == 1.0f);
        EXPECT_EQ(m.r0.x + m.r1.y + m.r2.z, 3.0f);
    }
}

}  // namespace
}  // namespace engine
