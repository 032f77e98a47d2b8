// World poses take shortcuts where the full products would give the same bits: a part that sits
// unturned in its parent takes the parent's rotation and its matrix, the stretched map below a
// non-uniform scale is made only when asked for, and a unit scale is not divided by. These tests
// work every pose out in full from the local values, level by level, and expect the very same
// bits from the transforms, over chains of many shapes, after every kind of change.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/math/matrix3.h"
#include "tests/engine/expect_bits.h"

namespace engine {
namespace {

// A pose worked out in full: every product made, nothing kept.
struct FullPose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    bool skewed = false;
    Matrix3 map;  // TransformPoint(p) is map * (scale * p) + position
};

FullPose Full(const Transform* t) {
    FullPose r;
    if (!t->parent()) {
        r.position = t->localPosition();
        r.rotation = t->localRotation();
        r.scale = t->localScale();
        r.map = Matrix3::Rotation(r.rotation);
        return r;
    }
    const FullPose p = Full(t->parent());
    r.rotation = p.rotation * t->localRotation();
    r.position = p.map * Vector3::Scale(p.scale, t->localPosition()) + p.position;
    const Vector3 s = p.scale;
    if (!p.skewed && s.x == s.y && s.y == s.z && s.x != 0) {
        r.scale = t->localScale() * s.x;
        r.map = Matrix3::Rotation(r.rotation);
    } else {
        r.skewed = true;
        r.scale = t->localScale();
        r.map = p.map.ScaledColumns(s) * Matrix3::Rotation(t->localRotation());
    }
    return r;
}

Vector3 DivideEach(Vector3 v, Vector3 s) {
    return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0};
}

using testing::ExpectSame;
using testing::Same;

const Vector3 kProbes[] = {{0.7f, -1.3f, 2.1f}, {0, 0, 0}, {-250.5f, 3.25f, 1e-3f}};

// Everything a transform answers about its world pose, against the full working.
void ExpectFull(const Transform* t, const std::string& what) {
    const FullPose f = Full(t);
    const std::string at = what + " at " + t->gameObject()->name();
    ExpectSame(t->position(), f.position, at + " position");
    ExpectSame(t->rotation(), f.rotation, at + " rotation");
    const Matrix3 turn = Matrix3::Rotation(f.rotation);
    for (Vector3 v : kProbes) {
        ExpectSame(t->TransformPoint(v), f.map * Vector3::Scale(f.scale, v) + f.position,
                   at + " TransformPoint");
        ExpectSame(t->TransformVector(v), f.map * Vector3::Scale(f.scale, v),
                   at + " TransformVector");
        ExpectSame(t->TransformDirection(v), turn * v, at + " TransformDirection");
        ExpectSame(t->InverseTransformDirection(v), turn.TransposedTimes(v),
                   at + " InverseTransformDirection");
        if (!f.skewed) {
            ExpectSame(t->InverseTransformPoint(v),
                       DivideEach(turn.TransposedTimes(v - f.position), f.scale),
                       at + " InverseTransformPoint");
            ExpectSame(t->InverseTransformVector(v), DivideEach(turn.TransposedTimes(v), f.scale),
                       at + " InverseTransformVector");
        }
    }
    for (const Transform* c : t->children())
        ExpectFull(c, what);
}

// Reads that leave the poses held in different states: every value from the top down, only the
// deepest position (the levels above keep their rotation's matrix unmade), or nothing.
enum class Reads { All, DeepestPosition, None };

void Read(const Transform* t, Reads how) {
    if (how == Reads::None) return;
    if (how == Reads::DeepestPosition) {
        while (t->childCount() > 0)
            t = t->GetChild(t->childCount() - 1);
        (void)t->position();
        return;
    }
    (void)t->TransformPoint(kProbes[0]);
    (void)t->InverseTransformPoint(kProbes[0]);
    for (const Transform* c : t->children())
        Read(c, how);
}

const float kNegZero = -0.0f;
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

struct Level {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

const Quaternion kId = Quaternion::identity();

// Chains from a root down, shaped like the parts of a car and its wheels: unturned mounts,
// a turned wheel, a stretched tyre and the rim in it.
const std::vector<std::pair<const char*, std::vector<Level>>> kChains = {
    {"unturned mounts",
     {{{0, 0, 0}, kId, {1, 1, 1}},
      {{-0.66f, -0.15f, 1.2f}, kId, {1, 1, 1}},
      {{1.4f, 0.5f, 0}, kId, {1, 1, 1}}}},
    {"wheel, tyre and rim",
     {{{0, 0, 0}, kId, {1, 1, 1}},
      {{-0.66f, -0.15f, 1.2f}, kId, {1, 1, 1}},
      {{1.4f, 0.5f, 0}, kId, {1, 1, 1}},
      {{-1e-7f, -0.053f, -6e-7f}, Quaternion::Euler(120, -3, 8), {1, 1, 1}},
      {{-0.06f, 0, 0}, kId, {1.7625f, 1.41f, 1.41f}},
      {{0, 0, 0}, kId, {1, 1, 1}},
      {{0.1f, 0, 0}, kId, {1, 1, 1}}}},
    {"uniform scales",
     {{{1, 2, 3}, kId, {2, 2, 2}},
      {{0.5f, 0, 0}, Quaternion::Euler(0, 45, 0), {0.5f, 0.5f, 0.5f}},
      {{0, 1, 0}, kId, {3, 3, 3}},
      {{0, 0, 1}, kId, {1, 1, 1}}}},
    {"zero and negative scales",
     {{{1, 0, 0}, kId, {1, 0, 1}},
      {{0, 1, 0}, kId, {1, 1, 1}},
      {{0, 0, 1}, Quaternion::Euler(10, 0, 0), {-1, 1, 1}},
      {{1, 1, 1}, kId, {1, 1, 1}},
      {{2, 0, 0}, kId, {-2, -2, -2}},
      {{0, 2, 0}, kId, {1, 1, 1}}}},
    {"a turn with a negative zero below unturned parts",
     {{{0, 0, 0}, kId, {1, 1, 1}},
      {{0, 1, 0}, Quaternion(kNegZero, 0.6f, 0, 0.8f), {1, 1, 1}},
      {{1, 0, 0}, kId, {1, 1, 1}},
      {{0, 0, 1}, kId, {1, 1, 1}}}},
    {"scales of zero, infinity and NaN",
     {{{0, 1, 0}, kId, {0, 0, 0}},
      {{1, 0, 0}, kId, {1, 1, 1}},
      {{0, 0, 1}, kId, {kNegZero, kNegZero, kNegZero}},
      {{0, 1, 0}, kId, {1, 1, 1}}}},
    {"an infinite and a NaN scale",
     {{{0, 1, 0}, kId, {kInf, kInf, kInf}},
      {{1, 0, 0}, kId, {1, 1, 1}},
      {{0, 0, 1}, kId, {kNaN, kNaN, kNaN}},
      {{0, 1, 0}, kId, {1, 1, 1}}}},
    {"a long chain",
     std::vector<Level>(24, Level{{0.1f, 0.2f, 0.3f}, Quaternion::Euler(3, 7, 2), {1, 1, 1}})},
    {"a turn of half a revolution",
     {{{0, 0, 0}, Quaternion(0, 1, 0, 0), {1, 1, 1}},
      {{1, 0, 0}, kId, {1, 1, 1}},
      {{0, 0, 1}, kId, {1, 2, 1}},
      {{0, 1, 0}, kId, {1, 1, 1}}}},
    {"a local rotation that is the identity but for a negative zero",
     {{{0, 0, 0}, Quaternion(kNegZero, 0, 0, 1), {1, 1, 1}},
      {{1, 0, 0}, Quaternion(0, kNegZero, 0, 1), {1, 1, 1}},
      {{0, 0, 1}, kId, {1, 1, 1}}}},
};

const std::vector<std::pair<const char*, Quaternion>> kRootTurns = {
    {"unturned root", kId},
    {"turned root", Quaternion::Euler(12.5f, -33, 170)},
    {"root turned about y", Quaternion::Euler(0, 90, 0)},
    {"root with negative zeros", Quaternion(kNegZero, 0.8f, kNegZero, 0.6f)},
    {"root with a zero w", Quaternion(0, 0, 1, 0)},
    {"root with a negative zero w", Quaternion(0, kNegZero, 1, kNegZero)},
    {"root with NaN", Quaternion(kNaN, 0, 0, 1)},
};

struct Built {
    World w;
    Transform* root = nullptr;
    std::vector<Transform*> chain;  // below the root
    Transform* other = nullptr;     // a second root to move the chain under
};

void Build(Built& b, const std::vector<Level>& levels, Quaternion rootTurn) {
    b.root = b.w.CreateObject("root")->transform();
    b.root->set_localPosition({3, -1, 250});
    b.root->set_localRotation(rootTurn);
    Transform* parent = b.root;
    for (size_t i = 0; i < levels.size(); ++i) {
        Transform* t = b.w.CreateObject("level" + std::to_string(i + 1), parent)->transform();
        t->set_localPosition(levels[i].position);
        t->set_localRotation(levels[i].rotation);
        t->set_localScale(levels[i].scale);
        b.chain.push_back(t);
        parent = t;
    }
    b.other = b.w.CreateObject("other")->transform();
    b.other->set_localPosition({-4, 0, 7});
    b.other->set_localRotation(Quaternion::Euler(0, -70, 5));
}

// What happens between two reads.
const std::vector<std::pair<const char*, std::function<void(Built&)>>> kChanges = {
    {"nothing", [](Built&) {}},
    {"the root moves and turns",
     [](Built& b) {
         b.root->set_position({-25.95f, 0.045f, 13.45f});
         b.root->set_rotation(Quaternion(0.00084f, -0.59f, -0.0033f, 0.8067f));
     }},
    // Whether an unturned child may take its parent's rotation as it is is worked out with the
    // parent's rotation and kept with it: these turn the root to rotations where the answer
    // changes, both ways.
    {"the root turns to one with a negative zero",
     [](Built& b) { b.root->set_localRotation(Quaternion(kNegZero, 0.6f, 0, 0.8f)); }},
    {"the root turns to NaN",
     [](Built& b) { b.root->set_localRotation(Quaternion(kNaN, 0, 0, 1)); }},
    {"the root turns to a plain rotation",
     [](Built& b) { b.root->set_rotation(Quaternion::Euler(0, 90, 0)); }},
    {"a turned part gets a negative zero",
     [](Built& b) {
         for (Transform* t : b.chain) {
             const Quaternion r = t->localRotation();
             if (std::memcmp(&r, &kId, sizeof r) != 0)
                 t->set_localRotation(Quaternion(0, kNegZero, 0.6f, 0.8f));
         }
     }},
    {"an unturned part turns",
     [](Built& b) { b.chain.front()->set_localRotation(Quaternion::Euler(0, 30, 0)); }},
    {"a turned part straightens",
     [](Built& b) {
         for (Transform* t : b.chain)
             t->set_localRotation(kId);
     }},
    {"the deepest part is placed in the world",
     [](Built& b) {
         b.chain.back()->set_position({1.5f, -2, 0.25f});
         b.chain.back()->set_rotation(Quaternion::Euler(0, 0, 45));
     }},
    {"a part in the middle is stretched",
     [](Built& b) {
         b.chain[b.chain.size() / 2]->set_localScale({1, 3, 1});
     }},
    {"the chain moves under another root keeping its world pose",
     [](Built& b) { b.chain.front()->SetParent(b.other); }},
    {"the chain moves under another root keeping its local pose",
     [](Built& b) { b.chain.front()->SetParent(b.other, false); }},
    {"the root of the chain becomes a child",
     [](Built& b) {
         b.root->SetParent(b.other, false);
         b.other->set_localRotation(Quaternion(kNegZero, 0.6f, 0, 0.8f));
     }},
};

TEST(TransformShortcuts, MatchTheFullWorkingToTheBit) {
    const Reads kReadOrders[] = {Reads::All, Reads::DeepestPosition, Reads::None};
    for (const auto& [chainName, levels] : kChains) {
        for (const auto& [turnName, turn] : kRootTurns) {
            for (const auto& [changeName, change] : kChanges) {
                for (Reads before : kReadOrders) {
                    for (Reads after : kReadOrders) {
                        Built b;
                        Build(b, levels, turn);
                        Read(b.root, before);
                        change(b);
                        Read(b.other, after);
                        Read(b.root, after);
                        const std::string what = std::string(chainName) + ", " + turnName + ", " +
                                                 changeName + ", reads " +
                                                 std::to_string(int(before)) + "/" +
                                                 std::to_string(int(after));
                        ExpectFull(b.other, what);
                        ExpectFull(b.root->root(), what);
                        if (HasFailure()) return;  // one case's report is enough
                    }
                }
            }
        }
    }
}

// The cases above reach what they are meant to: a parent's rotation with a negative zero, which
// an unturned child must not copy, and one without, which it takes as it is.
TEST(TransformShortcuts, TheTableHoldsTheCasesThatDecide) {
    World w;
    Transform* root = w.CreateObject("root")->transform();
    Transform* child = w.CreateObject("child", root)->transform();
    root->set_localRotation(Quaternion(kNegZero, 0.8f, kNegZero, 0.6f));
    EXPECT_TRUE(std::signbit(root->rotation().x));
    const Quaternion product = root->rotation() * Quaternion::identity();
    EXPECT_FALSE(std::signbit(product.x)) << "the product turns a negative zero positive";
    EXPECT_FALSE(std::signbit(child->rotation().x));
    root->set_localRotation(Quaternion(0, 0, 1, 0));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(child->rotation().w), 0u);
}

// Setting a world position divides by the parent's scale; a unit one, the common case, must
// give what the division gives, and any other scale must still be divided by.
TEST(TransformShortcuts, SettingAWorldPositionUndoesEveryScale) {
    const Vector3 scales[] = {
        {1, 1, 1},  {2, 2, 2},  {1, 2, 1}, {1, 1, 0.5f},   {0, 1, 1},
        {-1, 1, 1}, {1, 1, -1}, {3, 1, 1}, {1, 1, 1e-30f}, {1.7625f, 1.41f, 1.41f}};
    const Vector3 targets[] = {{1.5f, -2, 0.25f}, {0, 0, 0}, {-1e6f, 7, 3.3f}};
    for (Vector3 s : scales) {
        for (Vector3 target : targets) {
            World w;
            Transform* root = w.CreateObject("root")->transform();
            Transform* mid = w.CreateObject("mid", root)->transform();
            Transform* leaf = w.CreateObject("leaf", mid)->transform();
            root->set_localPosition({3, -1, 25});
            root->set_localRotation(Quaternion::Euler(12.5f, -33, 170));
            mid->set_localPosition({0.5f, 0.25f, -1});
            mid->set_localScale(s);
            (void)leaf->position();
            const std::string what = "scale (" + std::to_string(s.x) + ", " + std::to_string(s.y) +
                                     ", " + std::to_string(s.z) + ")";
            // Under a root: the root's own scale.
            root->set_localScale(s);
            mid->set_position(target);
            const FullPose r = Full(root);
            ExpectSame(mid->localPosition(),
                       DivideEach(Quaternion::Inverse(r.rotation) * (target - r.position), s),
                       what + " under the root");
            // Under a child of the root, whose pose is held: the scales folded above it.
            root->set_localScale({1, 1, 1});
            const FullPose m = Full(mid);
            if (!m.skewed) {
                leaf->set_position(target);
                ExpectSame(
                    leaf->localPosition(),
                    DivideEach(Matrix3::Rotation(m.rotation).TransposedTimes(target - m.position),
                               m.scale),
                    what + " under a child");
            }
            ExpectFull(root, what);
        }
    }
}

// Marking a change visits only the children that worked their pose out since; that list has to
// follow every change of the hierarchy, or a child would keep a pose from before a change above
// it (or its parent would reach a child that is gone: the sanitizers see that).
TEST(TransformShortcuts, MarkingFollowsEveryChangeOfTheHierarchy) {
    struct Tree {
        World w;
        Transform* a;  // root, with b and c; b has d
        Transform* b;
        Transform* c;
        Transform* d;
        Transform* e;  // a second root
        Tree() {
            a = w.CreateObject("a")->transform();
            b = w.CreateObject("b", a)->transform();
            c = w.CreateObject("c", a)->transform();
            d = w.CreateObject("d", b)->transform();
            e = w.CreateObject("e")->transform();
            a->set_localRotation(Quaternion::Euler(10, 20, 30));
            b->set_localPosition({1, 0, 0});
            c->set_localPosition({0, 1, 0});
            c->set_localRotation(Quaternion::Euler(0, 45, 0));
            d->set_localPosition({0, 0, 1});
            e->set_localPosition({5, 5, 5});
        }
        void ReadAll() {
            Read(a, Reads::All);
            Read(e, Reads::All);
        }
        void MoveRoots() {
            a->set_position({-3, 2, 1});
            a->set_rotation(Quaternion::Euler(0, 0, 60));
            e->set_position({9, -9, 0});
            e->set_rotation(Quaternion::Euler(70, 0, 0));
        }
    };
    const std::vector<std::pair<const char*, std::function<void(Tree&)>>> edits = {
        {"b moves to e keeping its world pose", [](Tree& t) { t.b->SetParent(t.e); }},
        {"b moves to e keeping its local pose", [](Tree& t) { t.b->SetParent(t.e, false); }},
        {"b becomes a root", [](Tree& t) { t.b->SetParent(nullptr); }},
        {"b leaves and comes back",
         [](Tree& t) {
             t.b->SetParent(nullptr);
             t.ReadAll();
             t.b->SetParent(t.a, false);
         }},
        {"b goes under c, its sibling",
         [](Tree& t) {
             t.b->SetParent(t.c);
             t.ReadAll();
         }},
        {"a goes under e", [](Tree& t) { t.a->SetParent(t.e, false); }},
        {"a lets its children go", [](Tree& t) { t.a->DetachChildren(); }},
        {"b and c swap places",
         [](Tree& t) {
             t.b->SetAsLastSibling();
             t.ReadAll();
         }},
        {"b is destroyed", [](Tree& t) { t.w.DestroyImmediate(t.b->gameObject()); }},
        {"b is destroyed at the end of the frame",
         [](Tree& t) {
             t.w.Destroy(t.b->gameObject());
             t.w.Step();
         }},
        {"a is destroyed, e stays",
         [](Tree& t) {
             t.w.DestroyImmediate(t.a->gameObject());
             t.a = t.e;
         }},
        {"a has as many fresh children as it keeps in place, and one leaves",
         [](Tree& t) {
             for (int i = 0; i < 4; ++i)
                 t.w.CreateObject("k" + std::to_string(i), t.a)
                     ->transform()
                     ->set_localPosition({0, 0.5f * static_cast<float>(i), 1});
             t.ReadAll();
             t.c->SetParent(t.e, false);
             t.ReadAll();
             t.b->SetParent(t.e);
         }},
        {"a has more fresh children than it keeps in place, and one leaves",
         [](Tree& t) {
             for (int i = 0; i < 9; ++i) {
                 Transform* k = t.w.CreateObject("k" + std::to_string(i), t.a)->transform();
                 k->set_localPosition({0.5f * static_cast<float>(i), 0, 1});
             }
             t.ReadAll();
             t.b->SetParent(t.e);
             t.ReadAll();
             t.a->GetChild(3)->SetParent(nullptr, false);
         }},
        {"b is copied under a and e",
         [](Tree& t) {
             t.w.Instantiate(t.b->gameObject(), t.a);
             t.w.Instantiate(t.b->gameObject(), t.e);
             t.ReadAll();
         }},
    };
    for (const auto& [name, edit] : edits) {
        Tree t;
        t.ReadAll();
        edit(t);
        for (int round = 0; round < 3; ++round) {
            t.MoveRoots();
            if (round > 0) t.ReadAll();  // the first round reads nothing in between
            const std::string what = std::string(name) + ", round " + std::to_string(round);
            ExpectFull(t.a, what);
            ExpectFull(t.e, what);
            for (GameObject* root : t.w.RootObjects())
                ExpectFull(root->transform(), what);
        }
    }
}

}  // namespace
}  // namespace engine
