/*
 * Checks how camera rigs read their input and place themselves. RigInput answers axis names from
 * the World's Input unless a function has been installed for that World. FreeLook turns those
 * answers into two axis values on a step, and from them picks a place on an orbit around its
 * target. VirtualCamera turns towards a point given in its target's frame. Rigs move when the
 * World steps, so the tests set values, step, and then read the transform.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/camerarig/rig_input.h"
#include "engine/camerarig/virtual_camera.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

namespace engine {
namespace {

// Fixes the length of a frame, so that one Step() gives a movement that can be worked out by hand.
WorldOptions FrameOptions(float frameTime) {
    WorldOptions o;
    o.frameTime = frameTime;
    return o;
}

TEST(RigInput, DefaultsToTheWorldsAxesUntilReplaced) {
    World w;
    Input::Of(w).SetAxis("Horizontal", 0.5f);
    Input::Of(w).SetAxis("Mouse X", 2.0f);
    EXPECT_FLOAT_EQ(RigInput::GetInputAxis(w, "Mouse X"), 2.0f);
    EXPECT_FALSE(RigInput::hasCustomFunction(w));

    // A touch-look feeder answers the look axes and passes the others on.
    RigInput::SetInputAxisFunction(w, [&w](const std::string& name) {
        if (name == "Mouse X") return -1.0f / 3.0f;
        if (name == "Mouse Y") return NAN;
        // Asks Input directly; going through RigInput::GetInputAxis would call this same function
        // again without end.
        return Input::Of(w).GetAxis(name);
    });
    EXPECT_FLOAT_EQ(RigInput::GetInputAxis(w, "Mouse X"), -1.0f / 3.0f);
    EXPECT_FLOAT_EQ(RigInput::GetInputAxis(w, "Horizontal"), 0.5f);
    // The function's NaN is turned into 0 before a rig can add it to an axis.
    EXPECT_EQ(RigInput::GetInputAxis(w, "Mouse Y"), 0.0f);
    // Installing another replaces the first.
    RigInput::SetInputAxisFunction(w, [](const std::string&) { return 9.0f; });
    EXPECT_EQ(RigInput::GetInputAxis(w, "Horizontal"), 9.0f);
    RigInput::ResetInputAxisFunction(w);
    EXPECT_FLOAT_EQ(RigInput::GetInputAxis(w, "Mouse X"), 2.0f);
    // The overloads without a World use the one in scope.
    World::Scope scope(w);
    RigInput::SetInputAxisFunction([](const std::string&) { return 0.25f; });
    EXPECT_FLOAT_EQ(RigInput::GetInputAxis("Mouse Y"), 0.25f);
}

struct FreeLookTest : ::testing::Test {
    World w{FrameOptions(0.1f)};
    GameObject* car = w.CreateObject("Car");
    FreeLook* rig = w.CreateObject("CM")->AddComponent<FreeLook>();
};

TEST_F(FreeLookTest, AxesTakeTheirInputByNameXWrapsYClamps) {
    RigInput::SetInputAxisFunction(w, [](const std::string& name) {
        return name == "Mouse X" ? 1.0f : (name == "Mouse Y" ? -1.0f : 0.0f);
    });
    rig->xAxis.value = 170.0f;
    rig->yAxis.value = 0.1f;
    w.Step();  // x: +300 deg/s for 0.1 s; y: -2/s for 0.1 s
    // 170 + 30 = 200 wraps to -160, while 0.1 - 0.2 = -0.1 is held at 0, the bottom of the y
    // range.
    EXPECT_NEAR(rig->xAxis.value, -160.0f, 1e-3f);
    EXPECT_FLOAT_EQ(rig->yAxis.value, 0.0f);
    EXPECT_FLOAT_EQ(rig->xAxis.inputAxisValue, 1.0f);

    // An axis without a name does not ask the function; its input is whatever code sets.
    rig->xAxis.inputAxisName.clear();
    // The last input read, 1, is still stored here; without clearing it the rig would go on
    // turning once the name is gone.
    rig->xAxis.inputAxisValue = 0.0f;
    rig->xAxis.value = -125.0f;
    w.Step();
    EXPECT_FLOAT_EQ(rig->xAxis.value, -125.0f);
    // Half input the other way for one frame is -0.5 * 300 * 0.1 = -15 degrees, from -125 to -140.
    rig->xAxis.inputAxisValue = -0.5f;
    w.Step();
    EXPECT_NEAR(rig->xAxis.value, -140.0f, 1e-3f);
}

TEST_F(FreeLookTest, PlacesTheCameraOnTheBlendedOrbitAroundItsTargets) {
    car->transform()->set_position({10, 0, 5});
    rig->follow = car->transform();
    rig->lookAt = car->transform();
    rig->orbits[1].radius = 6.0f;  // the middle orbit, as the tuning camera sets it
    rig->xAxis.value = 90.0f;
    // Halfway up is exactly the middle orbit, so its own radius and height apply without blending.
    rig->yAxis.value = 0.5f;
    w.Step();
    Vector3 p = rig->transform()->position();
    EXPECT_NEAR(p.x, 10.0f - 6.0f, 1e-4f);  // turned 90 degrees about y: behind is -x
    EXPECT_NEAR(p.y, 2.5f, 1e-4f);
    EXPECT_NEAR(p.z, 5.0f, 1e-4f);
    Vector3 toCar = (car->transform()->position() - p).normalized();
    // Both vectors have length 1, so a dot product of 1 means the camera looks straight at the
    // car.
    EXPECT_NEAR(Vector3::Dot(rig->transform()->forward(), toCar), 1.0f, 1e-4f);

    rig->yAxis.value = 1.0f;
    // The orbit is worked out from the axis value when asked, with no step needed. A value of 1 is
    // orbits[0] and 0 is orbits[2], so 0.25 below lies midway between the lowest and the middle
    // one.
    FreeLook::Orbit top = rig->currentOrbit();
    EXPECT_FLOAT_EQ(top.height, rig->orbits[0].height);
    rig->yAxis.value = 0.25f;
    FreeLook::Orbit low = rig->currentOrbit();
    EXPECT_FLOAT_EQ(low.radius, (rig->orbits[2].radius + 6.0f) * 0.5f);
}

TEST(VirtualCamera, AimsAtTheTrackedOffsetInTheTargetsFrame) {
    World w;
    auto* target = w.CreateObject("Car");
    target->transform()->set_position({0, 0, 10});
    target->transform()->set_rotation(Quaternion::Euler(0, 90, 0));
    target->transform()->set_localScale({5, 5, 5});  // scale does not stretch the offset
    auto* cam = w.CreateObject("Drone")->AddComponent<VirtualCamera>();
    cam->lookAt = target->transform();
    cam->aim.trackedObjectOffset = {0, 1, 2};  // 2 ahead of the car, which faces +x
    // The 90 degree turn takes the offset (0, 1, 2) to (2, 1, 0), and adding the car's place gives
    // (2, 1, 10). Had the scale counted, x would be 10 and y would be 5.
    Vector3 aim = cam->aimPoint();
    EXPECT_NEAR(aim.x, 2.0f, 1e-4f);
    EXPECT_NEAR(aim.y, 1.0f, 1e-4f);
    EXPECT_NEAR(aim.z, 10.0f, 1e-4f);
    w.Step();
    Vector3 dir = (aim - cam->transform()->position()).normalized();
    EXPECT_NEAR(Vector3::Dot(cam->transform()->forward(), dir), 1.0f, 1e-4f);

    cam->lens.fieldOfView = 75.0f;
    cam->lens.roll = 15.0f;
    cam->noise.amplitudeGain = 0.75f;
    cam->noise.frequencyGain = 0.75f;
    cam->lookAt = nullptr;
    // Taken after the roll and noise gains are set, so the comparison also shows that they do not
    // turn the transform.
    Quaternion before = cam->transform()->rotation();
    w.Step();  // no target: the camera keeps its rotation
    EXPECT_NEAR(Quaternion::Dot(before, cam->transform()->rotation()), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace engine
