// The physics step reads a wheel's frame (its suspension origin, world rotation and the matrix
// of that rotation) from the local values up to the root, without writing the transforms'
// poses. It must give the very bits the transforms give, over chains of every shape it takes,
// and turn down every chain it cannot work out that way.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/math/matrix3.h"
#include "engine/physics/wheel_collider.h"

namespace engine {
namespace {

// The same bits, or NaN on both sides (which NaN a product passes on may depend on the order
// the compiler gave its operands).
bool Same(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b) ||
           (std::isnan(a) && std::isnan(b));
}

void ExpectSame(Vector3 a, Vector3 b, const std::string& what) {
    EXPECT_TRUE(Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z))
        << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
        << ", " << b.z << ")" << (std::signbit(a.x) != std::signbit(b.x) ? " x sign" : "")
        << (std::signbit(a.y) != std::signbit(b.y) ? " y sign" : "")
        << (std::signbit(a.z) != std::signbit(b.z) ? " z sign" : "");
}

void ExpectSame(Quaternion a, Quaternion b, const std::string& what) {
    EXPECT_TRUE(Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z) && Same(a.w, b.w))
        << what << ": (" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs (" << b.x
        << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}

void ExpectSame(const Matrix3& a, const Matrix3& b, const std::string& what) {
    ExpectSame(a.r0, b.r0, what + " row 0");
    ExpectSame(a.r1, b.r1, what + " row 1");
    ExpectSame(a.r2, b.r2, what + " row 2");
}

// One level of a chain, from the root down to the wheel's own object.
struct Part {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale{1, 1, 1};
};

struct Case {
    const char* name;
    std::vector<Part> parts;  // [0] is the root, the last one carries the wheel
    Vector3 center;
    bool framed;  // whether the chain can be worked out from the local values
};

const float kInf = std::numeric_limits<float>::infinity();
const Quaternion kTurn = Quaternion::Euler(10.0f, 35.0f, -5.0f);
const Quaternion kFlat{0, 0, 0, 1};
const Quaternion kNegZero{-0.0f, 0.38268343f, 0, 0.9238795f};  // a half turn's sign of zero
const Quaternion kYaw = Quaternion::Euler(0.0f, 72.5f, 0.0f);  // zeros in x and z

// A car's wheel: root, "Wheels", the corner frame, the collider's object.
std::vector<Part> CarChain(Quaternion rootRot, Vector3 rootScale = {1, 1, 1}) {
    return {{{12.5f, 0.31f, -40.25f}, rootRot, rootScale},
            {{0, 0, 0}, kFlat},
            {{0.8f, -0.25f, 1.35f}, kFlat},
            {{-0.06f, 0.1f, 0}, kFlat, {1.1f, 1.1f, 0.9f}}};
}

std::vector<Case> Cases() {
    std::vector<Case> c;
    c.push_back({"car", CarChain(kTurn), {}, true});
    c.push_back({"car yawed", CarChain(kYaw), {}, true});
    c.push_back({"car unturned", CarChain(kFlat), {0.1f, -0.2f, 0.3f}, true});
    c.push_back({"car centre", CarChain(kTurn), {0.05f, -0.125f, 0.2f}, true});
    c.push_back({"car centre signed zeros", CarChain(kYaw), {-0.0f, 0.0f, -0.0f}, true});
    c.push_back({"car grown evenly", CarChain(kTurn, {2, 2, 2}), {0.1f, 0, 0}, true});
    c.push_back({"car negative even scale", CarChain(kTurn, {-1.5f, -1.5f, -1.5f}), {}, true});
    c.push_back(
        {"wheel under the root", {{{1, 2, 3}, kTurn}, {{0.5f, -0.3f, 1}, kFlat}}, {}, true});
    c.push_back(
        {"signed zero positions",
         {{{-0.0f, 0, -0.0f}, kYaw}, {{-0.0f, -0.0f, 0}, kFlat}, {{0, -0.0f, -0.0f}, kFlat}},
         {-0.0f, -0.0f, -0.0f},
         true});
    {
        auto parts = CarChain(kTurn);
        parts[2].scale = {0.5f, 0.5f, 0.5f};  // an even scale on the way
        c.push_back({"even scale on the way", parts, {0.1f, 0.2f, 0.3f}, true});
    }
    {
        auto parts = CarChain(kTurn);
        parts[2].scale = {0.5f, 1.0f, 0.5f};  // the wheel's parent stretched: a skewed wheel
        c.push_back({"stretched on the way", parts, {}, false});
    }
    {
        auto parts = CarChain(kTurn);
        parts[1].scale = {0, 0, 0};
        c.push_back({"zero scale on the way", parts, {}, false});
    }
    c.push_back({"stretched root", CarChain(kTurn, {1, 2, 1}), {}, false});
    {
        auto parts = CarChain(kTurn);
        parts[2].rotation = Quaternion::Euler(0, 3, 0);
        c.push_back({"turned part on the way", parts, {}, false});
    }
    {
        auto parts = CarChain(kTurn);
        parts[3].rotation = Quaternion::Euler(0, 0, 1);
        c.push_back({"turned wheel", parts, {}, false});
    }
    c.push_back({"root rotation with a negative zero", CarChain(kNegZero), {}, false});
    c.push_back({"root rotation not finite", CarChain({kInf, 0, 0, 1}), {}, false});
    c.push_back({"wheel on the root itself", {{{1, 2, 3}, kTurn}}, {}, false});
    {
        // Deeper than the walk looks.
        std::vector<Part> parts{{{1, 0, 2}, kTurn}};
        for (int i = 0; i < 9; ++i)
            parts.push_back({{0.1f * static_cast<float>(i), 0, 0}, kFlat});
        c.push_back({"ten levels", parts, {}, false});
    }
    {
        std::vector<Part> parts{{{1, 0, 2}, kTurn}};
        for (int i = 0; i < 8; ++i)
            parts.push_back({{0.1f * static_cast<float>(i), -0.05f, 0.3f}, kFlat});
        c.push_back({"eight levels", parts, {0, 0.01f, 0}, true});
    }
    return c;
}

WheelCollider* Build(World& w, const Case& k) {
    Transform* parent = nullptr;
    Transform* last = nullptr;
    for (const Part& p : k.parts) {
        GameObject* go = w.CreateObject("part", parent);
        Transform* t = go->transform();
        t->set_localPosition(p.position);
        t->set_localRotation(p.rotation);
        t->set_localScale(p.scale);
        parent = last = t;
    }
    auto* wc = last->gameObject()->AddComponent<WheelCollider>();
    wc->center = k.center;
    return wc;
}

void ExpectLikeTheTransforms(WheelCollider* wc, const WheelCollider::Frame& f,
                             const std::string& what) {
    const Transform* t = wc->transform();
    ExpectSame(f.origin, wc->suspensionOrigin(), what + " origin");
    ExpectSame(f.rotation, t->rotation(), what + " rotation");
    ExpectSame(f.turn, Matrix3::Rotation(t->rotation()), what + " matrix");
    for (Vector3 d : {Vector3::up(), Vector3::forward(), Vector3::right()})
        ExpectSame(f.turn * d, t->TransformDirection(d), what + " direction");
}

TEST(WheelFrame, FromLocalValuesLikeTheTransformsOrNotAtAll) {
    for (const Case& k : Cases()) {
        SCOPED_TRACE(k.name);
        World w;
        WheelCollider* wc = Build(w, k);
        WheelCollider::Frame f;
        f.origin = {7, 7, 7};
        // Before any pose is read (all stale) and again after the transforms worked them out.
        for (const char* when : {"stale", "read"}) {
            const bool framed = wc->FrameFromLocals(f, nullptr);
            ASSERT_EQ(framed, k.framed) << when;
            if (framed)
                ExpectLikeTheTransforms(wc, f, std::string(k.name) + " " + when);
            else
                ExpectSame(f.origin, Vector3{7, 7, 7}, "left as it was");
        }
    }
}

TEST(WheelFrame, FollowsEveryLocalChangeOnTheWay) {
    World w;
    Case k{"car", CarChain(kTurn), {0.02f, 0, 0}, true};
    WheelCollider* wc = Build(w, k);
    std::vector<Transform*> chain;
    for (Transform* t = wc->transform(); t; t = t->parent())
        chain.insert(chain.begin(), t);
    WheelCollider::Frame f;
    auto check = [&](const std::string& what) {
        ASSERT_TRUE(wc->FrameFromLocals(f, nullptr)) << what;
        ExpectLikeTheTransforms(wc, f, what);
    };
    check("built");
    chain[0]->set_position({-3, 1.5f, 8});
    check("root moved");
    chain[0]->set_rotation(Quaternion::Euler(-4, 200, 7));
    check("root turned");
    chain[2]->set_localPosition({0.9f, -0.3f, 1.2f});
    check("corner moved");
    chain[1]->set_localScale({1.25f, 1.25f, 1.25f});
    check("wheels grown");
    chain[3]->set_localScale({0.8f, 1.3f, 1.3f});
    check("wheel stretched");
    wc->center = {0, -0.1f, 0.05f};
    check("centre moved");
    chain[2]->set_localRotation(Quaternion::Euler(0, 5, 0));
    EXPECT_FALSE(wc->FrameFromLocals(f, nullptr)) << "corner turned";
    chain[2]->set_localRotation(kFlat);
    check("corner straight again");
}

TEST(WheelFrame, TakesTheMatrixOfAFrameTurnedToTheBitAlone) {
    World w;
    Case k{"car", CarChain(kTurn), {}, true};
    WheelCollider* wc = Build(w, k);
    // A frame made before, of another rotation, with a matrix that fits no rotation: taking it
    // would show in every value.
    WheelCollider::Frame other;
    other.rotation = kYaw;
    other.turn = {{2, 0, 0}, {0, 2, 0}, {0, 0, 2}};
    WheelCollider::Frame f;
    ASSERT_TRUE(wc->FrameFromLocals(f, &other));
    ExpectLikeTheTransforms(wc, f, "another rotation");
    // The same rotation but for the sign of a zero.
    World w2;
    WheelCollider* flat = Build(w2, {"flat", CarChain(kFlat), {0.1f, 0, 0}, true});
    other.rotation = {-0.0f, 0, 0, 1};
    ASSERT_TRUE(flat->FrameFromLocals(f, &other));
    ExpectLikeTheTransforms(flat, f, "a zero's sign apart");
    // A frame of the very rotation: its matrix is the one the transforms make.
    WheelCollider::Frame same;
    ASSERT_TRUE(wc->FrameFromLocals(same, nullptr));
    ASSERT_TRUE(wc->FrameFromLocals(f, &same));
    ExpectLikeTheTransforms(wc, f, "the same rotation");
}

}  // namespace
}  // namespace engine
