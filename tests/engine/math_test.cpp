/*
 * Pins down the numeric behaviour of the math types: angle ranges, rotation order, clamping,
 * rounding ties and what degenerate input gives. Rotations are mostly compared by the angle
 * between them and not by components, because q and -q, or two different Euler triples, can be the
 * same rotation. Where EXPECT_EQ is used on floats, the exact value is part of the contract, as
 * with clamped ends and identity results.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <random>

#include "engine/math/math.h"

namespace engine {
namespace {

// Angle between two rotations computed in double from the relative rotation's vector part,
// which stays accurate for tiny angles (acos of a dot product near 1 would not).
double RotationGapDegrees(Quaternion a, Quaternion b) {
    // The conjugate of a, which for a unit quaternion is its inverse. The next three lines are the
    // vector part of conj(a) * b, the turn that leads from a to b.
    double ax = -a.x, ay = -a.y, az = -a.z, aw = a.w;
    double vx = aw * b.x + ax * b.w + ay * b.z - az * b.y;
    double vy = aw * b.y + ay * b.w + az * b.x - ax * b.z;
    double vz = aw * b.z + az * b.w + ax * b.y - ay * b.x;
    // This length is the sine of half the turn. It has no sign, so b and -b give the same gap.
    // Rounding can push it just above 1, where asin would return NaN, hence the min.
    double n = std::min(1.0, std::sqrt(vx * vx + vy * vy + vz * vz));
    // For a 90 degree gap n is 0.7071, asin gives 45 degrees and doubling gives 90. The result
    // lies in 0 to 180.
    return 2.0 * std::asin(n) * 57.29577951308232;
}

// The tolerance is absolute and applies to each component, so pass a larger one for long vectors.
void ExpectVectorNear(Vector3 a, Vector3 b, float tol = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(MathEuler, NegativePitchReadsBackInTheUpperRange) {
    Vector3 e = Quaternion::Euler(-10.0f, 0.0f, 0.0f).eulerAngles();
    EXPECT_NEAR(e.x, 350.0f, 1e-3f);
    EXPECT_NEAR(e.y, 0.0f, 1e-3f);
    EXPECT_NEAR(e.z, 0.0f, 1e-3f);
    // Each angle is brought into 0 to 360 separately: -45 reads back as 315 and 370 as 10.
    Vector3 f = Quaternion::Euler(30.0f, -45.0f, 370.0f).eulerAngles();
    EXPECT_NEAR(f.x, 30.0f, 1e-3f);
    EXPECT_NEAR(f.y, 315.0f, 1e-3f);
    EXPECT_NEAR(f.z, 10.0f, 1e-3f);
}

TEST(MathEuler, AnglesAreReadBackInZeroTo360) {
    // The pitches stay within 90 degrees of level. Beyond that the same rotation reads back as
    // another triple, and comparing angle by angle would fail.
    const Vector3 cases[] = {{10, 20, 30}, {-10, -20, -30}, {80, 190, 300}, {0, 0, 0}};
    for (Vector3 c : cases) {
        Vector3 e = Quaternion::Euler(c).eulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
            float expected = Mathf::Repeat(c[i], 360.0f);
            // DeltaAngle compares around the circle, so a read-back of 359.9999 counts as close to
            // 0.
            EXPECT_NEAR(Mathf::DeltaAngle(e[i], expected), 0.0f, 1e-3f) << c.x << " " << i;
        }
    }
}

TEST(MathEuler, TriplesRoundTripAsTheSameRotation) {
    // Pitch beyond 90 reads back as another triple of the same rotation; near the poles the
    // read-back must still be the same rotation, not one a degree off.
    const Vector3 cases[] = {
        {0, 0, 0},       {10, 20, 30},     {-10, 0, 0},      {45, 90, 135},   {89, 30, 20},
        {89.5f, 0, 120}, {89.9f, 200, 20}, {90, 30, 20},     {-90, 30, 20},   {-89.5f, 30, 120},
        {120, 40, 10},   {179, 1, 359},    {270, 100, -100}, {-45, -45, -45}, {0, 180, 0},
        {0, 0, 180},     {360, 720, -720},
    };
    for (Vector3 c : cases) {
        Quaternion q = Quaternion::Euler(c);
        Quaternion back = Quaternion::Euler(q.eulerAngles());
        EXPECT_LT(RotationGapDegrees(q, back), 0.005) << c.x << " " << c.y << " " << c.z;
    }
    // The fixed seed gives the generator the same sequence on each run, so a failure can be
    // repeated.
    std::mt19937 gen(4);
    std::uniform_real_distribution<float> any(-360.0f, 360.0f), off(-1.0f, 1.0f);
    for (int i = 0; i < 5000; ++i) {
        // Odd i takes any pitch. Even i stays within a degree of a pole: i % 4 == 2 gives +90 and
        // i % 4 == 0 gives -90. Purely random pitches would seldom land there, where the read-back
        // is hardest.
        float pitch = (i % 2) ? any(gen) : ((i % 4) ? 90.0f : -90.0f) + off(gen);
        Quaternion q = Quaternion::Euler(pitch, any(gen), any(gen));
        ASSERT_LT(RotationGapDegrees(q, Quaternion::Euler(q.eulerAngles())), 0.005) << pitch;
    }
}

TEST(MathEuler, StraightDownFoldsRollIntoYaw) {
    // Looking straight down, yaw and roll turn about the same line, so only their difference
    // counts: 30 - 20 = 10 comes back as yaw and roll reads 0.
    Vector3 e = Quaternion::Euler(90.0f, 30.0f, 20.0f).eulerAngles();
    EXPECT_NEAR(e.x, 90.0f, 1e-2f);
    EXPECT_NEAR(e.y, 10.0f, 1e-2f);
    EXPECT_NEAR(Mathf::DeltaAngle(e.z, 0.0f), 0.0f, 1e-2f);
}

TEST(MathRotation, EulerRotatesVectorsZThenXThenY) {
    ExpectVectorNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    ExpectVectorNear(Quaternion::Euler(0, -90, 0) * Vector3::forward(), Vector3::left());
    ExpectVectorNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
    ExpectVectorNear(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up());
    // Order: roll first, then pitch, then yaw.
    ExpectVectorNear(Quaternion::Euler(0, 90, 90) * Vector3::up(), Vector3::forward());
    // Pitch takes forward to down, and the yaw about the vertical leaves it there; with yaw first
    // it would end at right. Up goes to forward by the pitch and on to right by the yaw.
    ExpectVectorNear(Quaternion::Euler(90, 90, 0) * Vector3::forward(), Vector3::down());
    ExpectVectorNear(Quaternion::Euler(90, 90, 0) * Vector3::up(), Vector3::right());
    // Composition agrees with applying one rotation after the other.
    Quaternion a = Quaternion::Euler(10, 20, 30), b = Quaternion::Euler(-40, 50, 60);
    Vector3 v{0.3f, -1.2f, 2.0f};
    // In a product the right-hand rotation acts first, so a * b turns v by b and then by a.
    ExpectVectorNear((a * b) * v, a * (b * v), 1e-5f);
    ExpectVectorNear(Quaternion::Inverse(a) * (a * v), v, 1e-5f);
    EXPECT_NEAR((a * v).magnitude(), v.magnitude(), 1e-5f);
}

TEST(MathRotation, AngleAxisMatchesEuler) {
    EXPECT_LT(
        RotationGapDegrees(Quaternion::AngleAxis(90, Vector3::up()), Quaternion::Euler(0, 90, 0)),
        1e-3);
    // The axis has length 5 and must not change the angle, so AngleAxis has to normalise it. A
    // zero axis has no direction and gives exactly the identity.
    EXPECT_LT(RotationGapDegrees(Quaternion::AngleAxis(-30, Vector3::right() * 5.0f),
                                 Quaternion::Euler(-30, 0, 0)),
              1e-3);
    EXPECT_EQ(Quaternion::AngleAxis(45, Vector3::zero()), Quaternion::identity());
}

TEST(MathRotation, LookRotation) {
    EXPECT_EQ(Quaternion::LookRotation(Vector3::forward()), Quaternion::identity());
    EXPECT_LT(
        RotationGapDegrees(Quaternion::LookRotation(Vector3::right()), Quaternion::Euler(0, 90, 0)),
        1e-3);
    EXPECT_LT(
        RotationGapDegrees(Quaternion::LookRotation(Vector3::back()), Quaternion::Euler(0, 180, 0)),
        1e-3);
    // A given up turns the roll.
    EXPECT_LT(RotationGapDegrees(Quaternion::LookRotation(Vector3::forward(), Vector3::right()),
                                 Quaternion::Euler(0, 0, -90)),
              1e-3);
    // The rotation takes forward onto the direction and keeps up in the plane of up.
    const Vector3 dirs[] = {{1, 2, 3}, {-4, 0.5f, -1}, {0, -1, 0.01f}, {0.2f, 0, -7}};
    for (Vector3 d : dirs) {
        Quaternion q = Quaternion::LookRotation(d);
        // A rotation keeps length, so the unit forward vector can only match the normalised
        // direction.
        ExpectVectorNear(q * Vector3::forward(), d.normalized(), 1e-5f);
        EXPECT_NEAR((q * Vector3::right()).y, 0.0f, 1e-5f);  // no roll
        // A level right vector is also what an upside-down pose has; this check rules that out.
        EXPECT_GE((q * Vector3::up()).y, 0.0f);
    }
    // Degenerate inputs stay finite.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
    // Forward is parallel to up here, which leaves the roll undetermined. The test therefore asks
    // only for finite numbers and the right direction, and not for a particular roll.
    Quaternion up = Quaternion::LookRotation(Vector3::up());
    EXPECT_TRUE(up.IsFinite());
    ExpectVectorNear(up * Vector3::forward(), Vector3::up(), 1e-5f);
}

TEST(MathRotation, AngleBetweenRotations) {
    struct Case {
        Quaternion a, b;
        float degrees;
    };
    const Case cases[] = {
        {Quaternion::identity(), Quaternion::Euler(0, 90, 0), 90},
        {Quaternion::Euler(0, 30, 0), Quaternion::Euler(0, -30, 0), 60},
        {Quaternion::Euler(0, 0, 0), Quaternion::Euler(0, 180, 0), 180},
        {Quaternion::Euler(10, 0, 0), Quaternion::Euler(10, 0, 0), 0},
        {Quaternion::Euler(0, 350, 0), Quaternion::Euler(0, 10, 0), 20},
    };
    // The tolerance is wide because an angle taken from a float dot product near 1 is coarse: one
    // step of 6e-8 below 1 already means 2 * acos(1 - 6e-8), about 0.04 degrees.
    for (const auto& c : cases)
        EXPECT_NEAR(Quaternion::Angle(c.a, c.b), c.degrees, 0.05f);
    Quaternion q = Quaternion::Euler(20, 40, 60);
    EXPECT_NEAR(Quaternion::Angle(q, {-q.x, -q.y, -q.z, -q.w}), 0.0f, 1e-4f);  // same rotation
    EXPECT_NEAR(Vector3::Angle(Vector3::forward(), Vector3::right()), 90.0f, 1e-4f);
    // A zero vector has no direction; the answer is 0 and not NaN.
    EXPECT_NEAR(Vector3::Angle(Vector3::forward(), Vector3::zero()), 0.0f, 1e-6f);
}

TEST(MathRotation, SlerpAndRotateTowards) {
    Quaternion from = Quaternion::identity(), to = Quaternion::Euler(0, 90, 0);
    EXPECT_LT(RotationGapDegrees(Quaternion::Slerp(from, to, 0.5f), Quaternion::Euler(0, 45, 0)),
              1e-3);
    EXPECT_LT(
        RotationGapDegrees(Quaternion::Slerp(from, to, 0.25f), Quaternion::Euler(0, 22.5f, 0)),
        1e-3);
    // Exact equality: at a clamped end the caller gets the end rotation itself, not one recomputed
    // with rounding.
    EXPECT_EQ(Quaternion::Slerp(from, to, 2.0f), to);  // clamped
    EXPECT_EQ(Quaternion::Slerp(from, to, -1.0f), from);
    EXPECT_LT(RotationGapDegrees(Quaternion::SlerpUnclamped(from, to, 2.0f),
                                 Quaternion::Euler(0, 180, 0)),
              1e-2);
    // The short way round, whichever sign the target quaternion has.
    Quaternion neg{-to.x, -to.y, -to.z, -to.w};
    // The dot product of from and neg is -0.707. Blending them as they stand would go the 270
    // degree way and be at -135 halfway, so the sign has to be flipped first to reach 45.
    EXPECT_LT(RotationGapDegrees(Quaternion::Slerp(from, neg, 0.5f), Quaternion::Euler(0, 45, 0)),
              1e-3);
    // Nearly equal rotations stay normalised.
    Quaternion near = Quaternion::Euler(0, 0.01f, 0);
    // The usual slerp weights divide by the sine of the gap, which is almost 0 here. The dot
    // product of mid with itself is its squared length, so 1 means it is still a rotation.
    Quaternion mid = Quaternion::Slerp(from, near, 0.5f);
    EXPECT_NEAR(Quaternion::Dot(mid, mid), 1.0f, 1e-6f);

    // The step is a fixed number of degrees, not a fraction: 30 of the 90 are covered and 60
    // remain.
    Quaternion step = Quaternion::RotateTowards(from, to, 30.0f);
    EXPECT_NEAR(Quaternion::Angle(from, step), 30.0f, 0.05f);
    EXPECT_NEAR(Quaternion::Angle(step, to), 60.0f, 0.05f);
    EXPECT_EQ(Quaternion::RotateTowards(from, to, 200.0f), to);  // no overshoot
    // With no gap left there is no direction to turn in, and the target must come back unchanged.
    EXPECT_EQ(Quaternion::RotateTowards(to, to, 5.0f), to);
}

TEST(MathRotation, FromToRotation) {
    // The second and third pairs are exactly opposite, so their cross product is zero and gives no
    // axis. Any perpendicular axis is a right answer there, which is why only the turned vector is
    // checked. The last pair is not of unit length.
    const Vector3 pairs[][2] = {{{1, 0, 0}, {0, 1, 0}},
                                {{0, 0, 1}, {0, 0, -1}},
                                {{1, 0, 0}, {-1, 0, 0}},
                                {{1, 2, 3}, {-3, 1, 0.5f}}};
    for (const auto& p : pairs) {
        Quaternion q = Quaternion::FromToRotation(p[0], p[1]);
        ExpectVectorNear(q * p[0].normalized(), p[1].normalized(), 1e-5f);
    }
}

TEST(MathSmoothDamp, MatchesTheHandComputedSpring) {
    // smoothTime 1, dt 0.1: omega = 2, x = 0.2, expo = 1 / (1 + 0.2 + 0.48 * 0.04 + 0.235 *
    // 0.008) = 0.8189472. Step 1: temp = -2, v = 4 * expo, out = 10 - 12 * expo.
    float v = 0.0f;
    // The velocity is passed by reference and carries the spring's state from call to call; the
    // second step gives the expected numbers only with the v left by this one.
    float x = Mathf::SmoothDamp(0.0f, 10.0f, v, 1.0f, 0.1f);
    EXPECT_NEAR(x, 0.1726341f, 1e-5f);
    EXPECT_NEAR(v, 3.2757886f, 1e-5f);
    // Step 2: change = x - 10, temp = (v + 2 * change) * 0.1, v' = (v - 2 * temp) * expo.
    x = Mathf::SmoothDamp(x, 10.0f, v, 1.0f, 0.1f);
    // With x = 0.17263 the change is -9.82737 and temp = (3.27579 - 19.65473) * 0.1 = -1.63789. So
    // out = 10 - 11.46526 * 0.8189472 = 0.61056 and v' = 6.55158 * 0.8189472 = 5.3654.
    EXPECT_NEAR(x, 0.6105577f, 1e-5f);
    EXPECT_NEAR(v, 5.3653956f, 1e-5f);
}

TEST(MathSmoothDamp, NeverOvershootsAndArrives) {
    struct Case {
        float from, to, smoothTime, dt;
    };
    // These include time steps five and ten times the smooth time, and a smooth time of 0, where a
    // naive spring would jump past the target or divide by zero.
    const Case cases[] = {{0, 10, 1, 0.1f},
                          {10, 0, 0.3f, 0.02f},
                          {0, 10, 0.05f, 0.5f},
                          {-5, 5, 0.2f, 1.0f},
                          {3, -7, 0.0f, 0.016f}};
    for (const auto& c : cases) {
        float x = c.from, v = 0.0f;
        // Turns falling cases into rising ones, so one comparison serves both. From 10 to 0 the
        // sign is -1, and a value of -0.1 would give +0.1 and fail.
        float sign = c.to > c.from ? 1.0f : -1.0f;
        for (int i = 0; i < 2000; ++i) {
            x = Mathf::SmoothDamp(x, c.to, v, c.smoothTime, c.dt);
            // There is no tolerance here: even a rounding error past the target counts as
            // overshoot.
            ASSERT_LE((x - c.to) * sign, 0.0f) << c.smoothTime << " " << c.dt << " " << i;
        }
        EXPECT_NEAR(x, c.to, 1e-3f);
    }
    // The speed cap holds: 1 s at most 5 units a second covers at most about 5 units.
    float x = 0.0f, v = 0.0f;
    // In this six-argument form the speed cap comes before the time step, so 5 is the cap and 0.1
    // the step; ten steps make the second. Without the cap two steps would already reach about
    // 6.1, ten times the hand-computed 0.61 for a target of 10.
    for (int i = 0; i < 10; ++i)
        x = Mathf::SmoothDamp(x, 100.0f, v, 1.0f, 5.0f, 0.1f);
    EXPECT_LE(x, 5.5f);
    EXPECT_GT(x, 0.0f);
    // The vector form does not overshoot either.
    Vector3 p{0, 0, 0}, vel{0, 0, 0}, target{3, -4, 12};
    for (int i = 0; i < 500; ++i) {
        p = Vector3::SmoothDamp(p, target, vel, 0.1f, Mathf::Infinity, 0.25f);
        // The path starts at the origin, so target is also the direction of travel, and a positive
        // dot product means p has gone past it. The product is scaled by the target's length of
        // 13, so 1e-4 allows about 8e-6 units.
        ASSERT_LE(Vector3::Dot(p - target, target), 1e-4f) << i;
    }
    ExpectVectorNear(p, target, 1e-3f);
}

TEST(MathAngles, LerpAngleGoesTheShortWay) {
    struct Case {
        float a, b, t, expected;
    };
    // The result is a plus t times the short signed gap, with t held to 0 to 1. From 0 to 270 the
    // gap is -90, so halfway is -45; from 720 to 10 it is +10, so the end is 730. Callers must
    // expect results outside 0 to 360.
    const Case cases[] = {
        {350, 10, 0.5f, 360},  // the short way up through 360, not wrapped to 0
        {10, 350, 0.5f, 0},   {0, 270, 0.5f, -45},  {0, 90, 2.0f, 90},
        {0, 90, -1.0f, 0},    {720, 10, 1.0f, 730}, {20, 40, 0.25f, 25},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Mathf::LerpAngle(c.a, c.b, c.t), c.expected, 1e-4f) << c.a << " " << c.b;
}

TEST(MathAngles, DeltaAngleAndMoveTowardsAngle) {
    struct Case {
        float current, target, expected;
    };
    // Results lie above -180 and up to +180, so a half turn is +180 from either side, and 0 to 540
    // also gives 180. From 400 to 10 the raw difference of -390 becomes -30.
    const Case cases[] = {{0, 90, 90},   {90, 0, -90},   {350, 10, 20},  {10, 350, -20},
                          {0, 180, 180}, {180, 0, 180},  {0, -180, 180}, {0, 540, 180},
                          {1080, 0, 0},  {0, 190, -170}, {-30, 30, 60},  {400, 10, -30}};
    for (const auto& c : cases)
        EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.expected, 1e-4f)
            << c.current << " " << c.target;
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 5), 355, 1e-4f);
    // The step of 50 is larger than the gap of 20, so the result is the target as given: 10, not
    // 370.
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 50), 10, 1e-4f);
}

TEST(MathScalar, RepeatPingPongClampLerp) {
    struct Case {
        float t, length, expected;
    };
    // Repeat wraps downwards for negative input: -10 becomes 350, where fmod would leave -10. The
    // length itself is never returned, so 720 gives 0.
    const Case cases[] = {{370, 360, 10},  {-10, 360, 350},  {720, 360, 0},
                          {5.5f, 2, 1.5f}, {-0.5f, 2, 1.5f}, {0, 360, 0}};
    for (const auto& c : cases)
        EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.expected, 1e-4f);
    // PingPong runs up to the length and back: 3 is one past the top of 2, giving 1, and 5 is one
    // into the next round trip of 4, also giving 1.
    EXPECT_NEAR(Mathf::PingPong(3.0f, 2.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(Mathf::PingPong(5.0f, 2.0f), 1.0f, 1e-6f);
    EXPECT_EQ(Mathf::Lerp(0, 10, 1.5f), 10.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(0, 10, 1.5f), 15.0f);
    EXPECT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
    // An empty range has no fraction to report; 0 comes back in place of a division by zero.
    EXPECT_EQ(Mathf::InverseLerp(2, 2, 3), 0.0f);
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
    EXPECT_EQ(Mathf::MoveTowards(9, 10, 3), 10.0f);
}

TEST(MathScalar, RoundTiesToEven) {
    struct Case {
        float v, expected;
    };
    // Only the halves tell this rule from rounding away from zero, which would turn 2.5 into 3 and
    // 0.5 into 1. A result of -0 for -0.5 also passes, since -0 equals 0.
    const Case cases[] = {{0.5f, 0},   {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {-2.5f, -2},
                          {-1.5f, -2}, {2.4f, 2}, {2.6f, 3}, {-0.5f, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(Mathf::Round(c.v), c.expected) << c.v;
        EXPECT_EQ(Mathf::RoundToInt(c.v), static_cast<int>(c.expected)) << c.v;
        EXPECT_EQ(Mathf::Round(static_cast<double>(c.v)), c.expected) << c.v;
    }
    // 127.5 is what a half-way input times 255 gives in the car-state bytes.
    EXPECT_EQ(Mathf::RoundToInt(0.5f * 255.0f), 128);
    // Next to the line above this shows that halves go both ways: 127.5 up to 128, 126.5 down to
    // 126.
    EXPECT_EQ(Mathf::RoundToInt(126.5f), 126);
}

TEST(MathScalar, RoundToDecimalsTiesToEvenOnTheDouble) {
    struct Case {
        double v;
        int digits;
        double expected;
    };
    // 0.125 and 0.375 are exact in binary, so they are real ties: 12.5 goes to 12 and 37.5 to 38.
    // Decimals such as 0.115 are not stored exactly and could not test the rule.
    const Case cases[] = {{0.125, 2, 0.12}, {0.375, 2, 0.38},   {2.5, 0, 2.0}, {3.5, 0, 4.0},
                          {1.234, 2, 1.23}, {-0.125, 2, -0.12}, {0.5, 1, 0.5}, {7.0, 15, 7.0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Mathf::Round(c.v, c.digits), c.expected) << c.v << " " << c.digits;
    // A float computed in single precision and widened first, as the fitment labels do.
    float widened = 1.3f - 1.0f;  // 0.29999995
    // 29.999995 rounds to 30, and the result is the double nearest 0.3, without the float's error.
    EXPECT_DOUBLE_EQ(Mathf::Round(static_cast<double>(widened), 2), 0.3);
    // Out-of-range requests stay numbers instead of turning into NaN or infinity.
    EXPECT_DOUBLE_EQ(Mathf::Round(0.0, 400), 0.0);
    // A negative digit count acts like 0. At the other end 10 to the power 400 is infinite in a
    // double, and 0 times infinity is NaN, so a large count has to be limited too.
    EXPECT_DOUBLE_EQ(Mathf::Round(1.25, -3), 1.0);
    EXPECT_DOUBLE_EQ(Mathf::Round(1e300, 2), 1e300);
    EXPECT_TRUE(std::isnan(Mathf::Round(std::nan(""), 2)));
}

TEST(MathScalar, IntConversionsAreDefinedForAnyFloat) {
    // Casting a NaN or an out-of-range float to int is undefined in C++, so these functions must
    // sort such values out before the cast: NaN gives 0 and the rest stop at INT_MIN or INT_MAX.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(Mathf::RoundToInt(nan), 0);
    EXPECT_EQ(Mathf::FloorToInt(nan), 0);
    EXPECT_EQ(Mathf::CeilToInt(nan), 0);
    EXPECT_EQ(Mathf::RoundToInt(inf), INT_MAX);
    EXPECT_EQ(Mathf::FloorToInt(-inf), INT_MIN);
    EXPECT_EQ(Mathf::CeilToInt(3e9f), INT_MAX);
    EXPECT_EQ(Mathf::FloorToInt(-3e9f), INT_MIN);
    // This float is exactly INT_MIN, the lowest value that still fits.
    EXPECT_EQ(Mathf::FloorToInt(-2147483648.0f), INT_MIN);
    // Below zero a plain cast would cut -1.5 to -1; floor has to give -2.
    EXPECT_EQ(Mathf::FloorToInt(-1.5f), -2);
    EXPECT_EQ(Mathf::CeilToInt(-1.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(1.2f), 2);
}

TEST(MathColor, ScalingTouchesAlpha) {
    Color c{1.0f, 0.5f, 0.25f, 1.0f};
    Color half = c * 0.5f;
    EXPECT_FLOAT_EQ(half.r, 0.5f);
    EXPECT_FLOAT_EQ(half.g, 0.25f);
    EXPECT_FLOAT_EQ(half.b, 0.125f);
    EXPECT_FLOAT_EQ(half.a, 0.5f);
    EXPECT_EQ(0.5f * c, half);
    // Colours multiply channel by channel, alpha included, so a tint with alpha 0 makes the result
    // fully transparent.
    Color tinted = c * Color{0.5f, 1.0f, 1.0f, 0.0f};
    EXPECT_FLOAT_EQ(tinted.a, 0.0f);
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 0.5f), (Color{0.5f, 0.5f, 0.5f, 1.0f}));
    EXPECT_EQ(Color::Lerp(Color::clear(), Color::red(), 3.0f), Color::red());
    // One bad channel is enough to make the whole colour not finite.
    EXPECT_FALSE((Color{std::nanf(""), 0, 0, 1}).IsFinite());
}

TEST(MathVector, BasicsAndProjection) {
    Vector3 a{1, 2, 3}, b{4, -5, 6};
    EXPECT_FLOAT_EQ(Vector3::Dot(a, b), 12.0f);
    EXPECT_EQ(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right());
    // The axis need not have unit length: the dot product is 6, divided by the squared length 9
    // and multiplied by 3 gives 2. A zero axis would make that 0 / 0, so it gives the zero vector.
    EXPECT_EQ(Vector3::Project(a, Vector3::up() * 3.0f), (Vector3{0, 2, 0}));
    EXPECT_EQ(Vector3::ProjectOnPlane(a, Vector3::up()), (Vector3{1, 0, 3}));
    EXPECT_EQ(Vector3::Project(a, Vector3::zero()), Vector3::zero());
    // The length is 50, so the vector is scaled by 0.1 and keeps its direction.
    EXPECT_FLOAT_EQ(Vector3::ClampMagnitude(Vector3{30, 40, 0}, 5.0f).magnitude(), 5.0f);
    EXPECT_EQ(Vector3::MoveTowards(Vector3::zero(), Vector3{10, 0, 0}, 3), (Vector3{3, 0, 0}));
    EXPECT_EQ(Vector3::zero().normalized(), Vector3::zero());
    // The third argument fixes the sign: turning from forward to right about up is positive, the
    // same sense as a positive yaw in Euler.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90.0f,
                1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::left(), Vector3::up()), -90.0f,
                1e-4f);
}

}  // namespace
}  // namespace engine
