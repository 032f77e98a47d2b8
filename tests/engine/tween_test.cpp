/*
 * Checks the tweening service against a simulated world whose frames are stepped by hand, so
 * elapsed time is known and no real clock is involved. Tests start tweens through getter and
 * setter closures over local floats, step the world, then read the float, the number of writes and
 * the state of the returned handle. A new tween writes nothing until the next frame, so a step has
 * to come between starting one and checking its motion. Frame times of 0.1 s do not add up exactly
 * in floating point, so end checks step a little past the duration.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/world.h"
#include "engine/tween/tween.h"

namespace engine {
namespace {

WorldOptions FrameOptions(float frameTime) {
    WorldOptions o;
    o.frameTime = frameTime;
    return o;
}

TEST(Ease, CurvesStartAtZeroEndAtOneAndOutQuartFollowsItsFormula) {
    // Walks the enum by number, so it relies on the curves being contiguous from Linear to
    // InOutQuart; one added after InOutQuart is not covered until the bound moves.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutQuart); ++e) {
        EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 0.0f), 0.0f, 1e-6f) << e;
        EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 1.0f), 1.0f, 1e-6f) << e;
    }
    for (float t : {0.1f, 0.25f, 0.5f, 0.8f}) {
        float u = 1.0f - t;
        EXPECT_FLOAT_EQ(EaseValue(Ease::OutQuart, t), 1.0f - u * u * u * u) << t;
    }
    // Input outside 0 to 1 is clamped before the curve: the bare formula would give 1 - 1 = 0 at t
    // = 2 and 1 - 16 = -15 at t = -1.
    EXPECT_FLOAT_EQ(EaseValue(Ease::OutQuart, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(EaseValue(Ease::OutQuart, -1.0f), 0.0f);
}

// The orbit rig's values driven the way the tuning camera drives them.
struct Rig {
    float x = 0;
    int writes = 0;
    // Both closures capture this, so the rig has to stay alive and in place for as long as the
    // tween may run.
    TweenHandle To(Tweens& tw, float target) {
        auto t = tw.To([this] { return x; },
                       [this](float v) {
                           x = v;
                           ++writes;
                       },
                       target, 2.0f);
        t->SetEase(Ease::OutQuart);
        return t;
    }
};

TEST(Tween, FollowsTheEasingAndEndsExactlyOnTheTarget) {
    World w(FrameOptions(0.1f));
    auto& tw = Tweens::Of(w);
    Rig rig;
    rig.x = -125.0f;
    auto t = rig.To(tw, 33.3f);
    EXPECT_EQ(rig.writes, 0);  // the first write comes with the next frame
    w.StepFrames(10);          // 1 s of 2
    float u = 0.5f;
    // Halfway, OutQuart gives 1 - 0.0625 = 0.9375, so x is about -125 + 158.3 * 0.9375 = 23.4.
    EXPECT_NEAR(rig.x, -125.0f + (33.3f - -125.0f) * (1.0f - u * u * u * u), 1e-3f);
    w.StepFrames(11);
    EXPECT_EQ(rig.x, 33.3f);  // exactly, not by arithmetic
    EXPECT_TRUE(t->isComplete());
    int writes = rig.writes;
    w.StepFrames(5);
    EXPECT_EQ(rig.writes, writes);
    EXPECT_EQ(tw.activeCount(), 0);
}

TEST(Tween, TweensOnOnePropertyRunTogetherInStartOrder) {
    World w(FrameOptions(0.1f));
    auto& tw = Tweens::Of(w);
    Rig rig;
    std::vector<int> order;
    auto first =
        tw.To([&] { return rig.x; }, [&](float v) { order.push_back(1), rig.x = v; }, 10.0f, 2.0f);
    w.StepFrames(5);  // half a second later, a second angle is chosen
    float startOfSecond = rig.x;
    auto second =
        tw.To([&] { return rig.x; }, [&](float v) { order.push_back(2), rig.x = v; }, -10.0f, 2.0f);
    // The start value is read when the tween is created, so it is where the first tween had
    // brought x by then.
    EXPECT_EQ(second->startValue(), startOfSecond);
    order.clear();
    w.Step();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));  // both write; the later one's value stays
    // The first tween is now 0.5 + 0.1 + 1.5 = 2.1 s old and past its 2 s, the second only 1.6 s.
    w.StepSeconds(1.5f);                         // the first has ended, on its own target...
    EXPECT_TRUE(first->isComplete());
    EXPECT_TRUE(second->isActive());
    EXPECT_LT(rig.x, 10.0f);  // ...but the second wrote after it in that frame
    w.StepSeconds(1.0f);
    EXPECT_EQ(rig.x, -10.0f);
}

TEST(Tween, TwoCallsInOneFrameEndOnTheLaterTargets) {
    World w(FrameOptions(1.0f / 60.0f));
    auto& tw = Tweens::Of(w);
    Rig x, radius;
    x.To(tw, 90.0f);
    radius.To(tw, 4.0f);
    x.To(tw, -45.0f);
    radius.To(tw, 2.5f);
    // Both tweens of each rig end in the same frame, so the result rests on start order: the later
    // one writes last.
    w.StepSeconds(2.5f);
    EXPECT_EQ(x.x, -45.0f);
    EXPECT_EQ(radius.x, 2.5f);
}

TEST(Tween, LinkedTweenEndsWithItsObjectWithoutAnotherWrite) {
    World w;
    auto* go = w.CreateObject("Rig");
    Rig rig;
    auto t = rig.To(Tweens::Of(w), 100.0f);
    t->SetLink(go);
    w.StepFrames(3);
    // Counted before the destroy, so a write in the very frame that removes the object would fail
    // the test too.
    int writes = rig.writes;
    w.Destroy(go);
    w.StepFrames(3);
    EXPECT_EQ(rig.writes, writes);
    EXPECT_FALSE(t->isActive());
    EXPECT_FALSE(t->isComplete());
}

TEST(Tween, UnlinkedTweensEndWithTheirScene) {
    WorldOptions o;
    o.buildList = {{"Tuning", [](World&) {}}, {"Garage", [](World&) {}}};
    World w(o);
    w.LoadSceneNow(0);
    auto* keeper = w.CreateObject("Keeper");
    w.DontDestroyOnLoad(keeper);
    Rig scene, kept;
    auto sceneTween = scene.To(Tweens::Of(w), 50.0f);
    auto keptTween = kept.To(Tweens::Of(w), 50.0f);
    keptTween->SetLink(keeper);
    w.Step();
    w.LoadScene(1);
    w.Step();  // the load applies at the end of this frame
    // Read after the frame that applies the load, since the old scene's tween may still write
    // during it.
    int writes = scene.writes;
    w.StepSeconds(3.0f);
    EXPECT_EQ(scene.writes, writes);
    EXPECT_FALSE(sceneTween->isActive());
    EXPECT_EQ(kept.x, 50.0f);
}

TEST(Tween, ScaledTimeStopsAtTimeScaleZeroUnscaledRunsOn) {
    World w(FrameOptions(0.1f));
    auto& tw = Tweens::Of(w);
    Rig scaled, unscaled;
    scaled.To(tw, 1.0f);
    // SetUpdate(true) puts this tween on unscaled time; the other keeps the default, which follows
    // timeScale.
    unscaled.To(tw, 1.0f)->SetUpdate(true);
    w.set_timeScale(0.0f);
    w.StepSeconds(3.0f);
    EXPECT_EQ(unscaled.x, 1.0f);
    EXPECT_EQ(scaled.x, 0.0f);
    w.set_timeScale(1.0f);
    w.StepSeconds(3.0f);
    EXPECT_EQ(scaled.x, 1.0f);
}

TEST(Tween, ZeroDurationKillNaNAndChaining) {
    World w;
    LogCapture cap(w.log());
    auto& tw = Tweens::Of(w);
    float v = 5.0f;
    auto setter = [&](float x) { v = x; };
    tw.To([&] { return v; }, setter, 8.0f, 0.0f);
    w.Step();
    EXPECT_EQ(v, 8.0f);

    // A NaN target still returns a handle that can be queried, but it is inactive and never
    // reaches the setter.
    auto refused = tw.To([&] { return v; }, setter, NAN, 1.0f);
    EXPECT_FALSE(refused->isActive());
    EXPECT_TRUE(cap.Contains("not a number"));
    w.StepFrames(3);
    EXPECT_EQ(v, 8.0f);

    auto killed = tw.To([&] { return v; }, setter, 0.0f, 1.0f);
    w.Step();
    killed->Kill();
    float held = v;
    w.StepFrames(3);
    EXPECT_EQ(v, held);

    // A tween started when another completes runs from the next frame.
    bool chained = false;
    tw.To([&] { return v; }, setter, 1.0f, 0.1f)->OnComplete([&] {
        chained = true;
        tw.To([&] { return v; }, setter, 2.0f, 0.1f)->SetEase(Ease::Linear);
    });
    w.StepSeconds(0.15f);
    EXPECT_TRUE(chained);
    w.StepSeconds(0.2f);
    EXPECT_EQ(v, 2.0f);

    // Kill(true) jumps to the target at once, with no step, and counts as completion; the plain
    // Kill above leaves the value where it was.
    auto completed = tw.To([&] { return v; }, setter, 9.0f, 10.0f);
    completed->Kill(true);
    EXPECT_EQ(v, 9.0f);
    EXPECT_TRUE(completed->isComplete());
}

TEST(Tween, StaticFormUsesTheCurrentWorld) {
    World w;
    float v = 0.0f;
    {
        // The scope matters only while the tween is started; it then belongs to w and runs on
        // after the scope has closed.
        World::Scope scope(w);
        TweenTo([&] { return v; }, [&](float x) { v = x; }, 3.0f, 0.05f);
    }
    w.StepSeconds(0.1f);
    EXPECT_EQ(v, 3.0f);
}

}  // namespace
}  // namespace engine
