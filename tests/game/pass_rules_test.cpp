// The arithmetic of a pass run: the clock's text, the finish reward in single precision (and
// the finish that would divide by zero), the stored points and the progress text.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "game/parking/parking_keys.h"
#include "game/pass/pass_rules.h"

namespace game::testing {
namespace {

struct ClockCase {
    float seconds;
    const char* text;
};

class PassClock : public ::testing::TestWithParam<ClockCase> {};

TEST_P(PassClock, MinutesSeparatorAndWholeSeconds) {
    EXPECT_EQ(pass::ClockText(GetParam().seconds), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Times, PassClock,
                         ::testing::Values(ClockCase{9.5f, "0 : 09"}, ClockCase{65.0f, "1 : 05"},
                                           ClockCase{600.0f, "10 : 00"}, ClockCase{75.0f, "1 : 15"},
                                           ClockCase{0.0f, "0 : 00"}, ClockCase{59.99f, "0 : 59"},
                                           ClockCase{std::numeric_limits<float>::quiet_NaN(),
                                                     "0 : 00"}));

struct RewardCase {
    float t;
    int c;
    int a;
    int points;
    int coins;
};

class PassReward : public ::testing::TestWithParam<RewardCase> {};

TEST_P(PassReward, PointsAndCoinsOfAFinish) {
    const RewardCase& k = GetParam();
    pass::Reward r = pass::FinishReward(k.t, k.c, k.a);
    EXPECT_EQ(r.points, k.points);
    EXPECT_EQ(r.coins, k.coins);
}

INSTANTIATE_TEST_SUITE_P(
    Finishes, PassReward,
    ::testing::Values(RewardCase{120.5f, 2, 10, 8, 4081}, RewardCase{90.0f, 0, 10, 11, 5555},
                      // Single precision gives 9.999999 before the floor.
                      RewardCase{100.0f, 0, 10, 9, 4999}, RewardCase{100.0f, 0, 0, 0, 0},
                      // A finish at T + C = 0 would divide by zero: it pays nothing.
                      RewardCase{0.0f, 0, 10, 0, 0}, RewardCase{-3.0f, 1, 10, 0, 0},
                      RewardCase{std::numeric_limits<float>::infinity(), 0, 10, 0, 0},
                      // A result beyond the int range is held at its end.
                      RewardCase{1.0e-7f, 0, 200, INT_MAX, INT_MAX / 2}));

TEST(PassPoints, ANegativeStoredValueReadsAsZeroWithALogLine) {
    engine::World w;
    w.prefs().SetInt(pass::kCurrentELO, -40);
    engine::LogCapture cap(w.log());
    EXPECT_EQ(pass::StoredPoints(w.prefs(), w.log()), 0);
    EXPECT_TRUE(cap.Contains("\"CurrentELO\" -40 is negative"));
    w.prefs().SetInt(pass::kCurrentELO, 410);
    EXPECT_EQ(pass::StoredPoints(w.prefs(), w.log()), 410);
    EXPECT_EQ(parking::SaturatingAdd(INT_MAX, 5), INT_MAX);
    EXPECT_EQ(parking::SaturatingAdd(INT_MIN, -25), INT_MIN);
    EXPECT_EQ(pass::ProgressText(10.0f), "10 / 100");
    EXPECT_EQ(pass::ProgressText(0.0f), "0 / 100");
}

}  // namespace
}  // namespace game::testing
