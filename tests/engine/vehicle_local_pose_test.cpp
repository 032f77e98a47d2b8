// The steps between a car's parts skip a turn by the identity, a unit scale and a zero point,
// turn a point on the x axis by the first column of the turn alone, and turn by the roll
// without the products with its zero components. Each step is checked against the full
// working, written out here, over a table of local poses and points: the same values (a zero's
// sign aside) wherever the shortcut applies and where it must not.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/vehicle/local_pose.h"

namespace engine {
namespace {

namespace lp = local_pose;

// The full steps: every product made.
Vector3 FullIntoParent(const Transform* t, Vector3 p) {
    return t->localRotation() * Vector3::Scale(t->localScale(), p) + t->localPosition();
}
Vector3 FullIntoOwn(const Transform* t, Vector3 p) {
    const Vector3 s = t->localScale();
    const Vector3 v = Quaternion::Inverse(t->localRotation()) * (p - t->localPosition());
    return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0};
}

// Equal as floats: a negative and a positive zero count as the same.
void ExpectEqual(Vector3 a, Vector3 b, const std::string& what) {
    EXPECT_EQ(a.x, b.x) << what;
    EXPECT_EQ(a.y, b.y) << what;
    EXPECT_EQ(a.z, b.z) << what;
}

struct Local {
    const char* name;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

const std::vector<Local>& Locals() {
    static const std::vector<Local> table = {
        {"moved only", {0.7f, -0.35f, 1.4f}, Quaternion::identity(), Vector3::one()},
        {"moved and scaled", {-1.4f, 0.2f, 0.0f}, Quaternion::identity(), {1.2f, 0.9f, 1.3f}},
        {"flattened", {0.1f, 0.0f, -0.3f}, Quaternion::identity(), {0.0f, 1.0f, 1.0f}},
        {"identity with negative zeros",
         {0.3f, 0.1f, 0.2f},
         {-0.0f, -0.0f, -0.0f, 1.0f},
         {1.0f, 1.0f, 1.0f}},
        {"turned", {0.3f, 0.1f, 0.2f}, Quaternion::Euler(10, 20, 30), Vector3::one()},
        {"turned a little about x",
         {0.0f, 0.0f, 0.0f},
         Quaternion::Euler(1e-3f, 0, 0),
         {2.0f, 2.0f, 2.0f}},
        {"half turn", {-0.06f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}},
        {"scale of one but one axis", {0, 0, 0}, Quaternion::identity(), {1.0f, 1.0f, 0.5f}},
        {"scale slightly off one",
         {0, 0, 0},
         Quaternion::identity(),
         {1.0f, std::nextafter(1.0f, 2.0f), 1.0f}},
    };
    return table;
}

void Apply(Transform* t, const Local& l) {
    t->set_localPosition(l.position);
    t->set_localRotation(l.rotation);
    t->set_localScale(l.scale);
}

// Round `k` of a chain test: the parts take the table's entries from the k-th on, `stride` apart.
void ApplyRound(const std::vector<Transform*>& chain, std::size_t k, std::size_t stride) {
    const auto& locals = Locals();
    for (std::size_t i = 0; i < chain.size(); ++i)
        Apply(chain[i], locals[(k + i * stride) % locals.size()]);
}

const std::vector<Vector3>& Points() {
    static const std::vector<Vector3> points = {{0, 0, 0},
                                                {-0.06f, 0, 0},
                                                {0.3f, -0.0f, 0.0f},
                                                {0.0f, 1e-30f, 0.0f},
                                                {0.3f, -0.2f, 0.45f},
                                                {-0.0f, 0.0f, -0.0f},
                                                {1e6f, -3e5f, 2e-7f}};
    return points;
}

TEST(LocalPoseSteps, EachStepGivesTheFullWorkingsValue) {
    World w;
    World::Scope scope{w};
    Transform* t = w.CreateObject("part")->transform();
    for (const Local& l : Locals()) {
        Apply(t, l);
        for (Vector3 p : Points()) {
            const std::string what = std::string(l.name) + " at " + std::to_string(p.x) + "," +
                                     std::to_string(p.y) + "," + std::to_string(p.z);
            ExpectEqual(lp::IntoParentSpace(t, p), FullIntoParent(t, p), "into parent, " + what);
            ExpectEqual(lp::IntoOwnSpace(t, p), FullIntoOwn(t, p), "into own, " + what);
        }
    }
}

TEST(LocalPoseSteps, OnlyTheExactIdentityAndUnitScaleAreSkipped) {
    EXPECT_TRUE(lp::Unturned(Quaternion::identity()));
    EXPECT_FALSE(lp::Unturned({-0.0f, 0.0f, 0.0f, 1.0f}));  // turned in full: the same value
    EXPECT_FALSE(lp::Unturned({1e-30f, 0.0f, 0.0f, 1.0f}));
    EXPECT_FALSE(lp::Unturned({0.0f, 0.0f, 0.0f, -1.0f}));
    EXPECT_FALSE(lp::Unturned({0.0f, 0.0f, 0.0f, std::nextafter(1.0f, 0.0f)}));
    EXPECT_TRUE(lp::UnitScale(Vector3::one()));
    EXPECT_FALSE(lp::UnitScale({1.0f, 1.0f, -1.0f}));
    EXPECT_FALSE(lp::UnitScale({1.0f, std::nextafter(1.0f, 2.0f), 1.0f}));
    EXPECT_FALSE(lp::UnitScale({0.0f, 1.0f, 1.0f}));
}

// A chain rim -> tyre -> wheel -> mount -> frame, each level of a kind from the table, against
// the full steps level by level; and the limits: the part itself, a missing parent, the depth.
TEST(LocalPoseSteps, AncestorSpaceGoesUpEveryLevel) {
    World w;
    World::Scope scope{w};
    Transform* frame = w.CreateObject("frame")->transform();
    std::vector<Transform*> chain;  // nearest the frame first
    Transform* parent = frame;
    for (int i = 0; i < 4; ++i) {
        Transform* t = w.CreateObject("level" + std::to_string(i), parent)->transform();
        chain.push_back(t);
        parent = t;
    }
    const auto& locals = Locals();
    for (std::size_t k = 0; k < locals.size(); ++k) {
        ApplyRound(chain, k, 3);
        for (Vector3 p : Points()) {
            Vector3 expected = p;
            for (std::size_t i = chain.size(); i-- > 0;)
                expected = FullIntoParent(chain[i], expected);
            Vector3 got = p;
            ASSERT_TRUE(lp::IntoAncestorSpace(chain.back(), frame, got));
            ExpectEqual(got, expected, "round " + std::to_string(k));
        }
    }
    Vector3 p{1, 2, 3};
    ASSERT_TRUE(lp::IntoAncestorSpace(frame, frame, p));
    ExpectEqual(p, {1, 2, 3}, "the space itself");
    Transform* stray = w.CreateObject("stray")->transform();
    EXPECT_FALSE(lp::IntoAncestorSpace(stray, frame, p)) << "not below the space";
    EXPECT_FALSE(lp::IntoAncestorSpace(nullptr, frame, p)) << "no part";
    // Eight steps are the most it takes.
    Transform* deep = frame;
    std::vector<Transform*> levels;
    for (std::size_t i = 0; i < lp::kMaxDepth + 1; ++i) {
        deep = w.CreateObject("deep", deep)->transform();
        levels.push_back(deep);
    }
    EXPECT_TRUE(lp::IntoAncestorSpace(levels[lp::kMaxDepth - 1], frame, p));
    EXPECT_FALSE(lp::IntoAncestorSpace(levels[lp::kMaxDepth], frame, p));
}

// A chain found once and walked again gives the bits IntoAncestorSpace gives, over the same
// table and points, and is found exactly where that walk succeeds.
TEST(LocalPoseSteps, AKeptChainWalksLikeTheWalkUp) {
    World w;
    World::Scope scope{w};
    Transform* frame = w.CreateObject("frame")->transform();
    std::vector<Transform*> chain;  // nearest the frame first
    Transform* parent = frame;
    for (int i = 0; i < 3; ++i) {
        parent = w.CreateObject("level" + std::to_string(i), parent)->transform();
        chain.push_back(parent);
    }
    for (Transform* from : {frame, chain[0], chain[2]}) {
        lp::Chain kept;
        ASSERT_TRUE(lp::FindChain(from, frame, kept));
        const auto& locals = Locals();
        for (std::size_t k = 0; k < locals.size(); ++k) {
            ApplyRound(chain, k, 4);
            for (Vector3 p : Points()) {
                Vector3 expected = p;
                ASSERT_TRUE(lp::IntoAncestorSpace(from, frame, expected));
                const Vector3 got = lp::AlongChain(kept, p);
                EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0)
                    << from->gameObject()->name() << " round " << k;
            }
        }
    }
    lp::Chain kept;
    Transform* stray = w.CreateObject("stray")->transform();
    EXPECT_FALSE(lp::FindChain(stray, frame, kept)) << "not below the space";
    EXPECT_FALSE(lp::FindChain(nullptr, frame, kept)) << "no part";
    Transform* deep = frame;
    std::vector<Transform*> levels;
    for (std::size_t i = 0; i < lp::kMaxDepth + 1; ++i) {
        deep = w.CreateObject("deep", deep)->transform();
        levels.push_back(deep);
    }
    EXPECT_TRUE(lp::FindChain(levels[lp::kMaxDepth - 1], frame, kept));
    EXPECT_EQ(kept.count, lp::kMaxDepth);
    EXPECT_FALSE(lp::FindChain(levels[lp::kMaxDepth], frame, kept));
}

// A part's place from its parent's pose gives the bits of the part's own world pose, at every
// level of a chain (the root, its child, deeper, below a stretched scale), for every kind of
// local pose in the table, and again after the root moved and turned (read first, then after the
// pose was worked out, then stale again).
TEST(LocalPoseSteps, WorldPositionFromTheParentIsThePosesPosition) {
    World w;
    World::Scope scope{w};
    std::vector<Transform*> chain;  // the root first
    Transform* parent = nullptr;
    for (int i = 0; i < 5; ++i) {
        parent = w.CreateObject("level" + std::to_string(i), parent)->transform();
        chain.push_back(parent);
    }
    auto expectSame = [](const Transform* t, const std::string& what) {
        const Vector3 got = lp::WorldPositionOf(t);
        const Vector3 pose = t->position();
        EXPECT_EQ(std::memcmp(&got, &pose, sizeof got), 0)
            << what << ": " << got.x << "," << got.y << "," << got.z << " against " << pose.x << ","
            << pose.y << "," << pose.z;
    };
    const auto& locals = Locals();
    const std::vector<Quaternion> rootTurns = {Quaternion::identity(), Quaternion::Euler(0, 90, 0),
                                               Quaternion::Euler(-12, 170, 33)};
    for (std::size_t k = 0; k < locals.size(); ++k) {
        ApplyRound(chain, k, 2);
        for (std::size_t r = 0; r < rootTurns.size(); ++r) {
            chain[0]->set_localRotation(rootTurns[r]);
            chain[0]->set_localPosition({3.0f * static_cast<float>(r), -1.5f, 0.25f});
            for (std::size_t i = chain.size(); i-- > 0;)
                expectSame(chain[i], "round " + std::to_string(k) + ", turn " + std::to_string(r) +
                                         ", level " + std::to_string(i));
        }
    }
}

// Kept local values compare bit for bit: equal values are the same, and a change of any one
// bit of any of the 40 bytes (each word of each part, the last eight bytes included) is told,
// as are the values that compare equal as floats but differ in their bits (a zero's sign, NaNs
// of different payloads).
TEST(LocalPoseSteps, KeptLocalValuesCompareEveryBit) {
    const lp::LocalValues base{{0.7f, -0.35f, 1.4f}, Quaternion::Euler(10, 20, 30), {1, 2, 3}};
    lp::LocalValues same = base;
    EXPECT_TRUE(base.SameAs(same));
    for (std::size_t byte = 0; byte < sizeof base; ++byte)
        for (int bit = 0; bit < 8; ++bit) {
            lp::LocalValues other = base;
            reinterpret_cast<unsigned char*>(&other)[byte] ^= static_cast<unsigned char>(1 << bit);
            EXPECT_FALSE(base.SameAs(other)) << "byte " << byte << " bit " << bit;
            EXPECT_FALSE(other.SameAs(base)) << "byte " << byte << " bit " << bit;
        }
    lp::LocalValues zero{{0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}};
    lp::LocalValues negativeZero = zero;
    negativeZero.scale.z = 1.0f;
    negativeZero.position.z = -0.0f;
    EXPECT_FALSE(zero.SameAs(negativeZero));
    lp::LocalValues nan = zero;
    nan.rotation.w = std::nanf("1");
    lp::LocalValues otherNan = zero;
    otherNan.rotation.w = std::nanf("2");
    EXPECT_TRUE(nan.SameAs(nan)) << "the same bits, NaN or not";
    EXPECT_FALSE(nan.SameAs(otherNan));
}

TEST(LocalPoseSteps, RollAboutOwnXIsTheFullProduct) {
    const std::vector<Quaternion> turns = {
        Quaternion::identity(),       Quaternion::Euler(0, 35, 0),      Quaternion::Euler(0, 0, -6),
        Quaternion::Euler(3, -20, 4), Quaternion::Euler(170, 80, -100), {0, 1, 0, 0}};
    const std::vector<float> degrees = {1e-3f,   -0.5f,  12.0f,  90.0f,
                                        -179.0f, 359.0f, 720.5f, -4000.0f};
    for (Quaternion q : turns)
        for (float deg : degrees) {
            const Quaternion full = q * Quaternion::Euler(deg, 0, 0);
            const Quaternion got = lp::TurnAboutX(q, deg * Mathf::Deg2Rad * 0.5f);
            const std::string what = "at " + std::to_string(deg);
            EXPECT_EQ(got.x, full.x) << what;
            EXPECT_EQ(got.y, full.y) << what;
            EXPECT_EQ(got.z, full.z) << what;
            EXPECT_EQ(got.w, full.w) << what;
        }
}

}  // namespace
}  // namespace engine
