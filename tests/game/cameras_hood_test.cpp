// The hood camera: the drift follow with its clamps and smoothing, the look drags with the pitch
// clamp, the return to straight ahead after 2 s at speed, and the mount's joint check.
#include <cmath>

#include "cameras_fixture.h"
#include "engine/core/log.h"

namespace game::testing {
namespace {

// Yaw and pitch of the rig relative to the car, in (-180, 180].
float Yaw(const engine::Transform* t) {
    // DeltaAngle from zero folds an Euler angle into a signed one, so a stored 345 reads as -15
    // and can be compared with a negative expectation. Without it a small turn to the left would
    // look like almost a full circle.
    return engine::Mathf::DeltaAngle(0.0f, t->eulerAngles().y);
}
float Pitch(const engine::Transform* t) {
    return engine::Mathf::DeltaAngle(0.0f, t->eulerAngles().x);
}

engine::PointerEventData Drag(float dx, float dy) {
    engine::PointerEventData d;
    d.delta = {dx, dy};
    return d;
}

class HoodCameraTest : public CameraFixture {
protected:
    // The step after AddCar gives the new cockpit components a frame before the test body runs;
    // TheMountJoinsTheCarsBody reads the joint's connected body with no further step.
    void SetUp() override {
        Open();
        AddCar();
        world.Step();
    }
    // Travel at `kmh` along the car's frame direction `deg` degrees right of its nose.
    void Travel(float deg, float metresPerSecond) {
        // The speed is in metres per second; callers that think in km/h divide by 3.6. Travel(-30,
        // 20) gives a velocity of about (-10, 0, 17.3). The vector is in world axes and matches
        // the car's frame only while the car faces +z, as the fixture places it with its rotation
        // frozen.
        const float r = deg * engine::Mathf::Deg2Rad;
        body->velocity = {std::sin(r) * metresPerSecond, 0.0f, std::cos(r) * metresPerSecond};
    }
};

// Angles are in degrees, positive to the right of the nose; expectedYaw is the settled yaw
// relative to the car, not the travel angle.
struct DriftCase {
    float travelDeg;
    float metresPerSecond;
    float expectedYaw;
};

class HoodCameraDrift : public HoodCameraTest, public ::testing::WithParamInterface<DriftCase> {};

TEST_P(HoodCameraDrift, TheViewTurnsIntoTheTravelDirectionWithinItsClamps) {
    // The follow is smoothed, so the two seconds let the yaw settle before it is measured.
    // driftAngle is the value the rig works out and Yaw is the rotation it really has, so a clamp
    // that is right but never applied fails the second check.
    Travel(GetParam().travelDeg, GetParam().metresPerSecond);
    world.StepSeconds(2.0f);
    EXPECT_NEAR(rig->driftAngle(), GetParam().expectedYaw, 0.05f);
    EXPECT_NEAR(Yaw(rig->transform()), GetParam().expectedYaw, 0.1f);
}

// The clamps are not symmetrical: -50 stops at -40, while 80 to the right may go as far as 70.
// Travel at 180 degrees gives zero rather than a clamped 70, so reversing does not swing the view
// round. The 5 m/s case is 18 km/h, too slow for the follow although its 20 degrees lie within the
// clamps.
INSTANTIATE_TEST_SUITE_P(Slides, HoodCameraDrift,
                         ::testing::Values(DriftCase{0.0f, 20.0f, 0.0f},      // straight ahead
                                           DriftCase{-30.0f, 20.0f, -30.0f},  // within the clamps
                                           DriftCase{-50.0f, 20.0f,
                                                     -40.0f},               // 50 deg left: clamped
                                           DriftCase{80.0f, 50.0f, 70.0f},  // 80 deg right: clamped
                                           DriftCase{180.0f, 20.0f, 0.0f},  // reversing
                                           DriftCase{20.0f, 5.0f, 0.0f},  // below the working speed
                                           DriftCase{20.0f, 0.3f, 0.0f}));  // nearly stopped

TEST_F(HoodCameraTest, TheDriftYawEasesBackWhenTheSlideEnds) {
    Travel(-30.0f, 20.0f);
    world.StepSeconds(2.0f);
    Travel(0.0f, 20.0f);
    world.StepSeconds(2.0f);
    EXPECT_NEAR(Yaw(rig->transform()), 0.0f, 0.05f);
}

// 50 pixels for 5 degrees is 0.1 degree per pixel. orbitX changes within OnDrag itself, but the
// transform is read only after half a second, when the rig has turned to it.
TEST_F(HoodCameraTest, AFiftyPixelDragTurnsTheLookByFiveDegrees) {
    rig->OnDrag(Drag(50.0f, 0.0f));
    EXPECT_FLOAT_EQ(rig->orbitX(), 5.0f);
    EXPECT_TRUE(rig->looking());
    world.StepSeconds(0.5f);
    EXPECT_NEAR(Yaw(rig->transform()), 5.0f, 0.01f);
}

// Both drags ask for far more than the range from -15 to 70, and a positive dy lowers orbitY. The
// second drag starts from the upper limit, so it also shows that a clamped look can be turned
// back.
TEST_F(HoodCameraTest, ThePitchNeverLeavesItsRange) {
    rig->OnDrag(Drag(0.0f, -1000.0f));  // a long drag down looks up
    world.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(rig->orbitY(), 70.0f);
    EXPECT_NEAR(Pitch(rig->transform()), 70.0f, 0.01f);
    rig->OnDrag(Drag(0.0f, 3000.0f));
    world.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(rig->orbitY(), -15.0f);
    EXPECT_NEAR(Pitch(rig->transform()), -15.0f, 0.01f);
}

TEST_F(HoodCameraTest, AtSpeedTheLookReturnsAboutTwoSecondsAfterTheLastDrag) {
    Travel(0.0f, 30.0f / 3.6f);  // 30 km/h, straight
    world.StepSeconds(0.5f);
    rig->OnDrag(Drag(50.0f, 20.0f));
    // The two waits bracket the two-second delay: at 1.8 s the look still holds, at 2.2 s it has
    // ended. The further half second is for the rig to ease back to the car's heading.
    world.StepSeconds(1.8f);
    EXPECT_TRUE(rig->looking());
    EXPECT_FLOAT_EQ(rig->orbitX(), 5.0f);
    world.StepSeconds(0.4f);
    EXPECT_FALSE(rig->looking());
    world.StepSeconds(0.5f);
    EXPECT_NEAR(Yaw(rig->transform()), 0.0f, 0.01f);
    EXPECT_NEAR(Pitch(rig->transform()), 0.0f, 0.01f);
}

TEST_F(HoodCameraTest, SlowTheLookStaysWhereThePlayerLeftIt) {
    // 10 km/h is about 2.8 m/s, below the speed at which the look returns. Five seconds is more
    // than twice the delay, so the look is held by the low speed and not by a timer still running.
    Travel(0.0f, 10.0f / 3.6f);
    world.StepSeconds(0.5f);
    rig->OnDrag(Drag(50.0f, 0.0f));
    world.StepSeconds(5.0f);
    EXPECT_TRUE(rig->looking());
    EXPECT_NEAR(Yaw(rig->transform()), 5.0f, 0.01f);
}

TEST_F(HoodCameraTest, QueuedAmountsOnBothAxesStartALook) {
    // The amounts are taken up in the next step, hence a step after each call. The vertical amount
    // is subtracted, so 2 gives an orbitY of -2; the first call adds nothing to it because its
    // second amount is zero.
    rig->MoveCamera(3.0f, 0.0f);
    world.Step();
    EXPECT_FALSE(rig->looking()) << "one axis alone does not suspend the follow";
    rig->MoveCamera(1.0f, 2.0f);
    world.Step();
    EXPECT_TRUE(rig->looking());
    EXPECT_FLOAT_EQ(rig->orbitY(), -2.0f);
}

TEST_F(HoodCameraTest, WithTimeStoppedTheRigIsNotTurned) {
    const engine::Quaternion before = rig->transform()->rotation();
    world.set_timeScale(0.0f);
    // Turning the car makes the rotation to follow differ from the rig's own. The rig must be
    // detached first, or the parent chain would carry it round, and then set back to its earlier
    // rotation. The final 90 degrees shows that the rig takes the heading from its target car, not
    // from its parent.
    car->transform()->set_rotation(engine::Quaternion::Euler(0.0f, 90.0f, 0.0f));
    rig->transform()->SetParent(nullptr, true);  // so that only the rig's own code could turn it
    rig->transform()->set_rotation(before);
    world.StepFrames(5);
    EXPECT_EQ(rig->transform()->rotation(), before);
    world.set_timeScale(1.0f);
    world.StepFrames(2);
    EXPECT_NEAR(Yaw(rig->transform()), 90.0f, 0.01f);
}

// With the orbit off neither the drag nor the slide counts. The rotations are compared for exact
// equality, so even a small leftover drift angle fails.
TEST_F(HoodCameraTest, WithoutTheOrbitTheRigHoldsTheCarsRotation) {
    rig->useOrbitInHoodCameraMode = false;
    rig->OnDrag(Drag(300.0f, 100.0f));
    Travel(-30.0f, 20.0f);
    world.StepSeconds(1.0f);
    EXPECT_EQ(rig->transform()->rotation(), car->transform()->rotation());
}

TEST_F(HoodCameraTest, SetTargetOnACarWithoutAMountDoesNothing) {
    GameObject* bare = world.CreateObject("Bare car");
    auto* other = bare->AddComponent<engine::CarController>();
    engine::Transform* parent = rig->transform()->parent();
    // The capture must exist before the call whose message it counts. The refused call has to
    // leave both the parent and the stored target alone, so that the rig stays on its present car.
    engine::LogCapture cap(world.log());
    rig->SetTarget(other);
    EXPECT_EQ(rig->transform()->parent(), parent);
    EXPECT_EQ(rig->cameraTarget.playerVehicle.get(), controller);
    EXPECT_EQ(cap.Count("has no hood camera mount"), 1);
}

TEST_F(HoodCameraTest, SetTargetPutsTheRigOnTheCarsMount) {
    rig->RemoveTarget();
    EXPECT_EQ(rig->transform()->parent(), nullptr);
    world.StepFrames(2);
    rig->SetTarget(controller);
    GameObject* mount = world.Find("Car/HoodMount");
    ASSERT_NE(mount, nullptr);
    EXPECT_EQ(rig->transform()->parent(), mount->transform());
    EXPECT_EQ(rig->transform()->localPosition(), Vector3::zero());
    // The shake fix switches interpolation off for a step and back on.
    auto* mb = mount->GetComponent<engine::Rigidbody>();
    // Interpolation is set explicitly so that the fix has a known value to bring back; the frame
    // and the 0.1 s after SetTarget give it time to finish.
    mb->interpolation = engine::RigidbodyInterpolation::Interpolate;
    rig->SetTarget(controller);
    world.StepFrames(1);
    world.StepSeconds(0.1f);
    EXPECT_EQ(mb->interpolation, engine::RigidbodyInterpolation::Interpolate);
}

TEST_F(HoodCameraTest, TheMountJoinsTheCarsBody) {
    auto* joint = world.Find("Car/HoodMount")->GetComponent<engine::ConfigurableJoint>();
    EXPECT_EQ(joint->connectedBody.get(), body);
    // It rides with the car.
    body->velocity = {0.0f, 0.0f, 10.0f};
    // At 10 m/s the car covers about 10 m in this second, so a mount left behind would show up in
    // local z. Measuring in the car's frame takes out the distance travelled.
    world.StepSeconds(1.0f);
    Vector3 local = car->transform()->InverseTransformPoint(
        world.Find("Car/HoodMount")->transform()->position());
    EXPECT_NEAR(local.z, 0.0f, 0.01f);
    EXPECT_NEAR(local.y, 1.1f, 0.01f);
}

TEST_F(HoodCameraTest, AMountOutsideACarLosesItsJointAndBody) {
    engine::LogCapture cap(world.log());
    // The object has no car above it, so no body can be found for the joint. Both components must
    // be gone after one step, not merely disabled, as the null results show.
    GameObject* loose = world.CreateObject("Loose");
    loose->AddComponent<engine::Rigidbody>();
    loose->AddComponent<engine::ConfigurableJoint>();
    loose->AddComponent<CarFPSAdditional>();
    world.Step();
    EXPECT_EQ(cap.Count("Hood camera of the Loose has configurable joint with no connected body! "
                        "Disabling rigid and joint of the camera."),
              1);
    EXPECT_EQ(loose->GetComponent<engine::ConfigurableJoint>(), nullptr);
    EXPECT_EQ(loose->GetComponent<engine::Rigidbody>(), nullptr);
}

}  // namespace
}  // namespace game::testing
