/*
 * Checks Animator parameters and movement along a SplineAnimate path. Parameters are declared with
 * a type first, then set and read by name or by the hash of the name, and a wrong name or type
 * leaves a warning in the World's log. The spline places its object from its elapsed time, which a
 * test either sets directly or lets the World's frames advance after Play().
 */
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/spline_animate.h"
#include "engine/core/world.h"

namespace engine {
namespace {

TEST(Animator, ParametersByNameAndByHashAreTheSame) {
    World w;
    auto* anim = w.CreateObject("Cat")->AddComponent<Animator>();
    anim->AddParameter("Walk", AnimatorParameterType::Bool);
    anim->AddParameter("Blend", AnimatorParameterType::Float);
    anim->AddParameter("Pose", AnimatorParameterType::Int);
    int walk = Animator::StringToHash("Walk");
    EXPECT_EQ(walk, Animator::StringToHash("Walk"));
    EXPECT_NE(walk, Animator::StringToHash("walk"));

    anim->SetBool(walk, true);
    EXPECT_TRUE(anim->GetBool("Walk"));
    anim->SetBool("Walk", false);
    EXPECT_FALSE(anim->GetBool(walk));
    anim->SetFloat("Blend", 0.25f);
    EXPECT_FLOAT_EQ(anim->GetFloat(Animator::StringToHash("Blend")), 0.25f);
    // This is 2^24 + 1, the first whole number a float cannot hold; kept as a float it would come
    // back as 16777216.
    anim->SetInteger("Pose", 16777217);  // exact beyond float precision
    EXPECT_EQ(anim->GetInteger("Pose"), 16777217);
}

TEST(Animator, UnknownOrMistypedParametersWarnAndChangeNothing) {
    World w;
    LogCapture cap(w.log());
    auto* anim = w.CreateObject("Menu")->AddComponent<Animator>();
    anim->AddParameter("show", AnimatorParameterType::Bool);
    anim->SetBool("hide", true);
    EXPECT_FALSE(anim->GetBool("hide"));
    anim->SetFloat("show", 1.0f);
    EXPECT_FALSE(anim->GetBool("show"));
    // Reading an unknown parameter warns as setting one does: SetBool and GetBool on "hide" make
    // the two.
    EXPECT_EQ(cap.Count("does not exist"), 2);
    EXPECT_EQ(cap.Count("another type"), 1);
    EXPECT_FALSE(anim->HasParameter("hide"));
    EXPECT_TRUE(anim->HasParameter("show"));
}

TEST(Animator, TriggersStaySetUntilReset) {
    World w;
    auto* anim = w.CreateObject("Cat")->AddComponent<Animator>();
    for (int i = 1; i <= 10; ++i)
        anim->AddParameter("State" + std::to_string(i), AnimatorParameterType::Trigger);
    anim->AddParameter("SomeState", AnimatorParameterType::Trigger);
    anim->SetTrigger("State3");
    anim->SetTrigger("SomeState");
    // Frames alone do not use a trigger up; it stays set until ResetTrigger.
    w.StepFrames(5);
    EXPECT_TRUE(anim->IsTriggerSet("State3"));
    for (int i = 1; i <= 10; ++i)
        anim->ResetTrigger("State" + std::to_string(i));
    EXPECT_FALSE(anim->IsTriggerSet("State3"));
    EXPECT_TRUE(anim->IsTriggerSet("SomeState"));
    anim->SetTrigger("State3");
    // The count covers both SetTrigger calls; the reset between them clears the trigger but not
    // its count.
    EXPECT_EQ(anim->TriggerSetCount("State3"), 2);
    EXPECT_EQ(anim->TriggerSetCount("State4"), 0);
}

TEST(SplineAnimate, ElapsedTimeWalksThePathAtConstantSpeed) {
    World w;
    auto* go = w.CreateObject("CatTarget");
    auto* spline = go->AddComponent<SplineAnimate>();
    spline->points = {{0, 0, 0}, {3, 0, 0}, {3, 0, 1}};  // 4 units long
    spline->duration = 8.0f;
    struct Case {
        float t;
        Vector3 at;
    };
    // Four units in 8 seconds is 0.5 units a second. At 6 s the object has gone 3 units and is at
    // the corner, at 7 s it is half a unit up the second leg, and 10 s wraps round to 2 s, which
    // is 1 unit along.
    const Case cases[] = {
        {0, {0, 0, 0}}, {2, {1, 0, 0}}, {6, {3, 0, 0}}, {7, {3, 0, 0.5f}}, {10, {1, 0, 0}}};
    for (const auto& c : cases) {
        spline->set_elapsedTime(c.t);
        EXPECT_EQ(go->transform()->position(), c.at) << c.t;
    }
    spline->loop = false;
    // Without looping, a time past the duration holds the object at the last point.
    spline->set_elapsedTime(100.0f);
    EXPECT_EQ(go->transform()->position(), Vector3(3, 0, 1));
    spline->set_elapsedTime(NAN);
    // The NaN was refused and the earlier time stands. It reads 100 rather than 8, so the end
    // limits the position and not the stored time.
    EXPECT_EQ(spline->elapsedTime(), 100.0f);
}

TEST(SplineAnimate, PlayingAdvancesWithFrameTime) {
    World w;
    auto* go = w.CreateObject("Walker");
    auto* spline = go->AddComponent<SplineAnimate>();
    spline->points = {{0, 0, 0}, {0, 0, 10}};
    spline->duration = 10.0f;
    spline->Play();
    w.StepSeconds(1.0f);
    // Ten units in 10 seconds is 1 unit a second; the tolerance covers whole frames not adding up
    // to exactly one second.
    EXPECT_NEAR(go->transform()->position().z, 1.0f, 0.05f);
    spline->Pause();
    w.StepSeconds(1.0f);
    // The second that passed while paused moved nothing.
    EXPECT_NEAR(go->transform()->position().z, 1.0f, 0.05f);
}

}  // namespace
}  // namespace engine
