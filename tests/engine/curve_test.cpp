#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/curve.h"

namespace engine {
namespace {

TEST(AnimationCurve, LinearIsAStraightLineClampedAtBothEnds) {
    AnimationCurve c = AnimationCurve::Linear(0.0f, 1.0f, 10.0f, 0.0f);
    const float cases[][2] = {{-5.0f, 1.0f}, {0.0f, 1.0f},  {2.5f, 0.75f},
                              {5.0f, 0.5f},  {10.0f, 0.0f}, {50.0f, 0.0f}};
    for (const auto& c2 : cases)
        EXPECT_NEAR(c.Evaluate(c2[0]), c2[1], 1e-6f) << c2[0];
    EXPECT_EQ(c.length(), 2);
    EXPECT_FLOAT_EQ(c.keys()[0].outTangent, -0.1f);
    EXPECT_FLOAT_EQ(c.keys()[1].inTangent, -0.1f);
}

TEST(AnimationCurve, EaseInOutIsTheSmoothStep) {
    AnimationCurve c = AnimationCurve::EaseInOut(0.0f, 0.0f, 2.0f, 4.0f);
    for (float t = 0.0f; t <= 2.0f; t += 0.125f) {
        float s = t / 2.0f;
        EXPECT_NEAR(c.Evaluate(t), 4.0f * (3 * s * s - 2 * s * s * s), 1e-5f) << t;
    }
    // Flat at both ends: the slope is near zero next to the keys.
    EXPECT_NEAR((c.Evaluate(0.001f) - c.Evaluate(0.0f)) / 0.001f, 0.0f, 0.01f);
    EXPECT_NEAR((c.Evaluate(2.0f) - c.Evaluate(1.999f)) / 0.001f, 0.0f, 0.01f);
}

TEST(AnimationCurve, HermiteWithGivenTangents) {
    // v(s) = h00*v0 + h10*dt*m0 + h01*v1 + h11*dt*m1 with dt = 2, v0 = 0, v1 = 1, m0 = 1, m1 = -1.
    AnimationCurve c({Keyframe(1.0f, 0.0f, 0.0f, 1.0f), Keyframe(3.0f, 1.0f, -1.0f, 0.0f)});
    struct Case {
        float t, v;
    };
    // s = 0.5: 0.125*2*1 + 0.5*1 + (-0.125)*2*(-1) = 1.0; s = 0.25: h10 = 0.140625,
    // h01 = 0.15625, h11 = -0.046875 -> 0.28125 + 0.15625 + 0.09375 = 0.53125.
    const Case cases[] = {{1.0f, 0.0f}, {2.0f, 1.0f}, {1.5f, 0.53125f}, {3.0f, 1.0f}};
    for (const auto& k : cases)
        EXPECT_NEAR(c.Evaluate(k.t), k.v, 1e-6f) << k.t;
}

TEST(AnimationCurve, ManyKeysPickTheRightSegment) {
    AnimationCurve c;
    EXPECT_EQ(c.AddKey(Keyframe(10.0f, 0.0f)), 0);
    EXPECT_EQ(c.AddKey(Keyframe(0.0f, 1.0f)), 0);  // inserted in time order
    EXPECT_EQ(c.AddKey(Keyframe(5.0f, 3.0f)), 1);
    EXPECT_EQ(c.AddKey(Keyframe(5.0f, 9.0f)), -1);  // a key at that time exists
    EXPECT_EQ(c.AddKey(std::nanf(""), 1.0f), -1);
    ASSERT_EQ(c.length(), 3);
    EXPECT_EQ(c.keys()[1].value, 3.0f);
    // Flat tangents: each key is hit exactly and segments stay between their two values.
    EXPECT_EQ(c.Evaluate(0.0f), 1.0f);
    EXPECT_EQ(c.Evaluate(5.0f), 3.0f);
    EXPECT_EQ(c.Evaluate(10.0f), 0.0f);
    EXPECT_NEAR(c.Evaluate(2.5f), 2.0f, 1e-6f);
    EXPECT_NEAR(c.Evaluate(7.5f), 1.5f, 1e-6f);
    c.RemoveKey(1);
    c.RemoveKey(7);  // out of range: nothing happens
    EXPECT_EQ(c.length(), 2);
    EXPECT_NEAR(c.Evaluate(5.0f), 0.5f, 1e-6f);
}

TEST(AnimationCurve, EdgeCases) {
    EXPECT_EQ(AnimationCurve().Evaluate(3.0f), 0.0f);
    AnimationCurve one({Keyframe(2.0f, 7.0f)});
    EXPECT_EQ(one.Evaluate(-100.0f), 7.0f);
    EXPECT_EQ(one.Evaluate(100.0f), 7.0f);
    EXPECT_EQ(AnimationCurve::Linear(1.0f, 2.0f, 1.0f, 5.0f).length(), 1);
    AnimationCurve k = AnimationCurve::Constant(0.0f, 1.0f, 0.7f);
    EXPECT_EQ(k.Evaluate(-1.0f), 0.7f);
    EXPECT_EQ(k.Evaluate(0.3f), 0.7f);
    EXPECT_EQ(k.Evaluate(2.0f), 0.7f);
    EXPECT_EQ(k.Evaluate(std::nanf("")), 0.7f);
    // An infinite tangent makes a step.
    const float inf = std::numeric_limits<float>::infinity();
    AnimationCurve step({Keyframe(0.0f, 1.0f, 0.0f, inf), Keyframe(1.0f, 5.0f, 0.0f, 0.0f)});
    EXPECT_EQ(step.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(step.Evaluate(1.0f), 5.0f);
    // Duplicate times from a key list keep the first key.
    AnimationCurve dup({Keyframe(0.0f, 1.0f), Keyframe(0.0f, 2.0f), Keyframe(1.0f, 3.0f)});
    EXPECT_EQ(dup.length(), 2);
    EXPECT_EQ(dup.Evaluate(0.0f), 1.0f);
}

}  // namespace
}  // namespace engine
