/*
 * Drives a World frame by frame and checks callback order, destruction, coroutines, copying, scene
 * loads, transforms and tasks. Probe components write each lifecycle call as an "id:Call" line
 * into a Journal owned by the test, which then compares lines, counts or positions. A Probe logs
 * nothing until its journal is set, so tests that need to see Awake create it in a scene builder
 * or on an inactive object, where Awake is held back. Time is simulated and moves through the Step
 * calls, except in the Threads mode test, which also sleeps for real.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace engine {
namespace {

// Records the lifecycle calls it receives into a shared journal.
struct Journal {
    std::vector<std::string> lines;
    void Add(const std::string& s) { lines.push_back(s); }
    // Matches whole lines, so "d:Start" does not count "d:Started"; each comparison adds 0 or 1.
    int Count(const std::string& s) const {
        int n = 0;
        for (auto& l : lines)
            n += l == s;
        return n;
    }
    int IndexOf(const std::string& s) const {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == s) return static_cast<int>(i);
        return -1;
    }
};

class Probe : public Component {
    ENGINE_COMPONENT(Probe)
public:
    // While null, calls are dropped. The Journal has to outlive the World, because callbacks may
    // still run as the World ends; the tests declare the Journal first so that it is destroyed
    // last.
    Journal* journal = nullptr;
    std::string id;
    // Read inside Awake, so it only has an effect when set before Awake runs, as in a scene
    // builder.
    bool destroySelfInAwake = false;
    void Awake() override {
        Log("Awake");
        // The destroy is requested from inside the object's own callback, after the call has been
        // logged.
        if (destroySelfInAwake) world().Destroy(gameObject());
    }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override { Log("Update"); }
    void LateUpdate() override { Log("LateUpdate"); }
    void FixedUpdate() override { Log("FixedUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }

private:
    void Log(const char* what) {
        if (journal) journal->Add(id + ":" + what);
    }
};

// Holds the three shapes of reference that Instantiate has to handle: to a component, to a
// GameObject, and as elements of a vector.
class Holder : public Component {
    ENGINE_COMPONENT(Holder)
public:
    Ref<Probe> target;
    Ref<GameObject> object;
    std::vector<Ref<Transform>> list;
};

TEST(World, FrameOrderStartBeforeUpdateAndFixedBeforeUpdate) {
    Journal j;
    World w;
    auto* go = w.CreateObject("a");
    auto* p = go->AddComponent<Probe>();
    p->journal = &j;
    p->id = "a";
    // Added outside a scene build: Awake and OnEnable run inside AddComponent... but journal was
    // set after; so add a second one with the journal set through a prototype.
    j.lines.clear();
    // The fixed step equals the frame step, so one FixedUpdate falls due in the very first frame.
    // With a longer fixed step the second line could be Update instead.
    w.set_fixedDeltaTime(1.0f / 60.0f);
    w.Step(1.0f / 60.0f);
    // An ASSERT, because the indexing below would run past the end of a shorter journal.
    ASSERT_GE(j.lines.size(), 4u);
    EXPECT_EQ(j.lines[0], "a:Start");
    EXPECT_EQ(j.lines[1], "a:FixedUpdate");
    EXPECT_EQ(j.lines[2], "a:Update");
    EXPECT_EQ(j.lines[3], "a:LateUpdate");
}

TEST(World, SceneAwakesAllRunBeforeAnyStart) {
    Journal j;
    WorldOptions o;
    // The builder sets journal and id after AddComponent has returned. Both Awake lines still
    // appear in the journal, since callbacks wait until the builder is done.
    o.buildList = {{"S", [&j](World& w) {
                        for (const char* id : {"x", "y"}) {
                            auto* p = w.CreateObject(id)->AddComponent<Probe>();
                            p->journal = &j;
                            p->id = id;
                        }
                    }}};
    World w(o);
    w.LoadSceneNow(0);
    EXPECT_EQ(j.lines,
              (std::vector<std::string>{"x:Awake", "x:OnEnable", "y:Awake", "y:OnEnable"}));
    w.Step();
    // Loading left four lines at indexes 0 to 3, so 4 and 5 are the first two calls of the frame.
    // Being adjacent, both Starts come before any Update.
    EXPECT_EQ(j.lines[4], "x:Start");
    EXPECT_EQ(j.lines[5], "y:Start");
    EXPECT_EQ(w.activeScene().name, "S");
    EXPECT_EQ(w.activeScene().buildIndex, 0);
}

TEST(World, DestroyInAwakeNeverStartsAndReadsGoneAtOnce) {
    Journal j;
    WorldOptions o;
    o.buildList = {{"S", [&j](World& w) {
                        auto* p = w.CreateObject("dup")->AddComponent<Probe>();
                        p->journal = &j;
                        p->id = "d";
                        p->destroySelfInAwake = true;
                    }}};
    World w(o);
    w.LoadSceneNow(0);
    // Checked before any Step: the object destroyed in its own Awake can't be found as soon as the
    // load returns.
    EXPECT_EQ(w.Find("dup"), nullptr);
    w.StepFrames(3);
    EXPECT_EQ(j.Count("d:Start"), 0);
    EXPECT_EQ(j.Count("d:Update"), 0);
    // Three frames have passed, so this also shows that OnDestroy is not repeated in later frames.
    EXPECT_EQ(j.Count("d:OnDestroy"), 1);
}

TEST(World, DeferredDestroyRefEmptiesAtOnceMemoryAtFrameEnd) {
    World w;
    auto* go = w.CreateObject("victim");
    auto* p = go->AddComponent<Probe>();
    Ref<Probe> ref(p);
    Ref<GameObject> gref(go);
    // Reads the ref while the target lives, so the check after the destroy covers a ref that
    // already holds an answer.
    EXPECT_TRUE(ref);
    w.Destroy(go);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(gref);
    EXPECT_TRUE(ref == nullptr);
    EXPECT_EQ(w.FindObjectOfType<Probe>(), nullptr);
    // The count drops with the Destroy call itself, before the frame that releases the memory has
    // ended.
    EXPECT_EQ(w.objectCount(), 0u);
    // After this step p and go must not be dereferenced; the refs can still be read.
    w.Step();
    EXPECT_FALSE(ref);
}

TEST(World, InactiveObjectWakesOnFirstActivation) {
    Journal j;
    World w;
    auto* go = w.CreateObject("late");
    // Deactivated before the component is added, so Awake is held back and the journal can be set
    // in time to record it.
    go->SetActive(false);
    auto* p = go->AddComponent<Probe>();
    p->journal = &j;
    p->id = "l";
    w.Step();
    EXPECT_TRUE(j.lines.empty());
    go->SetActive(true);
    // Compared before the next Step: both callbacks run inside SetActive.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"l:Awake", "l:OnEnable"}));
    go->SetActive(false);
    EXPECT_EQ(j.lines.back(), "l:OnDisable");
}

TEST(World, DisabledComponentStartsOnlyOnceEnabled) {
    Journal j;
    World w;
    auto* go = w.CreateObject("o");
    go->SetActive(false);
    auto* p = go->AddComponent<Probe>();
    p->journal = &j;
    p->id = "p";
    // Disabled while the object is still inactive. Activation then runs Awake, which ignores the
    // enabled flag, but neither OnEnable nor Start.
    p->set_enabled(false);
    go->SetActive(true);
    w.StepFrames(2);
    EXPECT_EQ(j.Count("p:Awake"), 1);
    EXPECT_EQ(j.Count("p:Start"), 0);
    EXPECT_EQ(j.Count("p:Update"), 0);
    p->set_enabled(true);
    w.Step();
    // A total of one after enabling also proves that the earlier activation did not call OnEnable.
    EXPECT_EQ(j.Count("p:OnEnable"), 1);
    EXPECT_EQ(j.Count("p:Start"), 1);
    EXPECT_EQ(j.Count("p:Update"), 1);
}

class Ticker : public Component {
    ENGINE_COMPONENT(Ticker)
public:
    int ticks = 0;
    std::vector<float> stamps;
    // Counts before it waits, so StartCoroutine alone gives the first tick and each later frame
    // adds one. It never finishes, so something else has to stop it.
    Coroutine Count() {
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    }
    // Stamps the time before the first wait and after each one, so the number of stamps tells how
    // many waits are over: 1 none, 2 the scaled one, 3 both.
    Coroutine Timed() {
        stamps.push_back(world().time());
        co_await WaitForSeconds{0.5f};
        stamps.push_back(world().time());
        co_await WaitForSecondsRealtime{0.25f};
        stamps.push_back(world().time());
    }
};

TEST(Routines, RunToFirstWaitThenOncePerFrame) {
    World w;
    auto* t = w.CreateObject("t")->AddComponent<Ticker>();
    t->StartCoroutine(t->Count());
    EXPECT_EQ(t->ticks, 1);  // synchronous up to the first wait
    w.StepFrames(3);
    // One tick from the start plus one for each of the three frames.
    EXPECT_EQ(t->ticks, 4);
}

TEST(Routines, StopOnDeactivateAndDestroyButNotOnDisable) {
    World w;
    auto* go = w.CreateObject("t");
    auto* t = go->AddComponent<Ticker>();
    t->StartCoroutine(t->Count());
    t->set_enabled(false);
    w.StepFrames(2);
    EXPECT_EQ(t->ticks, 3);  // disabling does not stop routines
    go->SetActive(false);
    w.StepFrames(2);
    EXPECT_EQ(t->ticks, 3);
    // Reactivating must not resume the routine, so the count stays at 3 through two more frames.
    go->SetActive(true);
    w.StepFrames(2);
    EXPECT_EQ(t->ticks, 3);  // a stopped routine stays stopped

    auto* go2 = w.CreateObject("u");
    auto* u = go2->AddComponent<Ticker>();
    u->StartCoroutine(u->Count());
    w.Destroy(go2);
    w.StepFrames(2);
    // Covers both objects: the routine stopped by deactivation and the one whose owner was
    // destroyed are both gone.
    EXPECT_EQ(w.routineCount(), 0u);
}

TEST(Routines, ScaledAndRealtimeWaits) {
    World w;
    auto* t = w.CreateObject("t")->AddComponent<Ticker>();
    w.set_timeScale(0.5f);
    t->StartCoroutine(t->Timed());
    w.StepSeconds(0.9f);
    EXPECT_EQ(t->stamps.size(), 1u);  // 0.9 s real is 0.45 s scaled
    // 1.1 s real is 0.55 s scaled, so the 0.5 s wait is over. The realtime wait began at about 1.0
    // s and has run for only 0.1 s of its 0.25 s.
    w.StepSeconds(0.2f);
    ASSERT_EQ(t->stamps.size(), 2u);
    // At 1.4 s real the second wait has had about 0.4 s, which is enough. Were it scaled, it would
    // have had only 0.2 s and the third stamp would be absent.
    w.StepSeconds(0.3f);
    ASSERT_EQ(t->stamps.size(), 3u);
}

TEST(Routines, WaitUntilWhileAndNested) {
    World w;
    auto* go = w.CreateObject("t");
    auto* t = go->AddComponent<Ticker>();
    bool flag = false;
    int stage = 0;
    // Static functions with pointer parameters: the pointers are copied into the coroutine's own
    // frame, so they stay valid while it is suspended.
    struct Local {
        // Shares stage with Outer, which writes 3 over the 2 once this routine has finished.
        static Coroutine Inner(int* stage) {
            co_await NextFrame{};
            *stage = 2;
        }
        static Coroutine Outer(bool* flag, int* stage) {
            co_await WaitUntil{[flag] { return *flag; }};
            *stage = 1;
            co_await Inner(stage);
            *stage = 3;
            co_await WaitWhile{[flag] { return *flag; }};
            *stage = 4;
        }
    };
    t->StartCoroutine(Local::Outer(&flag, &stage));
    w.StepFrames(3);
    EXPECT_EQ(stage, 0);
    flag = true;
    // One frame sees the flag, writes stage 1 and enters Inner, which stops at its own wait before
    // it can write 2.
    w.Step();
    EXPECT_EQ(stage, 1);
    // Within these frames Inner resumes and ends, and Outer goes on to stage 3. It then holds in
    // WaitWhile because flag is still true.
    w.StepFrames(2);
    EXPECT_EQ(stage, 3);
    flag = false;
    w.Step();
    EXPECT_EQ(stage, 4);
}

TEST(Instantiate, DeepCopyRepointsInternalReferences) {
    World w;
    auto* prefab = w.CreateAsset("Car");
    auto* wheel = w.CreateObject("Wheel", prefab->transform());
    auto* probe = wheel->AddComponent<Probe>();
    auto* outside = w.CreateObject("Outside")->AddComponent<Probe>();
    auto* h = prefab->AddComponent<Holder>();
    h->target = probe;
    h->object = wheel;
    // One element points inside the copied hierarchy and one outside it, so a single copy shows
    // both outcomes: the first is re-pointed, the second kept.
    h->list = {Ref<Transform>(wheel->transform()), Ref<Transform>(outside->transform())};
    EXPECT_EQ(w.FindObjectOfType<Holder>(), nullptr);  // assets are never found

    auto* copy = w.Instantiate(prefab, Vector3{1, 2, 3}, Quaternion::identity());
    auto* ch = copy->GetComponent<Holder>();
    ASSERT_NE(ch, nullptr);
    Transform* copyWheel = copy->transform()->Find("Wheel");
    ASSERT_NE(copyWheel, nullptr);
    EXPECT_EQ(ch->target.get(), copyWheel->gameObject()->GetComponent<Probe>());
    // Rules out a copy that still points at the prefab's own wheel.
    EXPECT_NE(ch->target.get(), probe);
    EXPECT_EQ(ch->object.get(), copyWheel->gameObject());
    EXPECT_EQ(ch->list[0].get(), copyWheel);
    EXPECT_EQ(ch->list[1].get(), outside->transform());  // outside references stay
    EXPECT_EQ(copy->transform()->position(), (Vector3{1, 2, 3}));
    EXPECT_EQ(copy->name(), "Car(Clone)");
    EXPECT_TRUE(ch->awoken());
    // Only the copy's Holder counts. The prefab has one too, but it is an asset.
    EXPECT_EQ(w.FindObjectsOfType<Holder>().size(), 1u);
}

TEST(Scenes, LoadAtFrameEndKeepsPersistentObjects) {
    int builds = 0;
    WorldOptions o;
    o.buildList = {{"A",
                    [&](World& w) {
                        // Counts the scene builds that really ran: A, then B, then A again give
                        // the 3 checked at the end.
                        ++builds;
                        w.CreateObject("inA");
                    }},
                   {"B", [&](World& w) {
                        ++builds;
                        w.CreateObject("inB");
                    }}};
    World w(o);
    w.LoadSceneNow(0);
    auto* keeper = w.CreateObject("keeper");
    w.DontDestroyOnLoad(keeper);
    EXPECT_TRUE(w.LoadScene("B"));
    EXPECT_NE(w.Find("inA"), nullptr);  // not yet: loads apply at the end of the frame
    w.Step();
    EXPECT_EQ(w.Find("inA"), nullptr);
    EXPECT_NE(w.Find("inB"), nullptr);
    EXPECT_NE(w.Find("keeper"), nullptr);
    EXPECT_EQ(w.activeScene().name, "B");
    EXPECT_EQ(w.activeScene().buildIndex, 1);
    // A name not in the list and an index beyond its two entries are both refused with false. The
    // build count at the end shows that neither ran a builder.
    EXPECT_FALSE(w.LoadScene("Nope"));
    EXPECT_FALSE(w.LoadScene(7));
    auto op = w.LoadSceneAsync(0);
    // An asynchronous load needs one frame more than LoadScene: it is still pending after this
    // step and done after the next.
    w.Step();
    EXPECT_FALSE(op->isDone);
    w.Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(w.activeScene().name, "A");
    EXPECT_EQ(builds, 3);
}

TEST(Transforms, HierarchyPosesAndPaths) {
    World w;
    auto* root = w.CreateObject("root");
    auto* child = w.CreateObject("child", root->transform());
    auto* leaf = w.CreateObject("leaf", child->transform());
    root->transform()->set_position({10, 0, 0});
    root->transform()->set_rotation(Quaternion::Euler(0, 90, 0));
    // A turn of 90 degrees about y takes local +z to world +x, so one unit ahead of a root at x =
    // 10 is x = 11.
    child->transform()->set_localPosition({0, 0, 1});
    EXPECT_EQ(child->transform()->position(), (Vector3{11, 0, 0}));
    EXPECT_EQ(root->transform()->Find("child/leaf"), leaf->transform());
    // A path given to the World starts at the root's name, while Transform::Find above takes one
    // relative to the transform itself.
    EXPECT_EQ(w.Find("root/child/leaf"), leaf);
    EXPECT_EQ(leaf->path(), "root/child/leaf");
    // The point is the child's own world position, so in the child's space it has to come out as
    // zero.
    Vector3 p = child->transform()->InverseTransformPoint({11, 0, 0});
    EXPECT_NEAR(p.magnitude(), 0.0f, 1e-5f);
    // With true the world pose is kept. The leaf sat at the child's origin, so it stays at (11, 0,
    // 0) with no parent.
    leaf->transform()->SetParent(nullptr, true);
    EXPECT_EQ(leaf->transform()->position(), (Vector3{11, 0, 0}));
    root->transform()->set_localScale({2, 2, 2});
    EXPECT_EQ(child->transform()->lossyScale(), (Vector3{2, 2, 2}));
    EXPECT_EQ(child->transform()->GetSiblingIndex(), 0);
}

// A flow that waits on something another thread would set, through the scheduler.
Task<bool> WaitFlag(Scheduler& s, std::atomic<bool>* flag) {
    // Tests the flag every 0.1 s for at most 2.0 s, and gives true once it is set or false when
    // time runs out. The flag is held by pointer and has to outlive the flow.
    auto poll = s.PollUntil([flag] { return flag->load(); }, 0.1, 2.0);
    bool ok = co_await poll;
    co_return ok;
}

TEST(Scheduler, SimulatedPollFollowsTheWorldClock) {
    World w;
    std::atomic<bool> flag{false};
    auto t = WaitFlag(w.scheduler(), &flag);
    w.StepSeconds(0.5f);
    EXPECT_FALSE(t.IsCompleted());
    flag = true;
    // Longer than the 0.1 s interval, so at least one poll falls after the flag was set.
    w.StepSeconds(0.15f);
    ASSERT_TRUE(t.IsCompleted());
    EXPECT_TRUE(t.Result());
}

TEST(Scheduler, SimulatedPollTimesOut) {
    World w;
    std::atomic<bool> never{false};
    auto t = WaitFlag(w.scheduler(), &never);
    w.StepSeconds(2.2f);
    ASSERT_TRUE(t.IsCompleted());
    EXPECT_FALSE(t.Result());
}

TEST(Scheduler, ThreadsModeResumesOnTheMainThread) {
    WorldOptions o;
    o.scheduler = SchedulerMode::Threads;
    World w(o);
    std::atomic<bool> flag{false};
    auto mainId = std::this_thread::get_id();
    std::thread::id resumedOn;
    // The captures live in the lambda object, not in the coroutine, so flow has to stay alive
    // until the task has finished.
    auto flow = [&]() -> Task<bool> {
        auto poll = w.scheduler().PollUntil([&] { return flag.load(); }, 0.01, 5.0);
        bool ok = co_await poll;
        resumedOn = std::this_thread::get_id();
        co_return ok;
    };
    auto t = flow();
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        flag = true;
    });
    // Keeps stepping because the flow resumes on the main thread, which is this one. The cap of
    // 2000 rounds ends the loop even if the task never completes.
    for (int i = 0; i < 2000 && !t.IsCompleted(); ++i) {
        w.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Joined before the ASSERT: a failing ASSERT returns from the test, and destroying a thread
    // that is still joinable terminates the program.
    setter.join();
    ASSERT_TRUE(t.IsCompleted());
    EXPECT_TRUE(t.Result());
    EXPECT_EQ(resumedOn, mainId);
}

TEST(Tasks, ExceptionsTravelToTheAwaiter) {
    World w;
    auto failing = [&]() -> Task<int> {
        // The delay suspends the flow first, so the exception is thrown in a later step, when
        // outer is already waiting for it.
        auto delay = w.scheduler().Delay(0.2);
        co_await delay;
        throw std::runtime_error("boom");
    };
    auto outer = [&]() -> Task<std::string> {
        try {
            auto inner = failing();
            co_await inner;
        } catch (const std::exception& e) {
            co_return std::string("caught ") + e.what();
        }
        // Reached only if no exception arrived, so a lost one shows up as "none".
        co_return std::string("none");
    };
    auto t = outer();
    w.StepSeconds(0.5f);
    ASSERT_TRUE(t.IsCompleted());
    EXPECT_EQ(t.Result(), "caught boom");
}

TEST(Tasks, PendingFlowsAreReleasedWhenTheWorldEnds) {
    // Leak checking (AddressSanitizer) fails this test if suspended flows are not freed.
    auto w = std::make_unique<World>();
    std::atomic<bool> never{false};
    auto t = WaitFlag(w->scheduler(), &never);
    w->StepFrames(2);
    // Ends the World while the flow is suspended in its poll and t still refers to it. The task
    // must stay readable and must not count as completed.
    w.reset();
    EXPECT_FALSE(t.IsCompleted());
}

}  // namespace
}  // namespace engine
