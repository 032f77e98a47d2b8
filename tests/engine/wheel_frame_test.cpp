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
#include "tests/engine/expect_bits.h"

namespace engine {
namespace {

using testing::ExpectSame;
using testing::Same;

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

// Whether the frame made from the local values is the transforms' to the bit: the origin and
// the rotation, and the base's matrix (whole and by columns) and the directions it turns.
void ExpectLikeTheTransforms(WheelCollider* wc, Vector3 origin, Quaternion rotation,
                             const WheelCollider::ChainBase& base, const std::string& what) {
    const Transform* t = wc->transform();
    ExpectSame(origin, wc->suspensionOrigin(), what + " origin");
    ExpectSame(rotation, t->rotation(), what + " rotation");
    ExpectSame(base.rotation, t->rotation(), what + " base rotation");
    const Matrix3 m = Matrix3::Rotation(t->rotation());
    ExpectSame(base.turn, m, what + " matrix");
    const float* c = base.columns;
    ExpectSame(Matrix3{{c[0], c[4], c[8]}, {c[1], c[5], c[9]}, {c[2], c[6], c[10]}}, m,
               what + " columns");
    for (Vector3 d : {Vector3::up(), Vector3::forward(), Vector3::right()})
        ExpectSame(base.turn * d, t->TransformDirection(d), what + " direction");
}

TEST(WheelFrame, FromLocalValuesLikeTheTransformsOrNotAtAll) {
    for (const Case& k : Cases()) {
        SCOPED_TRACE(k.name);
        World w;
        WheelCollider* wc = Build(w, k);
        // Before any pose is read (all stale) and again after the transforms worked them out.
        for (const char* when : {"stale", "read"}) {
            Vector3 origin{7, 7, 7};
            Quaternion rotation{7, 7, 7, 7};
            WheelCollider::ChainBase base;
            const bool framed = wc->FrameFromLocals(origin, rotation, base);
            ASSERT_EQ(framed, k.framed) << when;
            if (framed) {
                ExpectLikeTheTransforms(wc, origin, rotation, base,
                                        std::string(k.name) + " " + when);
            } else {
                ExpectSame(origin, Vector3{7, 7, 7}, "origin left as it was");
                ExpectSame(rotation, Quaternion{7, 7, 7, 7}, "rotation left as it was");
            }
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
    auto check = [&](const std::string& what) {
        // A base per step, as the physics step keeps one per body.
        Vector3 origin;
        Quaternion rotation;
        WheelCollider::ChainBase base;
        ASSERT_TRUE(wc->FrameFromLocals(origin, rotation, base)) << what;
        ExpectLikeTheTransforms(wc, origin, rotation, base, what);
    };
    check("built");
    chain[0]->set_position({-3, 1.5f, 8});
    check("root moved");
    chain[0]->set_rotation(Quaternion::Euler(-4, 200, 7));
    check("root turned");
    chain[0]->set_localScale({0.75f, 0.75f, 0.75f});
    check("root grown");
    chain[1]->set_localPosition({0.1f, 0.2f, -0.3f});
    check("wheels moved");
    chain[2]->set_localPosition({0.9f, -0.3f, 1.2f});
    check("corner moved");
    chain[1]->set_localScale({1.25f, 1.25f, 1.25f});
    check("wheels grown");
    chain[3]->set_localScale({0.8f, 1.3f, 1.3f});
    check("wheel stretched");
    wc->center = {0, -0.1f, 0.05f};
    check("centre moved");
    chain[2]->set_localRotation(Quaternion::Euler(0, 5, 0));
    Vector3 origin;
    Quaternion rotation;
    WheelCollider::ChainBase base;
    EXPECT_FALSE(wc->FrameFromLocals(origin, rotation, base)) << "corner turned";
    chain[2]->set_localRotation(kFlat);
    check("corner straight again");
}

// A car's four wheels one after another on one base, as the step makes them: each like the
// transforms, the base made by the first and kept, and made again for a wheel below another
// root or a root turned otherwise (its old matrix and top pose would show in every value).
TEST(WheelFrame, WheelsOfOneBodyShareTheBaseOnlyWhereItHolds) {
    World w;
    auto corner = [](float x, float z) {
        auto parts = CarChain(kTurn);
        parts[1].position = {0.02f, 0.15f, -0.05f};  // so that its pose turns with the root
        parts[2].position = {x, -0.25f, z};
        return parts;
    };
    WheelCollider* first = Build(w, {"car", corner(0.8f, 1.35f), {}, true});
    Transform* wheels = first->transform()->parent()->parent();
    std::vector<WheelCollider*> all{first};
    for (Vector3 at : {Vector3{-0.8f, -0.25f, 1.35f}, Vector3{0.8f, -0.25f, -1.3f},
                       Vector3{-0.8f, -0.3f, -1.3f}}) {
        GameObject* frame = w.CreateObject("corner", wheels);
        frame->transform()->set_localPosition(at);
        GameObject* col = w.CreateObject("collider", frame->transform());
        col->transform()->set_localPosition({0.06f, 0.1f, 0});
        col->transform()->set_localScale({1.1f, 1.1f, 0.9f});
        all.push_back(col->AddComponent<WheelCollider>());
    }
    WheelCollider* other = Build(w, {"other car", CarChain(kTurn), {}, true});
    other->transform()->root()->set_position({40, 2, -7});
    WheelCollider* turned = Build(w, {"turned car", CarChain(kYaw), {}, true});
    WheelCollider::ChainBase base;
    for (WheelCollider* wc : all) {
        Vector3 origin;
        Quaternion rotation;
        ASSERT_TRUE(wc->FrameFromLocals(origin, rotation, base));
        EXPECT_EQ(base.top, wheels);
        ExpectLikeTheTransforms(wc, origin, rotation, base, "a wheel of the car");
    }
    for (WheelCollider* wc : {other, turned, first}) {
        Vector3 origin;
        Quaternion rotation;
        ASSERT_TRUE(wc->FrameFromLocals(origin, rotation, base));
        ExpectLikeTheTransforms(wc, origin, rotation, base, "after another car's wheels");
    }
    // The same root turned otherwise: the part below it is posed again with the new matrix.
    first->transform()->root()->set_rotation(kYaw);
    Vector3 origin;
    Quaternion rotation;
    ASSERT_TRUE(first->FrameFromLocals(origin, rotation, base));
    ExpectLikeTheTransforms(first, origin, rotation, base, "the root turned");
}

}  // namespace
}  // namespace engine
