// World poses are kept per transform. These tests read every pose first, so that it is held,
// then change the hierarchy and compare what the transforms answer with poses worked out from
// the local values alone, level by level.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/math/matrix3.h"

namespace engine {
namespace {

// Divides axis by axis and answers 0 on an axis whose scale is 0, where a plain division would
// give an infinity or NaN. For example v {2, 4, 6} with s {1, 0, 2} gives {2, 0, 3}. The inverse
// references rest on this, so a flattened transform is expected to answer 0 there too.
Vector3 Unscaled(Vector3 v, Vector3 s) {
    return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0};
}

// Climbs from t to its root, and at each level scales, then rotates, then adds the position. That
// order matters: with scale 2, no rotation and position {1, 0, 0}, the point {1, 0, 0} becomes {3,
// 0, 0}. A null t returns p untouched, which is how a root's own position is checked.
Vector3 RefPoint(const Transform* t, Vector3 p) {
    for (; t; t = t->parent())
        p = t->localRotation() * Vector3::Scale(t->localScale(), p) + t->localPosition();
    return p;
}

// The same climb without the positions, so the result keeps scale and rotation but doesn't depend
// on where the transforms stand.
Vector3 RefVector(const Transform* t, Vector3 v) {
    for (; t; t = t->parent())
        v = t->localRotation() * Vector3::Scale(t->localScale(), v);
    return v;
}

// The parent's rotation stands on the left, so the root's is applied last to a vector. Scale plays
// no part, even when it is uneven.
Quaternion RefRotation(const Transform* t) {
    if (!t) return Quaternion::identity();
    return RefRotation(t->parent()) * t->localRotation();
}

// The recursion reaches the root first and undoes the levels from the top down, because p starts
// in world space. Within a level the steps of RefPoint run backwards: take off the position, undo
// the rotation, then the scale.
Vector3 RefInversePoint(const Transform* t, Vector3 p) {
    if (!t) return p;
    Vector3 inParent = RefInversePoint(t->parent(), p);
    return Unscaled(Quaternion::Inverse(t->localRotation()) * (inParent - t->localPosition()),
                    t->localScale());
}

Vector3 RefInverseVector(const Transform* t, Vector3 v) {
    if (!t) return v;
    Vector3 inParent = RefInverseVector(t->parent(), v);
    return Unscaled(Quaternion::Inverse(t->localRotation()) * inParent, t->localScale());
}

// The tolerance grows with the length of b, the reference: a length of 50 allows 0.005 on each
// axis, while anything shorter than 1 is held to 1e-4.
void ExpectNear(Vector3 a, Vector3 b, const std::string& what) {
    float tol = 1e-4f * std::max(1.0f, b.magnitude());
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// Three different nonzero components with mixed signs, so a swapped axis or a lost sign changes
// the result.
const Vector3 kProbe{0.7f, -1.3f, 2.1f};

// Reads every world value a transform offers, so that all of them are held afterwards.
void ReadAll(const Transform* t) {
    (void)t->position();
    (void)t->rotation();
    (void)t->TransformPoint(kProbe);
    (void)t->InverseTransformPoint(kProbe);
    (void)t->TransformVector(kProbe);
    (void)t->InverseTransformVector(kProbe);
    for (const Transform* c : t->children())
        ReadAll(c);
}

// Compares each world answer of t with its reference, then does the same for its children. The
// references read only local values and parents, so a pose left over from before a change can't
// agree with them by using the same held data.
void ExpectMatchesLocals(const Transform* t, const std::string& what) {
    std::string name = what + " at " + t->gameObject()->path();
    // The local position is a point in the parent's space, so the climb starts at the parent and
    // not at t.
    ExpectNear(t->position(), RefPoint(t->parent(), t->localPosition()), name + " position");
    // For unit quaternions the dot is the cosine of half the angle between them, so this bound
    // lets through roughly half a degree. The sign counts as well: q and -q turn a vector alike
    // but give a dot of -1.
    EXPECT_GT(Quaternion::Dot(t->rotation(), RefRotation(t)), 1.0f - 1e-5f) << name;
    ExpectNear(t->TransformPoint(kProbe), RefPoint(t, kProbe), name + " TransformPoint");
    ExpectNear(t->InverseTransformPoint(kProbe), RefInversePoint(t, kProbe),
               name + " InverseTransformPoint");
    ExpectNear(t->TransformVector(kProbe), RefVector(t, kProbe), name + " TransformVector");
    ExpectNear(t->InverseTransformVector(kProbe), RefInverseVector(t, kProbe),
               name + " InverseTransformVector");
    ExpectNear(t->forward(), RefRotation(t) * Vector3::forward(), name + " forward");
    for (const Transform* c : t->children())
        ExpectMatchesLocals(c, what);
}

// root -> mid -> leaf -> tip, and a second root "other" with a child "dock".
struct Scene {
    // The transforms below belong to objects made in this world, so use them only while the Scene
    // lives.
    World w;
    Transform* root;
    Transform* mid;
    Transform* leaf;
    Transform* tip;
    Transform* other;
    Transform* dock;
    Scene() {
        root = w.CreateObject("root")->transform();
        mid = w.CreateObject("mid", root)->transform();
        leaf = w.CreateObject("leaf", mid)->transform();
        tip = w.CreateObject("tip", leaf)->transform();
        other = w.CreateObject("other")->transform();
        dock = w.CreateObject("dock", other)->transform();
        root->set_localPosition({1, 2, 3});
        root->set_localRotation(Quaternion::Euler(10, 20, 30));
        mid->set_localPosition({0, 1, -2});
        mid->set_localRotation(Quaternion::Euler(0, 45, 0));
        // An uneven scale above leaf's rotation skews everything under mid. One position, rotation
        // and scale can't express that, which is why the references go level by level.
        mid->set_localScale({1, 2, 0.5f});
        leaf->set_localPosition({3, 0, 1});
        leaf->set_localRotation(Quaternion::Euler(30, 0, -15));
        tip->set_localPosition({0, 0, 1.5f});
        other->set_localPosition({-4, 0, 7});
        other->set_localRotation(Quaternion::Euler(0, -70, 5));
        // Doubles dock's offset: its local {1, 1, 1} counts as {2, 2, 2} before other's rotation
        // and position are applied.
        other->set_localScale({2, 2, 2});
        dock->set_localPosition({1, 1, 1});
        dock->set_localRotation(Quaternion::Euler(5, 5, 5));
    }
    // Covers both trees, since some changes carry a branch from one into the other.
    void ReadEverything() {
        ReadAll(root);
        ReadAll(other);
    }
};

// A named edit of a Scene whose poses are already held; the name ends up in the failure message.
struct Change {
    const char* name;
    std::function<void(Scene&)> apply;
};

TEST(TransformPoses, FollowEveryChangeAboveThem) {
    const std::vector<Change> changes = {
        {"root moves",
         [](Scene& s) {
             s.root->set_position({5, -1, 2});
         }},
        {"root rotates", [](Scene& s) { s.root->set_rotation(Quaternion::Euler(0, 90, 10)); }},
        {"root scales",
         [](Scene& s) {
             s.root->set_localScale({2, 3, 0.25f});
         }},
        {"root turns by euler angles",
         [](Scene& s) {
             s.root->set_localEulerAngles({40, -30, 12});
         }},
        {"mid moves locally",
         [](Scene& s) {
             s.mid->set_localPosition({-3, 0, 4});
         }},
        {"mid moves in the world",
         [](Scene& s) {
             // The check that follows compares the world answers with whatever local values this
             // write leaves, not with {9, 9, 9}.
             s.mid->set_position({9, 9, 9});
         }},
        {"mid rotates locally",
         [](Scene& s) { s.mid->set_localRotation(Quaternion::Euler(5, 6, 7)); }},
        {"mid rotates in the world",
         [](Scene& s) { s.mid->set_rotation(Quaternion::Euler(80, 0, 0)); }},
        {"mid turns about itself",
         [](Scene& s) {
             s.mid->Rotate({0, 30, 0});
         }},
        {"mid turns about an axis",
         [](Scene& s) {
             s.mid->Rotate({1, 1, 0}, 25.0f);
         }},
        {"mid turns in world space",
         [](Scene& s) {
             s.mid->Rotate({0, 0, 40}, Space::World);
         }},
        {"mid turns about a point",
         [](Scene& s) {
             s.mid->RotateAround({1, 0, 0}, {0, 1, 0}, 60.0f);
         }},
        {"mid translates",
         [](Scene& s) {
             s.mid->Translate({1, 2, 3});
         }},
        {"root translates in its own space",
         [](Scene& s) {
             // After a quarter turn about y, the same offset means different x and z in root's own
             // space than in the world.
             s.root->set_rotation(Quaternion::Euler(0, 90, 0));
             s.root->Translate({1, 2, 3});
         }},
        {"root translates in the world",
         [](Scene& s) {
             s.root->Translate({-4, 0, 2}, Space::World);
         }},
        {"mid looks at a point",
         [](Scene& s) {
             s.mid->LookAt(Vector3{10, 3, -5});
         }},
        {"mid faces a direction",
         [](Scene& s) {
             s.mid->set_forward({1, 0, 1});
         }},
        {"mid scales to zero on one axis",
         [](Scene& s) {
             // A flat axis has no inverse, so mid and the transforms below it must match the 0
             // that Unscaled gives.
             s.mid->set_localScale({1, 0, 1});
         }},
        {"mid reparents keeping its world pose", [](Scene& s) { s.mid->SetParent(s.dock); }},
        {"mid reparents keeping its local pose", [](Scene& s) { s.mid->SetParent(s.dock, false); }},
        {"mid becomes a root keeping its world pose", [](Scene& s) { s.mid->SetParent(nullptr); }},
        {"mid becomes a root keeping its local pose",
         [](Scene& s) { s.mid->SetParent(nullptr, false); }},
        {"other's tree goes under leaf", [](Scene& s) { s.other->SetParent(s.leaf, false); }},
        {"root detaches its children", [](Scene& s) { s.root->DetachChildren(); }},
        {"mid changes sibling order and moves",
         [](Scene& s) {
             s.w.CreateObject("sibling", s.root);
             // The order of root's children changes before root moves, and the move must still
             // reach mid.
             s.mid->SetAsLastSibling();
             s.root->set_position({0, 0, 0});
         }},
        {"two changes in a row, the second above the first",
         [](Scene& s) {
             // Nothing is read between the two writes. The first touches only leaf and tip, so the
             // second must still reach mid, even though part of the branch is already out of date.
             s.leaf->set_localPosition({0, 5, 0});
             s.root->set_localRotation(Quaternion::Euler(0, 0, 90));
         }},
        {"a change, a read below, then a change above",
         [](Scene& s) {
             // The read of tip brings its pose up to date after the first change, and the later
             // move of root must outdate it again.
             s.mid->set_localPosition({2, 2, 2});
             (void)s.tip->position();
             s.root->set_position({-8, 0, 0});
         }},
        {"a read of the parent only, then a change below and above",
         [](Scene& s) {
             // Only mid is asked after root moves, while leaf and tip stay unread. The next two
             // writes therefore meet a branch that is partly current and partly not.
             s.root->set_position({3, 3, 3});
             (void)s.mid->InverseTransformPoint(kProbe);
             s.leaf->Rotate({0, 10, 0});
             s.root->set_localScale({0.5f, 0.5f, 0.5f});
         }},
    };
    for (const Change& c : changes) {
        // A new Scene for each case keeps changes from piling up. The read must come before the
        // change: without held poses, the first answers would be worked out afresh and a missed
        // update couldn't show.
        Scene s;
        s.ReadEverything();
        c.apply(s);
        ExpectMatchesLocals(s.root, c.name);
        ExpectMatchesLocals(s.other, c.name);
        // Finds mid where the change left it. Once it has become a root, neither of the two checks
        // above reaches it.
        ExpectMatchesLocals(s.mid->root(), c.name);
    }
}

// The source has been read before it is copied, so a copy that answered with poses taken over from
// it would stand at mid's place instead of under dock.
TEST(TransformPoses, CopiesStartFromTheirOwnPose) {
    Scene s;
    s.ReadEverything();
    GameObject* copy = s.w.Instantiate(s.mid->gameObject(), s.dock);
    ASSERT_NE(copy, nullptr);
    Transform* ct = copy->transform();
    // Starting at other also compares dock, and through dock's children the copy with its whole
    // branch.
    ExpectMatchesLocals(s.other, "copy under dock");
    ExpectNear(ct->localPosition(), s.mid->localPosition(), "copy keeps its local position");
    // The copy is posed and moved on its own; the original keeps its pose.
    Vector3 tipBefore = s.tip->position();
    // Copies the whole tree under root. With no parent, the given position and rotation are both
    // the local and the world pose.
    GameObject* placed =
        s.w.Instantiate(s.root->gameObject(), {20, 0, 0}, Quaternion::Euler(0, 180, 0), nullptr);
    ASSERT_NE(placed, nullptr);
    ExpectMatchesLocals(placed->transform(), "placed copy");
    ExpectNear(placed->transform()->position(), {20, 0, 0}, "placed copy position");
    // Holds the copy's poses, so the move that follows has something to outdate in its children.
    ReadAll(placed->transform());
    placed->transform()->set_position({0, -5, 0});
    ExpectMatchesLocals(placed->transform(), "placed copy moved");
    ExpectNear(s.tip->position(), tipBefore, "the original's tip stays");
    // Leaving dock while keeping the world pose means new local values, after the copy has already
    // been read under dock.
    ct->SetParent(nullptr);
    ExpectMatchesLocals(ct, "copy taken out");
}

TEST(TransformPoses, DeepChainsFollowAChangeAtAnyLevel) {
    World w;
    std::vector<Transform*> chain;
    Transform* parent = nullptr;
    for (int i = 0; i < 12; ++i) {
        // The parent is null on the first pass, so n0 is a root and each later object hangs under
        // the one before.
        Transform* t = w.CreateObject("n" + std::to_string(i), parent)->transform();
        t->set_localPosition({0.5f, 0.1f * static_cast<float>(i), 1});
        // The y angle runs from 0 at n0 to 77 degrees at n11, so no two levels share a pose.
        t->set_localRotation(Quaternion::Euler(3, 7.0f * static_cast<float>(i), 2));
        chain.push_back(t);
        parent = t;
    }
    // Each pass holds the whole chain again, changes one level, and checks from the top, so the
    // levels above the change are compared as well as those below. The changes add up: by the last
    // pass every transform has been turned and moved.
    for (size_t level = 0; level < chain.size(); ++level) {
        ReadAll(chain.front());
        chain[level]->Rotate({0, 0, 15});
        chain[level]->Translate({0, 0.25f, 0}, Space::World);
        ExpectMatchesLocals(chain.front(), "after level " + std::to_string(level));
    }
}

// A root's maps use its rotation's matrix with the coefficients of Quaternion * Vector3, so a
// car body and the parts right under it answer exactly as if worked out from their locals.
TEST(TransformPoses, RootsAndTheirChildrenAreExact) {
    const Quaternion rotations[] = {Quaternion::identity(), Quaternion::Euler(0, 90, 0),
                                    Quaternion::Euler(12.5f, -33, 170),
                                    Quaternion::Euler(-89, 1, 0.001f)};
    // Large and small components sit side by side, so a sum taken in another order is likely to
    // round differently.
    const Vector3 vectors[] = {{0, 0, 0}, {1, 0, 0}, {-3.25f, 7, 1e-3f}, {1e5f, -2e4f, 3}};
    for (Quaternion q : rotations) {
        for (Vector3 v : vectors) {
            Vector3 a = Matrix3::Rotation(q) * v, b = q * v;
            // Comparing bits is stricter than comparing floats, which takes 0 and -0 as equal. A
            // matrix formula that is equal on paper but rounds differently fails here.
            EXPECT_EQ(std::bit_cast<unsigned>(a.x), std::bit_cast<unsigned>(b.x));
            EXPECT_EQ(std::bit_cast<unsigned>(a.y), std::bit_cast<unsigned>(b.y));
            EXPECT_EQ(std::bit_cast<unsigned>(a.z), std::bit_cast<unsigned>(b.z));
        }
        World w;
        Transform* body = w.CreateObject("body")->transform();
        Transform* wheel = w.CreateObject("wheel", body)->transform();
        // With the identity rotation the wheel lands at about {3.8, -1.45, 251.4}: its y of -0.3
        // is first scaled by 1.5 to -0.45, then body's position is added.
        body->set_localPosition({3, -1, 250});
        body->set_localRotation(q);
        body->set_localScale({1, 1.5f, 1});
        wheel->set_localPosition({0.8f, -0.3f, 1.4f});
        Vector3 p = wheel->position();
        Vector3 ref = RefPoint(body, wheel->localPosition());
        EXPECT_EQ(std::bit_cast<unsigned>(p.x), std::bit_cast<unsigned>(ref.x));
        EXPECT_EQ(std::bit_cast<unsigned>(p.y), std::bit_cast<unsigned>(ref.y));
        EXPECT_EQ(std::bit_cast<unsigned>(p.z), std::bit_cast<unsigned>(ref.z));
        // The reference divides by the scale, so multiplying by a rounded reciprocal of 1.5 could
        // miss it in the last bit.
        Vector3 back = body->InverseTransformPoint(kProbe);
        Vector3 refBack = RefInversePoint(body, kProbe);
        EXPECT_EQ(std::bit_cast<unsigned>(back.x), std::bit_cast<unsigned>(refBack.x));
        EXPECT_EQ(std::bit_cast<unsigned>(back.y), std::bit_cast<unsigned>(refBack.y));
        EXPECT_EQ(std::bit_cast<unsigned>(back.z), std::bit_cast<unsigned>(refBack.z));
        Quaternion r = wheel->rotation(), refR = RefRotation(wheel);
        EXPECT_EQ(std::bit_cast<unsigned>(r.w), std::bit_cast<unsigned>(refR.w));
        EXPECT_EQ(std::bit_cast<unsigned>(r.y), std::bit_cast<unsigned>(refR.y));
    }
}

// A write that leaves the value as it was keeps the poses below; any other, however small,
// must reach them. A child of a root answers to the bit, so a change of one ulp shows.
TEST(TransformPoses, TheSmallestChangeReachesTheChildren) {
    // Gathers the three bit patterns in one value, so a single comparison covers the whole vector.
    auto bits = [](Vector3 v) {
        return std::vector<unsigned>{std::bit_cast<unsigned>(v.x), std::bit_cast<unsigned>(v.y),
                                     std::bit_cast<unsigned>(v.z)};
    };
    const std::vector<Change> writes = {
        {"the same position", [](Scene& s) { s.root->set_position(s.root->position()); }},
        {"the same local rotation",
         [](Scene& s) { s.root->set_localRotation(s.root->localRotation()); }},
        {"a position one ulp away",
         [](Scene& s) {
             Vector3 p = s.root->localPosition();
             // Stepping toward 100 goes up: Scene's y of 2 becomes about 2.0000002.
             p.y = std::nextafter(p.y, 100.0f);
             s.root->set_localPosition(p);
         }},
        {"a scale one ulp away",
         [](Scene& s) {
             Vector3 k = s.root->localScale();
             // Stepping toward 0 goes down: 1.5 becomes about 1.4999999, and mid's local z of -2
             // then scales to about -2.9999998 instead of -3.
             k.z = std::nextafter(k.z, 0.0f);
             s.root->set_localScale(k);
         }},
        {"a rotation one ulp away",
         [](Scene& s) {
             Quaternion q = s.root->localRotation();
             q.w = std::nextafter(q.w, 0.0f);
             s.root->set_rotation(q);
         }},
    };
    for (const Change& c : writes) {
        Scene s;
        // Set before the read, so the held poses already include this scale when the write comes.
        s.root->set_localScale({1.5f, 1.5f, 1.5f});
        s.ReadEverything();
        c.apply(s);
        // Only the bits can show a step this small, as ExpectNear's tolerance of at least 1e-4
        // would hide it. mid is used because it sits directly under a root; the deeper transforms
        // are compared within tolerance below.
        EXPECT_EQ(bits(s.mid->position()), bits(RefPoint(s.root, s.mid->localPosition())))
            << c.name;
        ExpectMatchesLocals(s.root, c.name);
    }
}

}  // namespace
}  // namespace engine
