// The physics scene keeps a collider's shape, its frame in its body and its pose while its
// own values, its transform's stamp and the World's scale version stand. Every way a collider
// can change must still reach Bullet in the step it happens: after the change and one step,
// a collider left alone for many steps is met exactly like one made in its new state.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_scene.h"

namespace engine {
namespace {

constexpr float kStep = 0.02f;

enum class Holder {
    Static,        // no body anywhere above
    BodyChild,     // a solid child of a kinematic body's compound, two levels below it
    BodyTrigger,   // a trigger two levels below a kinematic body (a standalone object)
    OnBodyObject,  // a solid collider on the body's own object
};

enum class Kind { Box, Sphere, Capsule };

enum class Change {
    None,
    OwnPosition,
    OwnRotation,
    OwnScale,
    RotateSelf,  // a turn about one of its own axes
    TranslateSelf,
    ParentPosition,
    RootRotation,
    RootScale,
    Reparented,        // under another object, its local pose kept
    ParentReparented,  // the parent moves under a turned, scaled object, its world pose kept
    ChildrenDetached,  // the parent lets go of its children
    Center,
    Size,         // box size, sphere radius, capsule height
    Radius,       // capsule radius
    Direction,    // capsule axis
    Trigger,      // solid becomes trigger and back the other way
    Reactivated,  // moved while the root was inactive
};

struct Case {
    const char* name;
    Holder holder;
    Kind kind;
    Change change;
    bool moving;  // its root moves in every step before the change
};

struct Scene {
    World w;
    GameObject* root = nullptr;
    GameObject* mid = nullptr;
    GameObject* leaf = nullptr;
    GameObject* other = nullptr;
    Collider* col = nullptr;

    explicit Scene(const Case& c) {
        root = w.CreateObject("root");
        root->transform()->set_position({1, 2, 3});
        root->transform()->set_localScale({1.5f, 1.5f, 1.5f});
        if (c.holder != Holder::Static) {
            auto* rb = root->AddComponent<Rigidbody>();
            rb->isKinematic = true;
            rb->useGravity = false;
        }
        mid = w.CreateObject("mid", root->transform());
        mid->transform()->set_localPosition({0.5f, 0, 0});
        mid->transform()->set_localRotation(Quaternion::Euler({0, 30, 0}));
        leaf = w.CreateObject("leaf", mid->transform());
        leaf->transform()->set_localPosition({0, 0.25f, 0.5f});
        other = w.CreateObject("other");
        other->transform()->set_position({-2, 1, 0});
        other->transform()->set_rotation(Quaternion::Euler({10, 0, 20}));
        other->transform()->set_localScale({2, 2, 2});
        GameObject* holder = c.holder == Holder::OnBodyObject ? root : leaf;
        switch (c.kind) {
            case Kind::Box: {
                auto* b = holder->AddComponent<BoxCollider>();
                b->size = {1, 0.5f, 2};
                col = b;
                break;
            }
            case Kind::Sphere:
                col = holder->AddComponent<SphereCollider>();
                break;
            case Kind::Capsule: {
                auto* cp = holder->AddComponent<CapsuleCollider>();
                cp->radius = 0.3f;
                cp->height = 1.6f;
                col = cp;
                break;
            }
        }
        col->isTrigger = c.holder == Holder::BodyTrigger;
    }

    Transform* own() const { return col->transform(); }
    // The collider's parent, or its holder's own object for a collider on the body's object.
    Transform* up() const { return own()->parent() ? own()->parent() : own(); }

    void Apply(const Case& c) {
        switch (c.change) {
            case Change::None:
                // Writes of the values already held change nothing.
                own()->set_localPosition(own()->localPosition());
                own()->set_localScale(own()->localScale());
                break;
            case Change::OwnPosition:
                own()->set_localPosition(own()->localPosition() + Vector3{0.3f, -0.2f, 0.1f});
                break;
            case Change::OwnRotation:
                own()->set_localRotation(Quaternion::Euler({15, -40, 5}));
                break;
            case Change::OwnScale:
                own()->set_localScale({1.5f, 0.75f, 2});
                break;
            case Change::RotateSelf:
                own()->Rotate({0, 0, 25});
                break;
            case Change::TranslateSelf:
                own()->Translate({0.4f, 0, -0.3f});
                break;
            case Change::ParentPosition:
                up()->set_localPosition(up()->localPosition() + Vector3{0, 0.7f, 0});
                break;
            case Change::RootRotation:
                root->transform()->set_rotation(Quaternion::Euler({0, 0, 35}));
                break;
            case Change::RootScale:
                root->transform()->set_localScale({2, 2, 2});
                break;
            case Change::Reparented:
                own()->SetParent(other->transform(), false);
                break;
            case Change::ParentReparented:
                up()->SetParent(other->transform(), true);
                break;
            case Change::ChildrenDetached:
                up()->DetachChildren();
                break;
            case Change::Center:
                if (auto* b = dynamic_cast<BoxCollider*>(col)) b->center = {0.2f, 0, -0.4f};
                if (auto* s = dynamic_cast<SphereCollider*>(col)) s->center = {0.2f, 0, -0.4f};
                if (auto* cp = dynamic_cast<CapsuleCollider*>(col)) cp->center = {0.2f, 0, -0.4f};
                break;
            case Change::Size:
                if (auto* b = dynamic_cast<BoxCollider*>(col)) b->size = {1, 1.5f, 0.5f};
                if (auto* s = dynamic_cast<SphereCollider*>(col)) s->radius = 0.9f;
                if (auto* cp = dynamic_cast<CapsuleCollider*>(col)) cp->height = 2.4f;
                break;
            case Change::Radius:
                static_cast<CapsuleCollider*>(col)->radius = 0.5f;
                break;
            case Change::Direction:
                static_cast<CapsuleCollider*>(col)->direction = 2;
                break;
            case Change::Trigger:
                col->isTrigger = !col->isTrigger;
                break;
            case Change::Reactivated:
                root->SetActive(false);
                w.Step(kStep);
                own()->set_localPosition(own()->localPosition() + Vector3{0, 0, 0.6f});
                root->SetActive(true);
                break;
        }
    }

    // How rays from all around meet the collider: their hits (distance, point, normal, whether
    // it has a body) with triggers met and, as a flag, whether a ray that ignores triggers
    // meets it too.
    std::vector<float> Probe(Vector3 at) {
        PhysicsScene& s = PhysicsScene::Of(w);
        std::vector<float> out;
        const Vector3 dirs[] = {{1, 0, 0},   {-1, 0, 0}, {0, 1, 0},  {0, -1, 0},
                                {0, 0, 1},   {0, 0, -1}, {1, 1, 1},  {-1, 1, -1},
                                {1, -1, -1}, {2, 1, -1}, {-1, -2, 1}};
        const Vector3 offsets[] = {{0, 0, 0}, {0.2f, 0.1f, 0}, {0, -0.15f, 0.3f}};
        for (Vector3 d : dirs) {
            const Vector3 dir = d.normalized();
            for (Vector3 o : offsets) {
                RaycastHit hit;
                const Vector3 from = at + o - dir * 20.0f;
                const bool met = s.Raycast(from, dir, 40.0f, Physics::AllLayers, true, &hit);
                out.push_back(met && hit.collider == col ? 1.0f : 0.0f);
                if (met && hit.collider == col) {
                    out.insert(out.end(),
                               {hit.distance, hit.point.x, hit.point.y, hit.point.z, hit.normal.x,
                                hit.normal.y, hit.normal.z, hit.rigidbody() ? 1.0f : 0.0f});
                }
                RaycastHit solid;
                const bool metSolid =
                    s.Raycast(from, dir, 40.0f, Physics::AllLayers, false, &solid);
                out.push_back(metSolid && solid.collider == col ? 1.0f : 0.0f);
            }
        }
        return out;
    }
};

bool Same(const std::vector<float>& a, const std::vector<float>& b, float tol) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(std::fabs(a[i] - b[i]) <= tol)) return false;
    return true;
}

class KeptCollider : public ::testing::TestWithParam<Case> {};

TEST_P(KeptCollider, ChangeIsMetInTheStepItHappens) {
    const Case& c = GetParam();
    // As made in its changed state, and as made, each after one step, probed round where the
    // changed one is.
    Scene fresh(c);
    fresh.Apply(c);
    fresh.w.Step(kStep);
    const Vector3 at = fresh.col->bounds().center;
    const std::vector<float> expected = fresh.Probe(at);
    Scene unchanged(c);
    unchanged.w.Step(kStep);
    const std::vector<float> asMade = unchanged.Probe(at);
    // A static collider whose parent moves under another object or lets it go keeps its world
    // pose (to rounding); every other change shows.
    const bool keepsPose = c.holder == Holder::Static && (c.change == Change::ParentReparented ||
                                                          c.change == Change::ChildrenDetached);
    if (c.change == Change::None) {
        ASSERT_TRUE(Same(expected, asMade, 0.0f));
    } else if (!keepsPose) {
        ASSERT_FALSE(Same(expected, asMade, 1e-3f)) << "the change shows in the probe";
    }

    // Left alone for many steps (or carried round by its root in each, so that its pose is
    // worked out again while its shape is kept), then changed, then one step.
    Scene kept(c);
    for (int i = 0; i < 12; ++i) {
        if (c.moving)
            kept.root->transform()->set_position({1.0f + 0.05f * static_cast<float>(i + 1), 2, 3});
        kept.w.Step(kStep);
    }
    if (c.moving) kept.root->transform()->set_position({1, 2, 3});
    kept.Apply(c);
    kept.w.Step(kStep);
    EXPECT_TRUE(Same(kept.Probe(at), expected, 1e-5f)) << "met as one made in that state";
    // And it keeps being met there in the steps after.
    for (int i = 0; i < 3; ++i)
        kept.w.Step(kStep);
    EXPECT_TRUE(Same(kept.Probe(at), expected, 1e-5f));
}

std::vector<Case> Cases() {
    struct Named {
        const char* name;
        Change change;
    };
    const Named changes[] = {
        {"None", Change::None},
        {"OwnPosition", Change::OwnPosition},
        {"OwnRotation", Change::OwnRotation},
        {"OwnScale", Change::OwnScale},
        {"RotateSelf", Change::RotateSelf},
        {"TranslateSelf", Change::TranslateSelf},
        {"ParentPosition", Change::ParentPosition},
        {"RootRotation", Change::RootRotation},
        {"RootScale", Change::RootScale},
        {"Reparented", Change::Reparented},
        {"ParentReparented", Change::ParentReparented},
        {"ChildrenDetached", Change::ChildrenDetached},
        {"Center", Change::Center},
        {"Size", Change::Size},
        {"Trigger", Change::Trigger},
        {"Reactivated", Change::Reactivated},
    };
    struct NamedHolder {
        const char* name;
        Holder holder;
    };
    const NamedHolder holders[] = {{"Static", Holder::Static},
                                   {"BodyChild", Holder::BodyChild},
                                   {"BodyTrigger", Holder::BodyTrigger},
                                   {"OnBodyObject", Holder::OnBodyObject}};
    static std::vector<std::string> names;  // the cases keep pointers into it
    names.reserve(400);
    std::vector<Case> out;
    for (bool moving : {false, true}) {
        auto add = [&](const NamedHolder& h, const char* kind, Kind k, const Named& ch) {
            names.push_back(std::string(moving ? "Moving" : "") + h.name + kind + ch.name);
            out.push_back({names.back().c_str(), h.holder, k, ch.change, moving});
        };
        for (const NamedHolder& h : holders) {
            for (const Named& ch : changes) {
                // A collider on the body's own object has no parent to change but the root.
                if (h.holder == Holder::OnBodyObject &&
                    (ch.change == Change::Reparented || ch.change == Change::ParentReparented ||
                     ch.change == Change::ChildrenDetached))
                    continue;
                add(h, "Box", Kind::Box, ch);
            }
            add(h, "Sphere", Kind::Sphere, {"Size", Change::Size});
            add(h, "Sphere", Kind::Sphere, {"Center", Change::Center});
            add(h, "Sphere", Kind::Sphere, {"OwnScale", Change::OwnScale});
            add(h, "Capsule", Kind::Capsule, {"Size", Change::Size});
            add(h, "Capsule", Kind::Capsule, {"Radius", Change::Radius});
            add(h, "Capsule", Kind::Capsule, {"Direction", Change::Direction});
            add(h, "Capsule", Kind::Capsule, {"RootScale", Change::RootScale});
        }
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Changes, KeptCollider, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The stamp itself: every change of the world pose or lossy scale moves it, reads and writes
// of the same values do not.
TEST(PoseStamp, MovesWithEveryChangeAboveAndNotOtherwise) {
    World w;
    GameObject* root = w.CreateObject("root");
    GameObject* mid = w.CreateObject("mid", root->transform());
    GameObject* leaf = w.CreateObject("leaf", mid->transform());
    GameObject* side = w.CreateObject("side", root->transform());
    Transform* t = leaf->transform();
    std::uint64_t s = t->poseStamp();
    auto moved = [&] {
        const std::uint64_t now = t->poseStamp();
        const bool m = now != s;
        s = now;
        return m;
    };
    EXPECT_FALSE(moved());
    (void)t->position();
    (void)root->transform()->lossyScale();
    t->set_localPosition(t->localPosition());
    EXPECT_FALSE(moved()) << "reads and writes of the same bits";
    side->transform()->set_localPosition({5, 0, 0});
    EXPECT_FALSE(moved()) << "a sibling of its parent";

    t->set_localPosition({1, 0, 0});
    EXPECT_TRUE(moved()) << "own position";
    mid->transform()->set_localRotation(Quaternion::Euler({0, 90, 0}));
    EXPECT_TRUE(moved()) << "parent's rotation";
    root->transform()->set_localScale({2, 1, 1});
    EXPECT_TRUE(moved()) << "root's scale";
    // Two changes above before the next read: still seen once read.
    root->transform()->set_localPosition({0, 3, 0});
    mid->transform()->set_localPosition({0, 0, 1});
    EXPECT_TRUE(moved()) << "two changes above";
    // A change above while the transform itself is stale already.
    t->set_localPosition({2, 0, 0});
    root->transform()->set_localPosition({0, 4, 0});
    EXPECT_TRUE(moved()) << "a change above a stale transform";
    mid->transform()->SetParent(side->transform(), true);
    EXPECT_TRUE(moved()) << "parent moved under another";
    t->SetParent(nullptr, false);
    EXPECT_TRUE(moved()) << "detached";
    EXPECT_FALSE(moved());
}

// The scale version moves with every local scale and every new parent, and not with moves.
TEST(ScaleVersion, MovesWithScalesAndParentsOnly) {
    World w;
    GameObject* a = w.CreateObject("a");
    GameObject* b = w.CreateObject("b");
    std::uint64_t v = w.scaleVersion();
    auto moved = [&] {
        const bool m = w.scaleVersion() != v;
        v = w.scaleVersion();
        return m;
    };
    a->transform()->set_position({1, 2, 3});
    a->transform()->set_rotation(Quaternion::Euler({0, 45, 0}));
    a->transform()->set_localScale(Vector3::one());
    EXPECT_FALSE(moved()) << "moves and a write of the same scale";
    a->transform()->set_localScale({1, 2, 1});
    EXPECT_TRUE(moved());
    b->transform()->SetParent(a->transform());
    EXPECT_TRUE(moved()) << "a new parent";
    b->transform()->SetParent(nullptr);
    EXPECT_TRUE(moved()) << "detached";
    GameObject* c = w.CreateObject("c", a->transform());
    EXPECT_TRUE(moved()) << "made under a parent";
    GameObject* copy = w.Instantiate(a);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(moved()) << "a copy of a scaled object";
    w.DestroyImmediate(a);
    EXPECT_TRUE(moved()) << "children left by a destroyed parent";
    (void)c;
}

}  // namespace
}  // namespace engine
