// A Ref answers from what it keeps while no object was destroyed since it last looked; these
// cases destroy (or re-point) right after a read, when what it keeps is current.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/world.h"

namespace engine {
namespace {

class Target : public Component {
    ENGINE_COMPONENT(Target)
};

// Gives the hierarchy test a Ref stored inside a component, the kind that Instantiate has to
// re-point when it copies the owner.
class Holder : public Component {
    ENGINE_COMPONENT(Holder)
public:
    Ref<Target> target;
};

// Members initialise in declaration order, so each World has to stand before the objects made in
// it, and worldB before the reference b. Once worldB is reset, b, goB and inB dangle and can't be
// used any more.
struct Scene {
    World a;
    std::unique_ptr<World> worldB = std::make_unique<World>();
    World& b = *worldB;
    GameObject* goA = a.CreateObject("a");
    Target* inA = goA->AddComponent<Target>();
    GameObject* goB = b.CreateObject("b");
    Target* inB = goB->AddComponent<Target>();
    GameObject* other = a.CreateObject("other");
};

struct Case {
    // Passed to SCOPED_TRACE, so a failure inside the shared loop says which case it came from.
    const char* name;
    // Acts on the scene after `ref` (pointing at the object in World a) was read; returns
    // what the ref must read afterwards.
    std::function<Target*(Scene&, Ref<Target>&)> act;
};

TEST(Refs, ReadRightAfterAChangeSeesIt) {
    const std::vector<Case> cases{
        {"destroy its object",
         [](Scene& s, Ref<Target>&) -> Target* {
             s.a.Destroy(s.goA);
             return nullptr;
         }},
        {"destroy the component alone",
         [](Scene& s, Ref<Target>&) -> Target* {
             s.a.Destroy(s.inA);
             return nullptr;
         }},
        {"destroy immediately",
         [](Scene& s, Ref<Target>&) -> Target* {
             s.a.DestroyImmediate(s.goA);
             return nullptr;
         }},
        {"destroy something else",
         [](Scene& s, Ref<Target>&) -> Target* {
             // The destroy is in the ref's own World, so what the ref keeps may no longer be
             // trusted, yet a fresh look has to find the same living target.
             s.a.Destroy(s.other);
             return s.inA;
         }},
        {"destroy in another World",
         [](Scene& s, Ref<Target>&) -> Target* {
             s.b.Destroy(s.goB);
             return s.inA;
         }},
        {"point at another World's object, then destroy it",
         [](Scene& s, Ref<Target>& r) {
             r = s.inB;
             // This read matters: it makes what the ref keeps current for World b, so the destroy
             // that follows has something to outdate.
             EXPECT_EQ(r.get(), s.inB);
             s.b.Destroy(s.goB);
             return static_cast<Target*>(nullptr);
         }},
        {"reset",
         [](Scene&, Ref<Target>& r) -> Target* {
             r.reset();
             return nullptr;
         }},
        {"assign null",
         [](Scene&, Ref<Target>& r) -> Target* {
             r = nullptr;
             return nullptr;
         }},
        {"reassign",
         [](Scene& s, Ref<Target>& r) -> Target* {
             r = s.inB;
             return s.inB;
         }},
        {"reassign to a destroyed object",
         [](Scene& s, Ref<Target>& r) -> Target* {
             s.b.Destroy(s.goB);
             r = s.inB;  // not freed until the frame ends, but gone
             return nullptr;
         }},
        {"copy another ref read before its target went",
         [](Scene& s, Ref<Target>& r) {
             Ref<Target> other(s.inB);
             // Reading here makes other's kept answer current before the destroy. The assignment
             // below then copies an answer that is already out of date, and r must not believe it.
             EXPECT_EQ(other.get(), s.inB);
             s.b.Destroy(s.goB);
             r = other;
             return static_cast<Target*>(nullptr);
         }},
        {"the World ends",
         [](Scene& s, Ref<Target>& r) -> Target* {
             r = s.inB;
             EXPECT_EQ(r.get(), s.inB);
             // The ref outlives the World its target lived in, so get() has to answer null with
             // nothing of that World left to ask.
             s.worldB.reset();
             return nullptr;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Scene for each case, so a destroy in one case can't affect the next.
        Scene s;
        Ref<Target> ref(s.inA);
        ASSERT_EQ(ref.get(), s.inA);
        ASSERT_EQ(ref.get(), s.inA);  // what it keeps is current now
        Target* want = c.act(s, ref);
        EXPECT_EQ(ref.get(), want);
        EXPECT_EQ(static_cast<bool>(ref), want != nullptr);
        // A copy made now reads the same, and so does the ref after the frame ends.
        Ref<Target> copy = ref;
        EXPECT_EQ(copy.get(), want);
        // Only World a is stepped. For objects destroyed there this is the read after the frame's
        // end; in the cases that destroy in b, that World's frame has not ended.
        s.a.Step();
        EXPECT_EQ(ref.get(), want);
    }
}

TEST(Refs, CopiesMadeBeforeADestroyReadItAfter) {
    World w;
    auto* go = w.CreateObject("x");
    auto* t = go->AddComponent<Target>();
    // Four copies of one Ref. Each is read before the destroy, so each holds its own current
    // answer and has to notice the change by itself.
    std::vector<Ref<Target>> refs(4, Ref<Target>(t));
    for (auto& r : refs)
        ASSERT_EQ(r.get(), t);
    w.Destroy(go);
    for (auto& r : refs)
        EXPECT_EQ(r.get(), nullptr);
}

TEST(Refs, ACopiedHierarchyReadsItsCopyAndLosesItAlone) {
    World w;
    auto* prefab = w.CreateAsset("P");
    auto* inner = w.CreateObject("Inner", prefab->transform())->AddComponent<Target>();
    auto* h = prefab->AddComponent<Holder>();
    h->target = inner;
    ASSERT_EQ(h->target.get(), inner);
    auto* copy = w.Instantiate(prefab);
    auto* ch = copy->GetComponent<Holder>();
    ASSERT_NE(ch, nullptr);
    // Looked up by name from the copy's root, so this is the copy's own child and not the
    // prefab's.
    Target* copiedInner = copy->transform()->Find("Inner")->gameObject()->GetComponent<Target>();
    EXPECT_EQ(ch->target.get(), copiedInner);
    w.Destroy(copiedInner->gameObject());
    EXPECT_EQ(ch->target.get(), nullptr);
    // The prefab's ref shares its World with the destroyed child but has a different target, so it
    // must still read inner.
    EXPECT_EQ(h->target.get(), inner);
}

TEST(Refs, AnotherThreadSeesADestroyThatHappenedBeforeIt) {
    World w;
    auto* go = w.CreateObject("x");
    auto* t = go->AddComponent<Target>();
    Ref<Target> ref(t);
    Target* seen = t;
    std::thread([&] { seen = ref.get(); }).join();
    EXPECT_EQ(seen, t);
    w.Destroy(go);
    // Starting a thread orders it after the Destroy, and join makes its write to seen visible
    // here. Since seen held t until now, the null can only come from this second read.
    std::thread([&] { seen = ref.get(); }).join();
    EXPECT_EQ(seen, nullptr);
}

}  // namespace
}  // namespace engine
