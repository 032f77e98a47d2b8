// Birds and the cat: their timings come from the World's random source, so a seeded World
// replays them; the flight interval and the cat's rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/spline_animate.h"
#include "engine/core/world.h"
#include "engine/render/particle_system.h"
#include "game/scenery/ambient.h"

namespace game {
namespace {

using engine::GameObject;

// The times (to the frame) at which the birds fly in the first `seconds`.
std::vector<long long> FlightFrames(unsigned seed, float minTime, float maxTime, float seconds) {
    // Runs its own World from the given seed, so the results of several calls can be compared.
    engine::WorldOptions o;
    o.seed = seed;
    engine::World w(o);
    engine::World::Scope scope(w);
    GameObject* go = w.CreateObject("Birds");
    go->SetActive(false);  // configured before it wakes, as a scene does
    auto* flight = go->AddComponent<engine::ParticleSystem>();
    // With playOnAwake and loop off, the play count rises when Birds starts a flight and not by
    // itself.
    flight->playOnAwake = false;
    flight->loop = false;
    flight->duration = 100.0f;  // still playing at the next flight: it must restart anyway
    auto* birds = go->AddComponent<Birds>();
    birds->system = flight;
    birds->minTime = minTime;
    birds->maxTime = maxTime;
    go->SetActive(true);
    std::vector<long long> frames;
    int plays = 0;
    while (w.time() < seconds) {
        w.Step();
        // The count is compared rather than a playing state, since the 100 s effect is still
        // running when the next flight comes after 30 to 60 s.
        if (flight->playCount() != plays) {
            plays = flight->playCount();
            frames.push_back(w.frameCount());
            EXPECT_LT(flight->time(), 0.001f) << "each flight starts from the beginning";
        }
    }
    return frames;
}

TEST(BirdsTest, SeededWorldReplaysTheFlights) {
    auto a = FlightFrames(7, 30, 60, 400);
    auto b = FlightFrames(7, 30, 60, 400);
    auto c = FlightFrames(8, 30, 60, 400);
    // Even at the longest gap, 60 s plus a frame, six flights take about 360 s and fit into the
    // 400 s.
    ASSERT_GE(a.size(), 6u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    for (size_t i = 1; i < a.size(); ++i) {
        float gap = static_cast<float>(a[i] - a[i - 1]) / 60.0f;
        EXPECT_GE(gap, 30.0f - 1e-3f);
        // The upper bound allows one extra frame, because a flight comes at the first frame at or
        // after its time; the 1e-3 absorbs float rounding.
        EXPECT_LE(gap, 60.0f + 1.0f / 60.0f + 1e-3f);
    }
}

TEST(BirdsTest, FixedIntervalPlaysInTheFirstFrameAtOrAfterIt) {
    auto frames = FlightFrames(1, 30, 30, 95);
    // 95 s holds the flights at about 30, 60 and 90 s; a fourth would come at about 120 s.
    ASSERT_EQ(frames.size(), 3u);
    // 30 s is 1800 frames of 1/60 s; the overshoot of each frame is not carried over, so each
    // flight comes at the first frame at or after 30 s since the last.
    for (size_t i = 0; i < frames.size(); ++i) {
        long long since = frames[i] - (i ? frames[i - 1] : 0);
        EXPECT_GE(since, 1800) << i;
        // 1801 is allowed because summed float frame times can fall just short of 30 s at frame
        // 1800.
        EXPECT_LE(since, 1801) << i;
    }
}

struct CatRun {
    // Stops are logged as well, and the time is the frame number, so equal logs mean the same
    // decisions in the same frames.
    std::vector<std::string> log;  // "pose N", "sleep", "walk" at each decision, with the time
};

class CatTest : public ::testing::Test {
protected:
    static CatRun Run(unsigned seed, float seconds) {
        engine::WorldOptions o;
        o.seed = seed;
        engine::World w(o);
        engine::World::Scope scope(w);
        GameObject* target = w.CreateObject("Target");
        auto* path = target->AddComponent<engine::SplineAnimate>();
        path->points = {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 0}};
        path->duration = 4.0f;
        path->loop = false;
        GameObject* go = w.CreateObject("Cat");
        auto* animator = go->AddComponent<engine::Animator>();
        animator->AddParameter("Walk", engine::AnimatorParameterType::Bool);
        animator->AddParameter("Sleeping", engine::AnimatorParameterType::Bool);
        animator->AddParameter("SomeState", engine::AnimatorParameterType::Trigger);
        for (int i = 1; i <= 10; ++i)
            animator->AddParameter("State" + std::to_string(i),
                                   engine::AnimatorParameterType::Trigger);
        auto* cat = go->AddComponent<CatLogic>();
        cat->_animator = animator;
        cat->_pathAnimation = path;
        cat->_target = target->transform();
        auto* end = target->AddComponent<CatPathEnd>();
        end->cat = cat;
        end->path = path;

        CatRun run;
        int poses = 0;
        bool walking = false;
        while (w.time() < seconds) {
            w.Step();
            // A rise in this count marks a new pose decision, which the trigger's state alone
            // could not show if it were still set from an earlier one.
            int p = animator->TriggerSetCount("SomeState");
            std::string at = " at " + std::to_string(w.frameCount());
            if (p != poses) {
                poses = p;
                for (int i = 1; i <= 10; ++i)
                    if (animator->IsTriggerSet("State" + std::to_string(i)))
                        run.log.push_back("pose " + std::to_string(i) + at);
                EXPECT_FALSE(animator->IsTriggerSet("State1")) << "pose 1 is never chosen";
                // The flag still holds the last frame's value, as it is updated further down, so a
                // pose in the very frame that ends a walk would fail here as well.
                EXPECT_FALSE(walking) << "no pose while walking";
                if (cat->sleeping()) run.log.push_back("sleep" + at);
                EXPECT_GE(cat->currentDelay(), 8.0f);
                EXPECT_LE(cat->currentDelay(), 30.0f);
                if (cat->sleeping()) {
                    EXPECT_GE(cat->currentSleepTime(), 15.0f);
                    EXPECT_LE(cat->currentSleepTime(), 30.0f);
                }
            }
            if (cat->walking() != walking) {
                walking = cat->walking();
                run.log.push_back(std::string(walking ? "walk" : "stop") + at);
                EXPECT_EQ(animator->GetBool("Walk"), walking);
                if (walking) {
                    EXPECT_FALSE(animator->GetBool("Sleeping"));
                }
            }
        }
        return run;
    }
};

TEST_F(CatTest, SeededWorldReplaysTheCatAndItDecidesOnTheFirstFrame) {
    CatRun a = Run(3, 600);
    CatRun b = Run(3, 600);
    CatRun c = Run(4, 600);
    ASSERT_FALSE(a.log.empty());
    EXPECT_EQ(a.log, b.log);
    EXPECT_NE(a.log, c.log);
    const std::string& first = a.log.front();
    // Five characters are enough: " at 1" begins with a space, so a line ending in "at 11" cannot
    // pass for it.
    EXPECT_EQ(first.substr(first.size() - 5), " at 1") << "the first frame decides: " << first;
    bool walked = false, slept = false;
    // The logs of both seeds are searched together, as one run need not contain both a walk and a
    // sleep. Calling rfind with position 0 is a starts-with test.
    for (auto* r : {&a, &c})
        for (const auto& line : r->log) {
            walked |= line.rfind("walk", 0) == 0;
            slept |= line.rfind("sleep", 0) == 0;
        }
    EXPECT_TRUE(walked);
    EXPECT_TRUE(slept);
}

TEST(CatWalkTest, WalkingMovesThePathAndTheCatFollowsIt) {
    engine::WorldOptions o;
    o.seed = 1;
    engine::World w(o);
    engine::World::Scope scope(w);
    GameObject* target = w.CreateObject("Target");
    auto* path = target->AddComponent<engine::SplineAnimate>();
    path->points = {{0, 0, 0}, {10, 0, 0}};
    path->duration = 10.0f;
    path->loop = false;
    GameObject* go = w.CreateObject("Cat");
    auto* cat = go->AddComponent<CatLogic>();  // no animator: the cat still walks
    cat->_pathAnimation = path;
    cat->_target = target->transform();
    // Equal ends make the delay exactly 1000 s, far beyond the 12 s or so that this test runs, so
    // no later decision disturbs the walk started by hand.
    cat->_randomStateDelay = {1000.0f, 1000.0f};  // one decision, then none for the test
    w.Step();
    // This rests on seed 1: a change in how the random numbers are drawn could turn the first
    // decision into a walk, and the test would then need another seed.
    ASSERT_FALSE(cat->walking()) << "this seed's first decision is a pose";
    ASSERT_EQ(cat->currentDelay(), 1000.0f);
    cat->Walk();
    w.StepSeconds(10.0f);
    // 10 s of walking at 0.3 path seconds per second: 3 m along the path.
    EXPECT_NEAR(path->elapsedTime(), 3.0f, 0.05f);
    // The path covers 10 m in 10 s, or 1 m per path second, so 3 path seconds put the target at x
    // = 3. The cat gets a wider tolerance below because it follows the target.
    EXPECT_NEAR(target->transform()->position().x, 3.0f, 0.05f);
    EXPECT_NEAR(go->transform()->position().x, 3.0f, 0.1f) << "the cat follows its target";
    cat->StopWalk();
    float stoppedAt = path->elapsedTime();
    w.StepSeconds(2.0f);
    EXPECT_FLOAT_EQ(path->elapsedTime(), stoppedAt);
}

}  // namespace
}  // namespace game
