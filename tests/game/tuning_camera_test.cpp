// The tuning scene's orbit camera presets: three out-quart tweens over two seconds.
#include <cmath>

#include "engine/core/log.h"
#include "engine/tween/tween.h"
#include "game/tuning/camera_tuning.h"
#include "tuning_fixture.h"

namespace game::testing {
namespace {

class TuningCameraTest : public TuningFixture {
protected:
    void SetUp() override { Open(0); }

    // Looked up anew at each call; it gives null when the scene has no such component, which the
    // first test checks before using it.
    CameraTuning* cameraTuning() const { return world.FindObjectOfType<CameraTuning>(); }
    engine::FreeLook* rig() const {
        return world.FindWithTag("CM")->GetComponent<engine::FreeLook>();
    }
};

TEST_F(TuningCameraTest, PresetsComeFromTheCar) {
    ASSERT_NE(cameraTuning(), nullptr);
    EXPECT_EQ(cameraTuning()->X_ForCamera, car()->X_ForCamera);
    EXPECT_EQ(cameraTuning()->Y_ForCamera, car()->Y_ForCamera);
    EXPECT_EQ(cameraTuning()->R_ForCamera, car()->R_ForCamera);
    EXPECT_EQ(cameraTuning()->mainCamera.get(), rig());
}

TEST_F(TuningCameraTest, AnAngleTurnsAllThreeValuesTogetherAndEndsOnThePresets) {
    engine::FreeLook* r = rig();
    // The starting values must be read before the tap, as every fraction below is measured from
    // them.
    const float x0 = r->xAxis.value, y0 = r->yAxis.value, r0 = r->orbits[1].radius;
    const int id = 1;
    const float x1 = car()->X_ForCamera[id], y1 = car()->Y_ForCamera[id],
                r1 = car()->R_ForCamera[id];
    // The eased fraction is found by dividing by x1 - x0, so the preset has to differ from the
    // starting angle.
    ASSERT_NE(x1, x0);
    ASSERT_TRUE(Tap("Canvas/Angles/Angle1"));

    // Half way through the time: all three have come the same eased fraction of their way,
    // which is the out-quart fraction of the time elapsed.
    world.StepSeconds(1.0f);
    // The fraction is taken from the x axis alone, and the other two values are then held to it.
    const float f = (r->xAxis.value - x0) / (x1 - x0);
    EXPECT_NEAR((r->yAxis.value - y0), (y1 - y0) * f, 1e-4f);
    EXPECT_NEAR((r->orbits[1].radius - r0), (r1 - r0) * f, 1e-4f);
    const float dt = world.frameTime();
    // The tween may be a frame or so off the wait, so the time gets two frames of slack each way.
    // The curve only rises, so the eased values at the two ends bound f. At half time it is 1 -
    // 0.5^4 = 0.9375.
    EXPECT_GE(f, engine::EaseValue(engine::Ease::OutQuart, (1.0f - 2 * dt) / 2.0f));
    EXPECT_LE(f, engine::EaseValue(engine::Ease::OutQuart, (1.0f + 2 * dt) / 2.0f));
    EXPECT_NEAR(f, 1.0f - std::pow(0.5f, 4.0f), 0.02f);

    // 2.2 seconds in total, past the end of the tweens, so the values must equal the presets
    // exactly and no tween may be left.
    world.StepSeconds(1.2f);
    EXPECT_EQ(r->xAxis.value, x1);
    EXPECT_EQ(r->yAxis.value, y1);
    EXPECT_EQ(r->orbits[1].radius, r1);
    EXPECT_EQ(engine::Tweens::Of(world).activeCount(), 0);
}

TEST_F(TuningCameraTest, TwoQuickAnglesBothRunAndTheLaterOneWins) {
    ASSERT_TRUE(Tap("Canvas/Angles/Angle1"));
    world.StepSeconds(0.1f);
    ASSERT_TRUE(Tap("Canvas/Angles/Angle2"));
    EXPECT_EQ(engine::Tweens::Of(world).activeCount(), 6) << "the earlier tweens run on";
    // The first set ends 2 seconds after its tap and the second 0.1 seconds later, so the second
    // writes last and its presets stay.
    world.StepSeconds(2.2f);
    engine::FreeLook* r = rig();
    EXPECT_EQ(r->xAxis.value, car()->X_ForCamera[2]);
    EXPECT_EQ(r->yAxis.value, car()->Y_ForCamera[2]);
    EXPECT_EQ(r->orbits[1].radius, car()->R_ForCamera[2]);
}

TEST_F(TuningCameraTest, AnAngleTheCarHasNoPresetForChangesNothing) {
    engine::FreeLook* r = rig();
    const float x0 = r->xAxis.value, r0 = r->orbits[1].radius;
    engine::LogCapture cap(world.log());
    // One id below the range and two above it, passed straight to SelectAngle without a button.
    for (int id : {-1, 4, 1000})
        cameraTuning()->SelectAngle(id);
    // Gives a tween started by mistake time to move the camera, so the unchanged values mean
    // something.
    world.StepSeconds(0.5f);
    EXPECT_EQ(engine::Tweens::Of(world).activeCount(), 0);
    EXPECT_EQ(r->xAxis.value, x0);
    EXPECT_EQ(r->orbits[1].radius, r0);
    EXPECT_EQ(cap.Count("no camera preset"), 3);
}

}  // namespace
}  // namespace game::testing
