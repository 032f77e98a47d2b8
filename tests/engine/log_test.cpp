/*
 * Checks that a capture attached to a Log collects its lines in order, and that nothing reaches it
 * after SwitchOff, not even an error.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace engine {
namespace {

TEST(Log, CaptureSeesLinesUntilSwitchedOffForGood) {
    Log log;
    LogCapture cap(log);
    log.Info("first");
    log.Warning("second");
    log.SwitchOff();
    log.Error("dropped");
    EXPECT_FALSE(log.enabled());
    ASSERT_EQ(cap.lines().size(), 2u);
    EXPECT_EQ(cap.lines()[1].level, LogLevel::Warning);
    EXPECT_TRUE(cap.Contains("sec"));
    EXPECT_FALSE(cap.Contains("dropped"));
}

}  // namespace
}  // namespace engine
