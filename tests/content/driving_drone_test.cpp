// Drone mode in a driving scene as the content builds it: the launch above the car, the flight
// force and its per-axis limits, the unlimited look, the look buttons sharing one flag, the
// spring-back sliders, the reset and the shake.
#include <gtest/gtest.h>

#include <string>

#include "content/build_list.h"
#include "driving_fixture.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/input/virtual_input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/slider.h"
#include "engine/vehicle/vehicle_registry.h"
#include "game/cameras/camera_manager.h"
#include "game/cameras/drone.h"
#include "net/bridge/network.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Every test starts with the city loaded, one car active and settled, and drone mode off. The
// tests then work either through button taps or by calling the manager and the drone directly, and
// read the outcome from the same three objects: manager, drone and virtual camera.
class DroneScene : public content::testing::DrivingSceneTest {
protected:
    game::CarUiManager* ui = nullptr;
    game::DroneController* drone = nullptr;

    // The base set-up has to run first: it switches the network to offline mode, which decides how
    // the car is spawned during Load. A failed ASSERT here keeps the test body from running, so
    // the tests use ui and drone without null checks.
    void SetUp() override {
        DrivingSceneTest::SetUp();
        Load(content::scene::kCity);
        ASSERT_TRUE(world.StepUntil(
            [&] { return engine::VehicleRegistry::Of(world).activePlayerVehicle() != nullptr; },
            5.0f));
        world.StepSeconds(1.0f);  // the car settles on its wheels
        ui = game::CarUiManager::Instance(world);
        ASSERT_NE(ui, nullptr);
        drone = ui->MyDrone.get();
        ASSERT_NE(drone, nullptr);
    }
    // Looked up anew on each call and dereferenced without a check, so it must not be called once
    // the car has been destroyed.
    engine::Transform* car() {
        return engine::VehicleRegistry::Of(world).activePlayerVehicle()->transform();
    }
    void Stick(float h, float v) {
        auto& in = engine::VirtualInput::Of(world);
        in.SetAxis("Horizontal", h);
        in.SetAxis("Vertical", v);
    }
    engine::Rigidbody* body() { return drone->body.get(); }
    // A frame need not contain a physics step, so this runs frames until the fixed step counter
    // moves.
    void StepOnePhysicsStep() {
        const long long n = world.fixedStepCount();
        while (world.fixedStepCount() == n)
            world.Step();
    }
    engine::VirtualCamera* vcam() { return drone->virtualCamera.get(); }
};

// One button switches the mode both ways. Find returns null for a hidden object, so the null
// checks tell which panels are shown; the pause button is different, as it stays findable and only
// its alpha drops to 0.
TEST_F(DroneScene, TheDroneTakesOffTwoAboveTheCarWithItsPanel) {
    // A yaw of 30 degrees makes the rotation check mean something: a drone left at identity would
    // fail it.
    car()->set_rotation(engine::Quaternion::Euler(0.0f, 30.0f, 0.0f));
    const Vector3 at = car()->position();
    ASSERT_TRUE(Tap("Canvas/HUD/Drone"));
    EXPECT_TRUE(ui->Status());
    // Compared before any step, while the launch pose is still exact and no flight force has
    // acted.
    EXPECT_EQ(drone->transform()->position(), at + Vector3(0.0f, 2.0f, 0.0f));
    EXPECT_EQ(drone->transform()->rotation(), car()->rotation());
    EXPECT_NE(world.Find("Canvas/DronePanel/Joystick"), nullptr);
    EXPECT_NE(world.Find("Canvas/TchPad"), nullptr);
    EXPECT_EQ(world.Find("Canvas/Controls"), nullptr);
    EXPECT_EQ(world.Find("Canvas/HUD/Pause")->GetComponent<engine::CanvasGroup>()->alpha(), 0.0f);
    world.Step();
    EXPECT_EQ(body()->mass, 0.1f);
    EXPECT_FALSE(body()->useGravity);
    EXPECT_EQ(body()->drag, 10.0f);
    EXPECT_EQ(body()->constraints, engine::RigidbodyConstraints::FreezeRotation);

    ASSERT_TRUE(Tap("Canvas/HUD/Drone"));
    EXPECT_FALSE(ui->Status());
    EXPECT_NE(world.Find("Canvas/Controls"), nullptr);
    EXPECT_EQ(world.Find("Canvas/DronePanel"), nullptr);
    EXPECT_EQ(world.Find("Canvas/HUD/Pause")->GetComponent<engine::CanvasGroup>()->alpha(), 1.0f);
}

TEST_F(DroneScene, WithoutACarDroneModeChangesNothing) {
    // The car is destroyed and a frame run before drone mode is requested, so the registry no
    // longer offers an active car.
    world.Destroy(car()->gameObject());
    world.Step();
    ui->Drone();
    EXPECT_FALSE(ui->Status());
    EXPECT_NE(world.Find("Canvas/Controls"), nullptr);
    EXPECT_EQ(world.Find("Canvas/DronePanel"), nullptr);
    EXPECT_EQ(world.Find("Canvas/HUD/Pause")->GetComponent<engine::CanvasGroup>()->alpha(), 1.0f);
}

// Compares the velocity gained in physics from a 0.05 and a 1.0 deflection. A force scaled by the
// stick would differ twentyfold; only the direction may count.
TEST_F(DroneScene, AnyStickDeflectionGivesTheSameForceAndNoneAtRest) {
    ASSERT_TRUE(Tap("Canvas/HUD/Drone"));
    world.Step();
    // Set after the first step, by which time the drone has its own mass of 0.1. At that mass both
    // runs could hit the speed limit and look equal for the wrong reason.
    body()->mass = 100.0f;  // heavy, so that one step stays under the speed limit
    Vector3 reached[2];
    for (int i = 0; i < 2; ++i) {
        body()->velocity = Vector3::zero();
        Stick(0.0f, i == 0 ? 0.05f : 1.0f);
        // This frame lets the drone read the new stick value. Any speed it adds is cleared
        // afterwards, so that both runs are measured from a standstill.
        world.Step();
        body()->velocity = Vector3::zero();
        StepOnePhysicsStep();
        reached[i] = body()->velocity;
    }
    // Without this check two zero velocities would pass the comparison below.
    EXPECT_GT(reached[0].magnitude(), 0.0f);
    EXPECT_NEAR(reached[0].z, reached[1].z, 1e-6f);
    Stick(0.0f, 0.0f);
    world.Step();
    EXPECT_EQ(drone->direction, Vector3::zero());
    world.StepSeconds(1.0f);
    EXPECT_LT(body()->velocity.magnitude(), 1e-3f) << "damping stops it";
}

// With a limit L on each axis the diagonal reaches about 1.41 L, well over the 1.1 asked for; a
// limit on the overall speed would give 1.0 and fail.
TEST_F(DroneScene, EachWorldAxisIsLimitedSoADiagonalIsFaster) {
    // With the car unrotated the drone starts facing along world z, so stick forward and stick
    // sideways map to one world axis each.
    car()->set_rotation(engine::Quaternion::identity());
    ASSERT_TRUE(Tap("Canvas/HUD/Drone"));
    Stick(0.0f, 1.0f);
    world.StepSeconds(1.0f);
    const Vector3 straight = body()->velocity;
    Stick(1.0f, 1.0f);
    world.StepSeconds(1.0f);
    const Vector3 diagonal = body()->velocity;
    EXPECT_NEAR(diagonal.x, diagonal.z, 1e-3f);
    // Held in a box, not a sphere: the diagonal goes faster than straight ahead.
    EXPECT_GT(diagonal.magnitude(), straight.magnitude() * 1.1f);
}

// Pushing the SS axis negative makes rotY grow. The bound of 240 fails for a clamp at 90 or 180
// degrees, and the raised sensitivity gets there within five seconds.
TEST_F(DroneScene, TheLookPitchIsNotLimited) {
    ASSERT_TRUE(Tap("Canvas/HUD/Drone"));
    drone->sensitivity = 50.0f;
    engine::VirtualInput::Of(world).SetAxis("SS", -1.0f);
    world.StepSeconds(5.0f);
    EXPECT_GT(drone->rotY, 240.0f) << "past straight up and over";
}

// Both look buttons toggle the one flag behind statusTarget. After LookPoint has set it,
// LookTarget finds it set and switches the look off instead of aiming at the car, and updates only
// its own icon.
TEST_F(DroneScene, LookTargetAfterLookPointClearsTheLookAndKeepsThePointIcon) {
    ASSERT_TRUE(Tap("Canvas/HUD/Drone"));
    ui->LookPoint();
    EXPECT_TRUE(ui->statusTarget());
    EXPECT_EQ(ui->lookCarPointImage->sprite, ui->activeDroneImage);
    // Saved rather than assumed: whether the point look found anything ahead does not matter here,
    // only that LookTarget leaves the flag alone.
    const bool pointFlag = drone->PointFlag;
    ui->LookTarget();
    EXPECT_FALSE(ui->statusTarget());
    EXPECT_EQ(ui->lookCarImage->sprite, ui->inactiveDroneImage);
    EXPECT_EQ(ui->lookCarPointImage->sprite, ui->activeDroneImage);
    EXPECT_EQ(drone->PointFlag, pointFlag);
    EXPECT_EQ(vcam()->lookAt.get(), drone->lookTarget.get());
}

TEST_F(DroneScene, LookTargetKeepsTheCarInViewOneAboveItsOrigin) {
    ASSERT_TRUE(Tap("Canvas/HUD/Drone"));
    ASSERT_TRUE(Tap("Canvas/DronePanel/LookCar"));
    EXPECT_EQ(vcam()->lookAt.get(), car());
    EXPECT_EQ(vcam()->aim.trackedObjectOffset, Vector3(0.0f, 1.0f, 0.0f));
    world.Step();
    // The offset of (0, 1, 0) is in the car's own space, so the expected aim uses the car's up
    // vector and not the world's. A dot product of 0.999 allows about 2.6 degrees of error.
    Vector3 toAim =
        (car()->position() + car()->up() - vcam()->transform()->position()).normalized();
    EXPECT_GT(Vector3::Dot(vcam()->transform()->forward(), toAim), 0.999f);
    // Off again: free look from the current view.
    ASSERT_TRUE(Tap("Canvas/DronePanel/LookCar"));
    EXPECT_EQ(vcam()->lookAt.get(), drone->lookTarget.get());
}

TEST_F(DroneScene, LookTargetWithoutACarDoesNothing) {
    // Drone mode has to be on before the car goes, because it cannot be entered without one.
    ASSERT_TRUE(Tap("Canvas/HUD/Drone"));
    world.Destroy(car()->gameObject());
    world.Step();
    ui->LookTarget();
    EXPECT_FALSE(ui->statusTarget());
    EXPECT_EQ(ui->lookCarImage->sprite, ui->inactiveDroneImage);
    EXPECT_EQ(vcam()->lookAt.get(), drone->lookTarget.get());
}

TEST_F(DroneScene, PointLookPicksTheSolidColliderAheadAndFollowsThePoint) {
    ASSERT_TRUE(Tap("Canvas/HUD/Drone"));
    world.Step();
    engine::Transform* cam = vcam()->transform();
    const Vector3 ahead = cam->position() + cam->forward() * 20.0f;
    // The trigger stands 8 ahead and the wall 20, so a ray that accepted triggers would stop at
    // the nearer box and pick the wrong target.
    GameObject* trigger = world.CreateObject("Trigger");
    trigger->transform()->set_position(cam->position() + cam->forward() * 8.0f);
    auto* tbox = trigger->AddComponent<engine::BoxCollider>();
    tbox->isTrigger = true;
    tbox->size = {4.0f, 4.0f, 1.0f};
    GameObject* wall = world.CreateObject("Wall");
    wall->transform()->set_position(ahead);
    // Turned to match the camera, so that the ray meets the wall's face squarely and the hit lies
    // on its local z axis.
    wall->transform()->set_rotation(cam->rotation());
    wall->AddComponent<engine::BoxCollider>()->size = {4.0f, 4.0f, 1.0f};
    // Needed because no step runs between placing the boxes and the pick; the physics query would
    // otherwise not see where they stand.
    engine::Physics::SyncTransforms(world);
    drone->PointLook();
    EXPECT_TRUE(drone->PointFlag);
    EXPECT_EQ(vcam()->lookAt.get(), wall->transform());
    // The wall is 1 thick, so its near face is half a unit before its centre: -0.5 in the wall's
    // local z.
    EXPECT_NEAR(vcam()->aim.trackedObjectOffset.z, -0.5f, 1e-3f);
    // The wall moves: the aim goes with the picked point.
    wall->transform()->set_position(ahead + Vector3(3.0f, 0.0f, 0.0f));
    EXPECT_NEAR((vcam()->aimPoint() - (ahead + Vector3(3.0f, 0.0f, 0.0f))).magnitude(), 0.5f,
                1e-3f);
    drone->PointLook();
    EXPECT_FALSE(drone->PointFlag);
    EXPECT_EQ(vcam()->lookAt.get(), drone->lookTarget.get());
}

// While dragged, the slider's offset sets how far the value moves each frame towards one end of
// its range, and its sign picks the end. Listeners are called on every held frame, changed or not,
// hence five calls in five frames.
TEST_F(DroneScene, TheSpringSliderMovesWhileHeldAndNotifiesEvenAtRest) {
    ASSERT_TRUE(Tap("Canvas/HUD/Drone"));
    game::SliderNew* zoom = ui->fovSliderNew.get();
    int notified = 0;
    zoom->onValueChanged.AddListener([&] { ++notified; });
    zoom->StartDrag();
    world.StepFrames(5);
    EXPECT_EQ(zoom->value, 60.0f) << "a slider at rest leaves the value";
    EXPECT_EQ(notified, 5);
    zoom->slider->set_value(10.0f);  // t = 0.2 towards the maximum
    world.Step();
    // 60 plus a fifth of the remaining 40 gives 68. The camera's field of view follows in the same
    // frame.
    EXPECT_NEAR(zoom->value, 60.0f + (100.0f - 60.0f) * 0.2f, 1e-4f);
    EXPECT_NEAR(vcam()->lens.fieldOfView, zoom->value, 1e-4f);
    zoom->slider->set_value(-100.0f);  // t = 1: the minimum at once
    world.Step();
    EXPECT_EQ(zoom->value, 20.0f);
    zoom->StopSlider();
    EXPECT_EQ(zoom->slider->value(), 0.0f);
    EXPECT_FALSE(zoom->dragging());
}

TEST_F(DroneScene, TheHeightSliderSpringsBackToItsStartOnRelease) {
    ASSERT_TRUE(Tap("Canvas/HUD/Drone"));
    game::SliderNew* height = ui->heightSliderNew.get();
    height->StartDrag();
    height->slider->set_value(100.0f);
    // Full deflection takes the value to its maximum, and the body is already climbing.
    world.StepFrames(3);
    EXPECT_EQ(height->value, height->maxValue);
    EXPECT_GT(body()->velocity.y, 0.0f);
    height->StopSlider();
    EXPECT_EQ(height->value, height->startValue);
}

TEST_F(DroneScene, AResetRestoresTheSlidersAndKeepsTheShakeAndTheLook) {
    ASSERT_TRUE(Tap("Canvas/HUD/Drone"));
    ASSERT_TRUE(Tap("Canvas/DronePanel/Shake"));
    EXPECT_EQ(vcam()->noise.amplitudeGain, 0.75f);
    EXPECT_EQ(vcam()->noise.frequencyGain, 0.75f);
    ASSERT_TRUE(Tap("Canvas/DronePanel/LookCar"));
    // All three are moved off their defaults first, so the reset has something to undo: 20 back to
    // 0, 12 to 5, 15 to 6.
    ui->rotSlider->set_value(20.0f);
    ui->speedSlider->set_value(12.0f);
    ui->sensSlider->set_value(15.0f);
    // The slider reaches the drone at once, with no frame in between.
    EXPECT_EQ(drone->speed, 12.0f);
    ui->ResetSliderValue();
    EXPECT_EQ(ui->rotSlider->value(), 0.0f);
    EXPECT_EQ(vcam()->lens.roll, 0.0f);
    EXPECT_EQ(ui->ChangeSliderSpeed->value(), 1.0f);
    EXPECT_EQ(ui->fovSlider->value(), 60.0f);
    EXPECT_EQ(ui->speedSlider->value(), 5.0f);
    EXPECT_EQ(ui->sensSlider->value(), 6.0f);
    EXPECT_EQ(drone->sensitivity, 6.0f);
    EXPECT_EQ(ui->fovSliderNew->value, 60.0f);
    EXPECT_EQ(vcam()->noise.amplitudeGain, 0.75f) << "the shake stays on";
    EXPECT_TRUE(ui->statusTarget()) << "the look stays";
    EXPECT_EQ(vcam()->lookAt.get(), car());
}

TEST_F(DroneScene, DriveWhileDroneBringsTheCarControlsBack) {
    ASSERT_TRUE(Tap("Canvas/HUD/Drone"));
    ASSERT_TRUE(Tap("Canvas/DronePanel/CarInput"));
    EXPECT_NE(world.Find("Canvas/Controls"), nullptr);
    EXPECT_EQ(world.Find("Canvas/DronePanel/Joystick"), nullptr);
    EXPECT_EQ(world.Find("Canvas/DronePanel/Height"), nullptr);
    EXPECT_EQ(ui->carInputImage->sprite, ui->activeDroneImage);
    // Turning drone mode off and on again starts without it.
    ASSERT_TRUE(Tap("Canvas/HUD/Drone"));
    // The second tap enters drone mode afresh; the car input choice must not carry over from the
    // previous flight.
    ASSERT_TRUE(Tap("Canvas/HUD/Drone"));
    EXPECT_FALSE(ui->statusCarInput());
    EXPECT_EQ(world.Find("Canvas/Controls"), nullptr);
    EXPECT_NE(world.Find("Canvas/DronePanel/Height"), nullptr);
}

TEST_F(DroneScene, HidingTheInterfaceFadesThePanelsUntilDroneModeEnds) {
    ASSERT_TRUE(Tap("Canvas/HUD/Drone"));
    ASSERT_TRUE(Tap("Canvas/DronePanel/Hide"));
    // Fetched while the panel is shown and then kept, since Find no longer returns it once drone
    // mode is off.
    auto* panel = world.Find("Canvas/DronePanel")->GetComponent<engine::CanvasGroup>();
    EXPECT_EQ(panel->alpha(), 0.0f);
    ASSERT_TRUE(Tap("Canvas/DronePanel/Hide"));
    EXPECT_EQ(panel->alpha(), 1.0f);
    // Hidden once more, so that drone mode ends with alpha at 0 and the last check proves that
    // leaving restores it.
    ASSERT_TRUE(Tap("Canvas/DronePanel/Hide"));
    ASSERT_TRUE(Tap("Canvas/HUD/Drone"));
    EXPECT_EQ(panel->alpha(), 1.0f);
}

}  // namespace
