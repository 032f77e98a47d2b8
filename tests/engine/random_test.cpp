/*
 * Checks the random source by its guarantees: bounds, spread, repeatability and GUID form. Most
 * tests fix a seed, which makes their many draws the same on each run, and then look for values
 * out of range or parts of the range never reached. Two static functions, one turning a generator
 * word into a unit float and one blending two bounds, are tested directly because their end points
 * are too rare to wait for in random draws.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/core/random.h"

namespace engine {
namespace {

TEST(Random, IntRangeExcludesTheUpperBoundAndReachesEveryValue) {
    Random rng(1);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = rng.Range(0, 6);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 6);
        seen.insert(v);
    }
    // With 2000 draws over six values, the chance of missing one is negligible, so a smaller set
    // points to a value that cannot be reached.
    EXPECT_EQ(seen.size(), 6u);
    for (int i = 0; i < 200; ++i) {
        int v = rng.Range(-3, -1);
        ASSERT_TRUE(v == -3 || v == -2) << v;
    }
    // Wide ranges do not overflow.
    for (int i = 0; i < 200; ++i) {
        // The width here is 2^32 - 1, which does not fit in an int, so max - min cannot be
        // computed in plain int arithmetic.
        int v = rng.Range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
    }
}

TEST(Random, IntRangeGivesMinWhenTheRangeIsEmpty) {
    Random rng(2);
    EXPECT_EQ(rng.Range(5, 5), 5);
    // A maximum at or below the minimum yields the minimum. Integer bounds are not swapped, unlike
    // the reversed float bounds tested below.
    EXPECT_EQ(rng.Range(5, 4), 5);
    EXPECT_EQ(rng.Range(5, INT_MIN), 5);
    EXPECT_EQ(rng.Range(7, 8), 7);
}

TEST(Random, FloatRangeStaysWithinBothEndsAndSpreads) {
    Random rng(3);
    // Both start far outside the range on the wrong side, so the first draw replaces them.
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 20000; ++i) {
        float v = rng.Range(30.0f, 60.0f);
        ASSERT_GE(v, 30.0f);
        ASSERT_LE(v, 60.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        float u = rng.value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
    // About 67 of the 20000 draws should fall in the lowest 0.1 of a range 30 wide, and as many in
    // the highest.
    EXPECT_LT(lo, 30.1f);
    EXPECT_GT(hi, 59.9f);
    // Reversed bounds, equal bounds, and extreme bounds of opposite sign.
    for (int i = 0; i < 200; ++i) {
        float v = rng.Range(2.0f, -2.0f);
        ASSERT_GE(v, -2.0f);
        ASSERT_LE(v, 2.0f);
        ASSERT_EQ(rng.Range(0.1f, 0.1f), 0.1f);
        float m = std::numeric_limits<float>::max();
        // max - min would overflow to infinity here, so the bounds have to be blended without
        // forming that difference.
        float w = rng.Range(-m, m);
        ASSERT_TRUE(std::isfinite(w));
    }
    // A NaN bound yields 0, and an infinite upper bound yields the minimum.
    EXPECT_EQ(rng.Range(std::nanf(""), 1.0f), 0.0f);
    EXPECT_EQ(rng.Range(4.0f, std::numeric_limits<float>::infinity()), 4.0f);
}

TEST(Random, BothEndsOfTheFloatRangeAreReachable) {
    // The extreme generator words map to exactly 0 and 1, and those to exactly the bounds.
    EXPECT_EQ(Random::UnitFromWord(0u), 0.0f);
    // The low eight bits do not affect the result: 0xFF still gives 0 and 0xFFFFFF00 already gives
    // 1. The 24 bits above them fit a float's significand exactly.
    EXPECT_EQ(Random::UnitFromWord(0xFFu), 0.0f);
    EXPECT_EQ(Random::UnitFromWord(0xFFFFFFFFu), 1.0f);
    EXPECT_EQ(Random::UnitFromWord(0xFFFFFF00u), 1.0f);
    EXPECT_LT(Random::UnitFromWord(0xFFFFFEFFu), 1.0f);
    EXPECT_GT(Random::UnitFromWord(0x100u), 0.0f);
    const float bounds[][2] = {{30.0f, 60.0f}, {-1.0f, 1.0f},       {0.1f, 0.7f},
                               {8.0f, 30.0f},  {-3.4e38f, 3.4e38f}, {5.0f, -5.0f}};
    for (const auto& b : bounds) {
        EXPECT_EQ(Random::Between(b[0], b[1], 0.0f), b[0]);
        EXPECT_EQ(Random::Between(b[0], b[1], 1.0f), b[1]);
        float mid = Random::Between(b[0], b[1], 0.5f);
        // Each bound is halved before adding, which keeps the expected midpoint finite even for
        // the pair near the float limit.
        EXPECT_NEAR(mid, (b[0] * 0.5f + b[1] * 0.5f),
                    1e-6f * (std::fabs(b[0]) + std::fabs(b[1])) + 1e-6f);
    }
}

TEST(Random, SameSeedSameDraws) {
    Random a(42), b(42), c(43);
    std::vector<float> da, db, dc;
    for (int i = 0; i < 50; ++i) {
        // Each entry mixes an int draw and a float draw, so both kinds have to repeat.
        da.push_back(static_cast<float>(a.Range(0, 1000)) + a.value());
        db.push_back(static_cast<float>(b.Range(0, 1000)) + b.value());
        dc.push_back(static_cast<float>(c.Range(0, 1000)) + c.value());
    }
    EXPECT_EQ(da, db);
    EXPECT_NE(da, dc);
    // Equal only because both sources have made the same draws so far; one extra draw on either
    // side would part them.
    EXPECT_EQ(a.NewGuid(), b.NewGuid());
    // Seed() restarts the sequence.
    a.Seed(7);
    int first = a.Range(0, 1 << 30);
    a.Seed(7);
    EXPECT_EQ(a.Range(0, 1 << 30), first);
}

TEST(Random, UnseededSourcesDiffer) {
    Random a, b;
    EXPECT_NE(a.NewGuid(), b.NewGuid());
}

TEST(Random, InsideUnitShapes) {
    Random rng(5);
    bool farOut = false;
    for (int i = 0; i < 2000; ++i) {
        Vector3 p = rng.insideUnitSphere();
        ASSERT_LE(p.sqrMagnitude(), 1.0f);
        Vector2 q = rng.insideUnitCircle();
        ASSERT_LE(q.sqrMagnitude(), 1.0f);
        // A point near the surface with a clearly negative z cannot come from a generator that
        // covers just the positive octant.
        if (p.sqrMagnitude() > 0.8f && p.z < -0.5f) farOut = true;
    }
    EXPECT_TRUE(farOut);  // the whole ball is covered, not only a corner
}

bool IsLowerHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

TEST(Random, GuidIsVersion4InLowerCaseGroups) {
    Random rng(9);
    std::set<std::string> ids;
    for (int i = 0; i < 500; ++i) {
        std::string id = rng.NewGuid();
        ASSERT_EQ(id.size(), 36u);
        for (size_t k = 0; k < id.size(); ++k) {
            // The dashes split the text into groups of 8, 4, 4, 4 and 12 digits, 36 characters in
            // all.
            if (k == 8 || k == 13 || k == 18 || k == 23)
                ASSERT_EQ(id[k], '-') << id;
            else
                ASSERT_TRUE(IsLowerHex(id[k])) << id;
        }
        EXPECT_EQ(id[14], '4') << id;                                          // version
        // The variant fixes the top two bits of this digit to 10, which leaves 8, 9, a and b.
        EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;  // variant
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 500u);
}

}  // namespace
}  // namespace engine
