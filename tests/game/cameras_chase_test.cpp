// The chase camera (field of view with speed, the trailing bearing, walls), the two simple
// followers and the touch look that feeds the camera rig.
#include <cmath>

#include "cameras_fixture.h"
#include "engine/camerarig/rig_input.h"
#include "engine/camerarig/virtual_camera.h"
#include "engine/input/input.h"
#include "engine/input/pointer.h"
#include "game/cameras/chase.h"

namespace game::testing {
namespace {

// Masks take the layer as a bit, 1 << 9 = 512, so a camera given that mask reacts to these walls
// and to nothing on other layers.
constexpr int kWallLayer = 9;

class ChaseTest : public CameraFixture {
protected:
    SmoothFollow* follow = nullptr;
    engine::Camera* chaseCam = nullptr;
    engine::FreeLook* rig = nullptr;

    void SetUp() override {
        Open();
        GameObject* gm = world.CreateObject("Orbit rig");
        rig = gm->AddComponent<engine::FreeLook>();
        GameObject* cam = world.CreateObject("Chase camera");
        cam->transform()->set_position({0.0f, 2.0f, -10.0f});
        chaseCam = cam->AddComponent<engine::Camera>();
        follow = cam->AddComponent<SmoothFollow>();
        // Only the orbit rig is handed over. The follower's target is never set here: it has to
        // pick up the car added below, and the ASSERT at the end makes sure it did.
        follow->TargetGM = gm;
        follow->maskObstacles = 1 << kWallLayer;
        AddCar();
        world.StepFrames(3);
        ASSERT_EQ(follow->target.get(), car->transform());
    }
    // A wall across the way behind the car, from `bottom` up to 5; one above the car's roof
    // (1.1) can stand right behind it without touching it.
    GameObject* Wall(float z, float thickness = 1.0f, float bottom = 1.2f) {
        GameObject* w = world.CreateObject("Wall");
        w->set_layer(kWallLayer);
        // The box is centred on its position, so the centre is halfway between bottom and 5. With
        // bottom 1.2 that is y = 3.1 and a height of 3.8, reaching from 1.2 to 5.
        w->transform()->set_position({0.0f, (bottom + 5.0f) * 0.5f, z});
        w->AddComponent<engine::BoxCollider>()->size = {20.0f, 5.0f - bottom, thickness};
        return w;
    }
    // The point one unit above the car's position, from which the tests measure the line to the
    // camera.
    Vector3 Origin() const { return car->transform()->position() + Vector3::up(); }
};

TEST_F(ChaseTest, TheRigIsBoundToTheCar) {
    EXPECT_EQ(rig->lookAt.get(), car->transform());
    EXPECT_EQ(rig->follow.get(), car->transform());
}

struct FovCase {
    float mph;
    float fov;
};

class ChaseFov : public ChaseTest, public ::testing::WithParamInterface<FovCase> {};

TEST_P(ChaseFov, TheViewWidensWithSpeedWithinItsRange) {
    // Dividing by kMph turns the case's mph into the engine's speed unit; speedMph() has to give
    // the same figure back.
    body->velocity = {0.0f, 0.0f, GetParam().mph / SmoothFollow::kMph};
    // A full second lets the view settle before it is compared with a tight tolerance.
    world.StepSeconds(1.0f);
    EXPECT_NEAR(follow->speedMph(), GetParam().mph, 1e-3f);
    EXPECT_NEAR(chaseCam->fieldOfView, GetParam().fov, 1e-3f);
}

// The expected values rise by 0.2 per mph from 60 and stop at 74: 30 mph gives 66, 70 mph reaches
// 74 exactly, and 120 mph stays there.
INSTANTIATE_TEST_SUITE_P(Speeds, ChaseFov,
                         ::testing::Values(FovCase{0.0f, 60.0f}, FovCase{30.0f, 66.0f},
                                           FovCase{70.0f, 74.0f}, FovCase{120.0f, 74.0f}));

TEST_F(ChaseTest, WithoutObstaclesTheCameraTrailsBehindAndLooksAtTheCar) {
    world.StepFrames(2);
    const Vector3 c = car->transform()->position();
    EXPECT_NEAR(
        (chaseCam->transform()->position() - (c + Vector3(0.0f, 0.75f, -10.0f))).magnitude(), 0.0f,
        1e-3f);
    const Vector3 toCar = (c - chaseCam->transform()->position()).normalized();
    // For unit vectors a dot product above 0.9999 means the camera looks less than one degree past
    // the car.
    EXPECT_GT(Vector3::Dot(chaseCam->transform()->forward(), toCar), 0.9999f);
}

TEST_F(ChaseTest, AWallPullsTheCameraOntoTheLineFromAboveTheCar) {
    Wall(-5.0f);  // its near face at z = -4.5
    // The wall was placed after the set-up frames, so its pose is handed to physics before the
    // camera looks for obstacles again.
    engine::Physics::SyncTransforms(world);
    world.StepFrames(2);
    const Vector3 origin = Origin();
    const Vector3 wanted = car->transform()->position() + Vector3(0.0f, 0.75f, -10.0f);
    const Vector3 dir = (wanted - origin).normalized();
    const Vector3 at = chaseCam->transform()->position();
    // On the line from the origin, 0.1 short of where the cast sphere (1.5 x near clip) touches.
    const float radius = 1.5f * chaseCam->nearClipPlane;
    // The sphere's centre stops one radius before the wall's face. That distance lies along z,
    // while the line slopes slightly, so dividing by the line's z share gives the distance along
    // it; dir.z is negative, hence the minus.
    const float touch = (4.5f - radius) / -dir.z;
    // The cross product with a unit direction has the length of the camera's distance from the
    // line.
    EXPECT_NEAR(Vector3::Cross(at - origin, dir).magnitude(), 0.0f, 1e-3f);
    EXPECT_NEAR((at - origin).magnitude(), touch - 0.1f, 2e-3f);
}

TEST_F(ChaseTest, AWallRightBehindHoldsTheCameraAtTheOriginNotBehindIt) {
    // The sphere touches less than 0.1 along the line, so taking off the 0.1 margin would give a
    // negative distance and put the camera beyond the origin. The distance has to stop at zero.
    Wall(-0.55f, 0.1f);  // near face 0.5 behind: the sphere touches within the margin
    engine::Physics::SyncTransforms(world);
    world.StepFrames(2);
    EXPECT_NEAR((chaseCam->transform()->position() - Origin()).magnitude(), 0.0f, 1e-4f);
}

TEST_F(ChaseTest, AParkedCarTurnedUnderTheCameraKeepsTheBearing) {
    world.StepFrames(2);
    // Turned without any velocity, so only the heading changes. A camera that followed the heading
    // would swing to x = -10 instead of staying at z = -10.
    car->transform()->set_rotation(engine::Quaternion::Euler(0.0f, 90.0f, 0.0f));
    world.StepSeconds(2.0f);
    const Vector3 rel = chaseCam->transform()->position() - car->transform()->position();
    EXPECT_NEAR(rel.z, -10.0f, 1e-3f);
    EXPECT_NEAR(rel.x, 0.0f, 1e-3f);
    // Once the car moves the camera swings round behind it.
    body->velocity = car->transform()->forward() * 15.0f;
    world.StepSeconds(3.0f);
    const Vector3 rel2 = chaseCam->transform()->position() - car->transform()->position();
    EXPECT_NEAR(rel2.x, -10.0f, 0.2f);
}

TEST_F(ChaseTest, TheSimpleFollowerKeepsItsStartingOffset) {
    GameObject* go = world.CreateObject("Follower");
    go->transform()->set_position({3.0f, 2.0f, -6.0f});
    auto* simple = go->AddComponent<SimpleCamera>();
    simple->target = car->transform();
    // One frame with the car at rest, so the follower can take its starting offset before anything
    // moves.
    world.Step();
    body->velocity = {0.0f, 0.0f, 5.0f};
    world.StepSeconds(2.0f);
    // The car stops and the follower gets three seconds to catch up, so the offset is compared at
    // rest and not while it lags.
    body->velocity = Vector3::zero();
    world.StepSeconds(3.0f);
    const Vector3 rel = go->transform()->position() - car->transform()->position();
    // The follower began at (3, 2, -6) and the car's position is at y = 0.5, which makes the
    // offset 1.5 in height.
    EXPECT_NEAR((rel - Vector3(3.0f, 1.5f, -6.0f)).magnitude(), 0.0f, 0.01f);
    const Vector3 toCar = (car->transform()->position() - go->transform()->position()).normalized();
    EXPECT_GT(Vector3::Dot(go->transform()->forward(), toCar), 0.999f);
}

TEST_F(ChaseTest, TheWallCameraSitsWhereTheRayMeetsTheWallAndStaysWithoutOne) {
    GameObject* go = world.CreateObject("Wall camera");
    go->transform()->set_position({0.0f, 1.5f, -20.0f});
    auto* wallCam = go->AddComponent<MyForCamera>();
    wallCam->maskObstacles = 1 << kWallLayer;
    // With bottom at -1 the wall covers the heights from -1 to 5, so a low ray can't pass under
    // it. Centred at z = -8 and 1 thick, its near face is at -7.5.
    GameObject* wall = Wall(-8.0f, 1.0f, -1.0f);
    engine::Physics::SyncTransforms(world);
    world.Step();
    // The test never assigns this target, so the camera has found the car by itself.
    ASSERT_EQ(wallCam->target.get(), car->transform());
    EXPECT_NEAR(go->transform()->position().z, -7.5f, 1e-3f);
    world.Destroy(wall);
    world.StepFrames(3);
    EXPECT_NEAR(go->transform()->position().z, -7.5f, 1e-3f) << "no hit: it stays";
}

// ---- touch look -------------------------------------------------------------------------

class TouchLookTest : public ::testing::Test {
protected:
    engine::World world;
    // Declared after world because it refers to it: it is built second and destroyed first.
    engine::World::Scope scope{world};
    GameObject* area = nullptr;
    UITouchPanel* panel = nullptr;

    void SetUp() override {
        area = world.CreateObject("Look");
        panel = area->AddComponent<UITouchPanel>();
        world.CreateObject("Feeder")->AddComponent<TouchLookInputFeeder>()->_touchInput = panel;
        world.Step();
    }
    static engine::PointerEventData Event(int finger, engine::Vector2 delta) {
        engine::PointerEventData d;
        d.pointerId = finger;
        d.delta = delta;
        return d;
    }
    // Reads the way the camera rig does, through RigInput, so the result shows whether the feeder
    // or the plain input answers.
    float Axis(const char* name) { return engine::RigInput::GetInputAxis(world, name); }
    void Touches(std::vector<engine::Touch> t) {
        engine::Input::Of(world).SetTouches(std::move(t));
    }
    static engine::Touch T(int finger, engine::TouchPhase phase) {
        engine::Touch t;
        t.fingerId = finger;
        t.phase = phase;
        return t;
    }
};

// The drags are 40, 7 and 2 long, yet each gives an axis of size 1/3: only the direction counts,
// and its sign is reversed. An upward drag therefore gives -1/3.
TEST_F(TouchLookTest, ADragTurnsIntoNegatedUnitLookAxes) {
    auto& events = engine::EventSystem::Of(world);
    Touches({T(0, engine::TouchPhase::Moved)});
    events.PointerDown(area, Event(0, {0.0f, 0.0f}));
    events.Drag(area, Event(0, {0.0f, 40.0f}));  // up
    world.Step();
    EXPECT_NEAR(Axis("Mouse Y"), -1.0f / 3.0f, 1e-6f);
    EXPECT_EQ(Axis("Mouse X"), 0.0f);
    events.Drag(area, Event(0, {-7.0f, 0.0f}));  // left
    // Read without a step in between: once the finger is down, a drag changes the axes at once.
    EXPECT_NEAR(Axis("Mouse X"), 1.0f / 3.0f, 1e-6f);
    events.Drag(area, Event(0, {0.0f, -2.0f}));  // down
    EXPECT_NEAR(Axis("Mouse Y"), 1.0f / 3.0f, 1e-6f);
    // Lifting the finger has to clear both axes, or the view would keep turning.
    events.PointerUp(area, Event(0, {}));
    EXPECT_EQ(Axis("Mouse X"), 0.0f);
    EXPECT_EQ(Axis("Mouse Y"), 0.0f);
}

TEST_F(TouchLookTest, OtherAxesComeFromTheEngineInput) {
    engine::Input::Of(world).SetAxis("Horizontal", 0.4f);
    EXPECT_FLOAT_EQ(Axis("Horizontal"), 0.4f);
}

TEST_F(TouchLookTest, TheLookFollowsItsOwnFingerWhileAnotherSteers) {
    auto& events = engine::EventSystem::Of(world);
    // Finger 1 looks on the area; finger 0 steers elsewhere and is the last touch on the list.
    Touches({T(1, engine::TouchPhase::Moved), T(0, engine::TouchPhase::Stationary)});
    events.PointerDown(area, Event(1, {5.0f, 0.0f}));
    events.Drag(area, Event(1, {5.0f, 0.0f}));
    // Steps 0.1 s rather than a single frame so that physics steps fall inside it, since that is
    // where a resting finger is noticed.
    world.StepSeconds(0.1f);
    EXPECT_NEAR(Axis("Mouse X"), -1.0f / 3.0f, 1e-6f) << "the steering thumb does not stop it";
    // The look finger rests at a physics step: the look stops.
    Touches({T(1, engine::TouchPhase::Stationary), T(0, engine::TouchPhase::Moved)});
    world.StepSeconds(0.1f);
    // Finger 0 is moving at this point, so the zero shows that the resting look finger is the one
    // that decides.
    EXPECT_EQ(Axis("Mouse X"), 0.0f);
    // A drag of another finger does not take the area over.
    events.Drag(area, Event(0, {0.0f, 9.0f}));
    EXPECT_EQ(Axis("Mouse Y"), 0.0f);
}

TEST_F(TouchLookTest, OnceTheFeederIsGoneTheRigReadsThePlainAxes) {
    // The value 0.25 is neither 0 nor 1/3, so it can't be mistaken for something the feeder
    // produced.
    engine::Input::Of(world).SetAxis("Mouse X", 0.25f);
    world.Destroy(world.Find("Feeder"));
    world.Step();
    EXPECT_FLOAT_EQ(Axis("Mouse X"), 0.25f);
}

}  // namespace
}  // namespace game::testing
