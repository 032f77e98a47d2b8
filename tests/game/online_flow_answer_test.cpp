// The menus' view of a yes-or-no service flow: the flow's own answer once it has one, and a
// logged no for a flow that throws, so that a launch or leave button can be tried again.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/task.h"
#include "engine/core/world.h"
#include "game/online/flow_answer.h"

namespace game {
namespace {

// Answers `answer` once `go` is set, or throws then when `fail` is set.
engine::Task<bool> Flow(engine::World& w, const bool& go, bool answer, bool fail) {
    auto poll = w.scheduler().PollUntil([&go] { return go; }, 0.0, 60.0);
    co_await poll;
    if (fail) throw std::runtime_error("the room could not be opened");
    co_return answer;
}

TEST(FlowAnswerTest, GivesTheFlowsAnswerOnceItHasOneAndANoForAFlowThatThrows) {
    struct Case {
        bool answer;
        bool fail;
        bool expected;
    };
    for (const Case c :
         {Case{true, false, true}, Case{false, false, false}, Case{true, true, false}}) {
        engine::World w;
        engine::LogCapture cap(w.log());
        bool go = false;
        engine::Task<bool> t = online::AnswerOrNo(w, Flow(w, go, c.answer, c.fail));
        w.StepFrames(3);
        EXPECT_FALSE(t.IsCompleted()) << "no answer before the flow has one";
        go = true;
        EXPECT_TRUE(w.StepUntil([&t] { return t.IsCompleted(); }, 2.0f));
        ASSERT_TRUE(t.IsCompleted());
        EXPECT_FALSE(t.IsFaulted());
        EXPECT_EQ(t.Result(), c.expected);
        EXPECT_EQ(cap.Count("the room could not be opened"), c.fail ? 1 : 0);
    }
}

TEST(FlowAnswerTest, AFlowAnsweredAtOnceIsPassedOn) {
    engine::World w;
    engine::Task<bool> t = online::AnswerOrNo(w, engine::Task<bool>::FromResult(true));
    ASSERT_TRUE(t.IsCompleted());
    EXPECT_TRUE(t.Result());
}

}  // namespace
}  // namespace game
