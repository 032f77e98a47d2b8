/*
 * Drives cars, wheels, controls, sound, skid marks and traffic in a simulated World and checks the
 * state they end up in. Tests on the VehicleTest fixture share one pattern: build the objects,
 * write inputs to the per-World VehicleInput or to component fields, advance time in fixed steps,
 * then read speeds, poses and counts. Inputs stay as written until a test overwrites them, so
 * later phases of a test run on what earlier ones left pressed. The car pointer is null until
 * Car() or the test itself sets it, and Heading() depends on it. Parameterised fixtures extend the
 * same base to repeat one scenario over several limits, directions or switches.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/particle_system.h"
#include "engine/vehicle/car_factory.h"
#include "engine/vehicle/engine_sound.h"
#include "engine/vehicle/mobile_controls.h"
#include "engine/vehicle/skidmarks.h"
#include "engine/vehicle/traffic.h"
#include "engine/vehicle/vehicle_registry.h"
#include "engine/vehicle/vehicle_settings.h"
#include "tests/engine/flat_ground.h"

namespace engine {
namespace {

// Simulated seconds per step: 50 steps make one second, and 150 steps in the loops below make
// three.
constexpr float kStep = 0.02f;

// GoogleTest builds a new fixture for each test, so the World, its inputs and its settings start
// afresh. The car pointer is a plain reference into the World; nothing here deletes it.
class VehicleTest : public ::testing::Test {
protected:
    World w;
    CarController* car = nullptr;

    void SetUp() override { testing::AddFlatGround(w); }
    // One second has already been simulated when this returns, under whatever inputs are set at
    // the time. Tests therefore press pedals after calling it, or the car would drive off while
    // settling.
    CarController* Car(CarBlueprint plan = {}, Vector3 at = {0, 0.2f, 0}) {
        car = BuildCar(w, "car", at, Quaternion::identity(), plan);
        Seconds(1.0f);  // settle on the springs
        return car;
    }
    VehicleInput& In() { return VehicleInput::Of(w); }
    // Rounds to the nearest whole step, so a quotient that lands just under an integer does not
    // lose a step. Seconds(0.1f) runs 5 steps; anything shorter than half a step runs none.
    void Seconds(float s) {
        int n = static_cast<int>(std::lround(s / kStep));
        for (int i = 0; i < n; ++i)
            w.Step(kStep);
    }
    // The raw Euler yaw, which may wrap at 360. Pass it through Mathf::DeltaAngle before
    // comparing, so that 350 counts as -10.
    float Heading() const { return car->transform()->eulerAngles().y; }
};

// ---------------------------------------------------------------------------- driving

TEST_F(VehicleTest, SettlesOnItsWheelsAtRest) {
    Car();
    EXPECT_NEAR(car->speed, 0.0f, 0.2f);
    for (CarWheelCollider* wheel : car->AllWheelColliders()) {
        WheelCollider* wc = wheel->wheelCollider();
        ASSERT_NE(wc, nullptr);
        EXPECT_TRUE(wc->isGrounded());
        // The lower bound shows that the spring carries weight, the upper one that the car has not
        // sunk through its travel. Touching the ground alone would prove neither.
        EXPECT_GT(wc->compression(), 0.05f);
        EXPECT_LT(wc->compression(), 0.2f);
    }
    EXPECT_EQ(car->AllWheelColliders().size(), 4u);
    // DeltaAngle makes the pitch signed: a nose angle read as 359.5 becomes -0.5 and passes, where
    // a plain comparison with zero would fail.
    EXPECT_NEAR(Mathf::DeltaAngle(0.0f, car->transform()->eulerAngles().x), 0.0f, 1.0f);
    EXPECT_TRUE(car->engineRunning);
    EXPECT_NEAR(car->engineRPM, car->minEngineRPM, 50.0f);
}

TEST_F(VehicleTest, FullThrottleAcceleratesThroughTheGears) {
    Car();
    In().throttle = 1.0f;
    float last = car->speed;
    int maxGear = 0;
    // Speed is compared once per second rather than once per step, so a brief loss of drive during
    // a gear change does not fail the test as long as the whole second gains speed.
    for (int s = 0; s < 8; ++s) {
        Seconds(1.0f);
        EXPECT_GT(car->speed, last) << "second " << s;
        last = car->speed;
        maxGear = std::max(maxGear, car->currentGear);
        EXPECT_LE(car->engineRPM, car->maxEngineRPM + 1.0f);
        EXPECT_GE(car->engineRPM, car->minEngineRPM * 0.9f);
    }
    EXPECT_GT(car->speed, 90.0f);
    // Gears count from zero, since the highest valid index is gearRatios.size() - 1, so 2 means
    // that the third ratio was reached.
    EXPECT_GE(maxGear, 2);
    EXPECT_EQ(car->direction, 1);
    // It went straight ahead.
    EXPECT_GT(car->transform()->position().z, 100.0f);
    EXPECT_NEAR(car->transform()->position().x, 0.0f, 1.0f);
}

// The parameter is the blueprint's top speed, in the same unit as car->speed.
class MaxSpeedCases : public VehicleTest, public ::testing::WithParamInterface<float> {};

TEST_P(MaxSpeedCases, FullThrottleHoldsAtTheMaximumSpeed) {
    CarBlueprint plan;
    plan.maxspeed = GetParam();
    Car(plan);
    In().throttle = 1.0f;
    float top = 0.0f;
    for (int i = 0; i < 30; ++i) {
        Seconds(1.0f);
        top = std::max(top, car->speed);
    }
    // The peak over all thirty samples catches overshoot, while the final speed shows that the car
    // still holds near its limit. With a limit of 90, no sample may pass 91.5 and the last must be
    // above 86.
    EXPECT_LE(top, GetParam() + 1.5f);
    EXPECT_GT(car->speed, GetParam() - 4.0f);
}

INSTANTIATE_TEST_SUITE_P(Limits, MaxSpeedCases, ::testing::Values(40.0f, 90.0f, 150.0f));

TEST_F(VehicleTest, BrakesToRestAndStaysThere) {
    Car();
    In().throttle = 1.0f;
    Seconds(5.0f);
    float start = car->speed;
    // Stops the test here if the run-up was too slow, because the time and distance bounds below
    // are meant for braking from more than 60.
    ASSERT_GT(start, 60.0f);
    In().throttle = 0.0f;
    In().brake = 1.0f;
    float z0 = car->transform()->position().z;
    float t = 0.0f;
    // The first braked step can still report speed gained in the last throttle step, so the first
    // comparison gets a full unit of slack. Later steps may rise by no more than 0.05.
    float last = car->speed + 1.0f;  // speed is taken at the start of each step
    // The time cap ends the loop if the car never stops; the check on t below then reports it as a
    // failure instead of a hang.
    while (car->speed > 0.5f && t < 6.0f) {
        w.Step(kStep);
        t += kStep;
        EXPECT_LE(car->speed, last + 0.05f);
        last = car->speed;
    }
    // The brake has to be released at the stop. Held on, it would select reverse, as the next test
    // shows, and the car would neither stay at rest nor keep direction 1.
    In().brake = 0.0f;
    EXPECT_LT(t, 4.0f);
    float distance = car->transform()->position().z - z0;
    EXPECT_GT(distance, 10.0f);
    EXPECT_LT(distance, 45.0f);
    Seconds(2.0f);
    EXPECT_LT(std::fabs(car->speed), 0.5f);
    EXPECT_EQ(car->direction, 1);
}

TEST_F(VehicleTest, HoldingTheBrakeAtAStopReversesUpToTheReverseLimit) {
    Car();
    In().brake = 1.0f;
    Seconds(6.0f);
    EXPECT_EQ(car->direction, -1);
    EXPECT_LT(car->speed, -20.0f);
    // Speed is signed but maxReverseSpeed is stored as a positive number, so the limit is negated.
    // The extra 1.5 allows a small overshoot, as in the forward limit test.
    EXPECT_GE(car->speed, -car->maxReverseSpeed - 1.5f);
    EXPECT_LT(car->transform()->position().z, -10.0f);
    // The throttle then stops it and drives forwards again.
    In().brake = 0.0f;
    // The car is still rolling backwards here, so these six seconds cover both braking to a stop
    // and gaining speed forwards.
    In().throttle = 1.0f;
    Seconds(6.0f);
    EXPECT_EQ(car->direction, 1);
    EXPECT_GT(car->speed, 20.0f);
}

// The parameter is the steering input, 1 for right and -1 for left. Multiplying a measured angle
// or offset by it makes the wanted direction positive, so one set of bounds serves both cases.
class SteerCases : public VehicleTest, public ::testing::WithParamInterface<float> {};

TEST_P(SteerCases, SteeringTurnsTheCarThatWay) {
    Car();
    In().throttle = 0.6f;
    Seconds(3.0f);
    // Steering is applied to a car that is already rolling; without this speed the heading would
    // hardly change and the bounds below would mean nothing.
    ASSERT_GT(car->speed, 15.0f);
    In().steer = GetParam();
    Seconds(0.5f);
    // The front wheels turn, the rear ones do not.
    EXPECT_GT(car->FrontLeftWheelCollider->steerAngle() * GetParam(), 3.0f);
    // Exact equality is intended: both front wheels get the same angle, with no difference between
    // the inner and the outer wheel.
    EXPECT_EQ(car->FrontLeftWheelCollider->steerAngle(),
              car->FrontRightWheelCollider->steerAngle());
    EXPECT_EQ(car->RearLeftWheelCollider->steerAngle(), 0.0f);
    Seconds(1.5f);
    // A left turn that leaves the yaw at 330 becomes -30 here, and multiplying by the parameter -1
    // gives 30, inside the 20 to 170 window.
    float turned = Mathf::DeltaAngle(0.0f, Heading());
    EXPECT_GT(turned * GetParam(), 20.0f);
    // The upper bound stays below 180 because past half a turn the signed angle changes sign and a
    // strong turn would look like one the other way.
    EXPECT_LT(turned * GetParam(), 170.0f);
    EXPECT_GT(car->transform()->position().x * GetParam(), 1.0f);
    // Still upright.
    EXPECT_NEAR(Mathf::DeltaAngle(0.0f, car->transform()->eulerAngles().z), 0.0f, 8.0f);
}

// The lambda supplies the suffix of each test name. GoogleTest accepts only letters, digits and
// underscores there, so the raw values 1 and -1 would not do.
INSTANTIATE_TEST_SUITE_P(Ways, SteerCases, ::testing::Values(1.0f, -1.0f),
                         [](const auto& info) { return info.param > 0 ? "Right" : "Left"; });

TEST_F(VehicleTest, EngineOffGivesNoDriveUntilStarted) {
    Car();
    car->KillEngine();
    In().throttle = 1.0f;
    Seconds(2.0f);
    EXPECT_LT(std::fabs(car->speed), 0.5f);
    EXPECT_LT(car->engineRPM, 100.0f);
    // The throttle is still held from before, so starting the engine is the one change that can
    // bring the car up to speed.
    car->StartEngine();
    Seconds(2.0f);
    EXPECT_GT(car->speed, 10.0f);
    EXPECT_TRUE(car->engineRunning);
}

TEST_F(VehicleTest, ExternalControllerTakesItsInputsAndIgnoresThePlayers) {
    Car();
    car->externalController = true;
    // With the external flag set the car runs from its own input fields. Clearing canControl as
    // well shows that external driving does not depend on the player being in control.
    car->canControl = false;
    In().brake = 1.0f;  // the player's: not read
    car->throttleInput = 1.0f;
    Seconds(3.0f);
    EXPECT_GT(car->speed, 20.0f);
    EXPECT_EQ(car->brakeInput, 0.0f);
    // Neither external nor controllable: no throttle, handbrake on.
    car->externalController = false;
    // Full player throttle, with canControl still false from above: the checks that follow show
    // that the car discards it, sets its own handbrake and comes to rest.
    In().throttle = 1.0f;
    In().brake = 0.0f;
    Seconds(4.0f);
    EXPECT_EQ(car->throttleInput, 0.0f);
    EXPECT_EQ(car->handbrakeInput, 1.0f);
    EXPECT_LT(std::fabs(car->speed), 1.0f);
}

TEST_F(VehicleTest, InputsFromOutsideAreKeptInRange) {
    Car();
    // Capture starts before the bad values are written, so that every message they cause is
    // counted.
    LogCapture cap(w.log());
    car->externalController = true;
    car->throttleInput = std::nanf("");
    car->steerInput = 7.0f;
    // Each field is brought back by its own rule: a NaN throttle becomes 0, a steer of 7 is
    // clamped to 1, and gear 99 becomes the last valid index.
    car->currentGear = 99;
    Seconds(0.1f);
    EXPECT_EQ(car->throttleInput, 0.0f);
    EXPECT_EQ(car->steerInput, 1.0f);
    EXPECT_EQ(car->currentGear, static_cast<int>(car->gearRatios.size()) - 1);
    // Three bad values over five steps leave a single message with this text, so the log is not
    // flooded on every step.
    EXPECT_EQ(cap.Count("out of range"), 1);
}

TEST_F(VehicleTest, MovingCarHitsStaticObstacleWithCollisionEnter) {
    struct Hits : Component {
        ENGINE_COMPONENT(Hits)
    public:
        std::vector<std::string> enters;
        // Holds the normal of the latest collision that had a contact point, so after several
        // touches it describes the last of them, while enters keeps all of them in order.
        Vector3 normal;
        void OnCollisionEnter(const Collision& c) override {
            enters.push_back(c.gameObject->name());
            // A collision may come without contact points, and GetContact(0) needs at least one.
            if (c.contactCount() > 0) normal = c.GetContact(0).normal;
        }
    };
    GameObject* wall = w.CreateObject("wall");
    wall->transform()->set_position({0, 1, 30});
    // Centred at height 1 and 2 tall, the wall stands with its base at height 0. Its near face is
    // at z = 29.5, across the path of a car that drives straight ahead from the origin.
    wall->AddComponent<BoxCollider>()->size = {8, 2, 1};
    Hits* onWall = wall->AddComponent<Hits>();
    Car();
    Hits* onCar = car->gameObject()->AddComponent<Hits>();
    VehicleRegistry& reg = VehicleRegistry::Of(w);
    reg.SetActivePlayerVehicle(car);
    int playerHits = 0;
    // This listener and the next hold references to local variables, so the World must not be
    // stepped once the test body has returned.
    reg.onPlayerCollision.AddListener([&](CarController* c, const Collision& col) {
        EXPECT_EQ(c, car);
        EXPECT_EQ(col.gameObject, wall);
        ++playerHits;
    });
    int ownEvent = 0;
    car->onPlayerCollision.AddListener([&](const Collision&) { ++ownEvent; });
    In().throttle = 1.0f;
    Seconds(6.0f);
    // Pushed on by the throttle the car may bounce off and touch again: each touch is one
    // enter, from the car.
    ASSERT_GE(onWall->enters.size(), 1u);
    // Six seconds are 300 steps, so an upper bound of 3 tells one enter per touch apart from an
    // event repeated on each step of contact.
    EXPECT_LE(onWall->enters.size(), 3u);
    for (auto& e : onWall->enters)
        EXPECT_EQ(e, "car");
    ASSERT_GE(onCar->enters.size(), 1u);
    EXPECT_EQ(onCar->enters[0], "wall");
    EXPECT_LT(onCar->normal.z, -0.5f);  // from the wall back towards the car
    // The component callback, the registry event and the car's own event must agree: one of each
    // per touch, with none doubled or dropped.
    EXPECT_EQ(playerHits, static_cast<int>(onCar->enters.size()));
    EXPECT_EQ(ownEvent, playerHits);
    EXPECT_LT(car->transform()->position().z, 30.0f);
}

TEST_F(VehicleTest, SameDrivingInTwoWorldsEndsInTheSamePlace) {
    // Each run builds its own ground and car in the World it is given and leaves the fixture's
    // World alone, so the two runs have the same creation order, inputs and number of steps.
    auto drive = [](World& world) {
        GameObject* g = world.CreateObject("ground");
        // The box is 1 thick and centred at -0.5, which puts its upper face at height 0.
        g->transform()->set_position({0, -0.5f, 0});
        g->AddComponent<BoxCollider>()->size = {2000, 1, 2000};
        CarController* c = BuildCar(world, "car", {0, 0.2f, 0});
        auto& in = VehicleInput::Of(world);
        in.throttle = 1.0f;
        for (int i = 0; i < 150; ++i)
            world.Step(kStep);
        in.steer = 0.7f;
        for (int i = 0; i < 150; ++i)
            world.Step(kStep);
        return c->transform()->position();
    };
    // The first World stays alive while the second one runs, so any state shared between Worlds
    // could show up as a difference.
    World a, b;
    Vector3 pa = drive(a), pb = drive(b);
    // Exact comparison without tolerance is the point. Reading global state, or an iteration order
    // that varies between runs, would make the positions drift apart over 300 steps.
    EXPECT_EQ(pa.x, pb.x);
    EXPECT_EQ(pa.y, pb.y);
    EXPECT_EQ(pa.z, pb.z);
}

// ---------------------------------------------------------------------------- wheels

TEST_F(VehicleTest, WheelAlignmentAndFrontReferences) {
    Car();
    CarWheelCollider* fl = car->FrontLeftWheelCollider.get();
    CarWheelCollider* fr = car->FrontRightWheelCollider.get();
    ASSERT_NE(fl, nullptr);
    ASSERT_NE(fr, nullptr);
    EXPECT_TRUE(car->IsFrontWheel(fl));
    EXPECT_TRUE(car->IsFrontWheel(fr));
    EXPECT_FALSE(car->IsFrontWheel(car->RearLeftWheelCollider.get()));
    // side() gives 1 on the left and -1 on the right, the sign behind the mirrored camber checked
    // below.
    EXPECT_EQ(fl->side(), 1.0f);
    EXPECT_EQ(fr->side(), -1.0f);
    EXPECT_EQ(fl->caster, 0.0f);
    EXPECT_EQ(fl->wheelCollider(), fl->gameObject()->GetComponent<WheelCollider>());
    // Camber turns the visual wheel about its rolling axis, mirrored between the sides.
    Transform* model = fl->wheelModel.get();
    ASSERT_NE(model, nullptr);
    // One step poses the visual wheels before the reference rotation is read. The car stands still
    // for this, so rolling adds next to nothing to the angle between the two readings.
    w.Step(kStep);
    Quaternion straight = model->rotation();
    fl->camber = -6.0f;
    // Both sides get the same value; the mirroring comes from the wheel code and not from the
    // caller.
    fr->camber = -6.0f;
    w.Step(kStep);
    EXPECT_NEAR(Quaternion::Angle(straight, model->rotation()), 6.0f, 0.5f);
    // The axle of each wheel tilts by the camber, the two sides the opposite way.
    Vector3 axleL = fl->wheelModel->rotation() * Vector3::right();
    Vector3 axleR = fr->wheelModel->rotation() * Vector3::right();
    // An axle of length 1 tilted by 6 degrees has a vertical part of sin 6, about 0.105. The
    // absolute value leaves the sign to the next check, which asks for opposite signs on the two
    // sides.
    EXPECT_NEAR(std::fabs(axleL.y), std::sin(6.0f * Mathf::Deg2Rad), 0.01f);
    EXPECT_NEAR(axleL.y, -axleR.y, 0.01f);
    // The model hangs where the wheel touches the ground.
    Vector3 p;
    Quaternion q;
    fl->wheelCollider()->GetWorldPose(p, q);
    EXPECT_NEAR(model->position().y, p.y, 1e-4f);
    // On ground at height 0 the centre of a wheel that touches it sits one radius up.
    EXPECT_NEAR(p.y, fl->wheelCollider()->radius, 0.02f);
}

TEST_F(VehicleTest, WheelsAreFoundByPlaceWhenNotAssigned) {
    // The wheels hang under an asset, and the checks look at the instantiated copy, so the search
    // has to yield the copy's own wheels.
    GameObject* root = w.CreateAsset("bare");
    for (auto [name, x, z] :
         {std::tuple{"a", -0.8f, 1.3f}, std::tuple{"b", 0.8f, 1.3f}, std::tuple{"c", -0.8f, -1.3f},
          std::tuple{"d", 0.8f, -1.3f}, std::tuple{"e", 0.8f, -2.5f}}) {
        GameObject* wheel = w.CreateObject(name, root->transform());
        // Front and rear come from the sign of z, left and right from the sign of x. The names a
        // to e carry no hint of the place, so a lookup by name would fail.
        wheel->transform()->set_localPosition({x, 0.5f, z});
        wheel->AddComponent<CarWheelCollider>();
    }
    root->AddComponent<Rigidbody>();
    root->AddComponent<CarController>();
    GameObject* copy = w.Instantiate(root);
    auto* c = copy->GetComponent<CarController>();
    ASSERT_NE(c->FrontLeftWheelCollider.get(), nullptr);
    EXPECT_EQ(c->FrontLeftWheelCollider->gameObject()->name(), "a");
    EXPECT_EQ(c->FrontRightWheelCollider->gameObject()->name(), "b");
    EXPECT_EQ(c->RearLeftWheelCollider->gameObject()->name(), "c");
    EXPECT_EQ(c->RearRightWheelCollider->gameObject()->name(), "d");
    ASSERT_EQ(c->ExtraRearWheelsCollider.size(), 1u);
    // Wheel e lies on the same side as d but further back. Wheel d takes the rear right slot and e
    // goes to the extra list, yet e still counts among the five wheels.
    EXPECT_EQ(c->ExtraRearWheelsCollider[0]->gameObject()->name(), "e");
    EXPECT_EQ(c->AllWheelColliders().size(), 5u);
    EXPECT_EQ(c->rigid.get(), copy->GetComponent<Rigidbody>());
    EXPECT_NE(c->FrontLeftWheelCollider->wheelCollider(), nullptr);
}

// ---------------------------------------------------------------------------- registry

TEST_F(VehicleTest, ActiveVehicleRegistry) {
    VehicleRegistry& reg = VehicleRegistry::Of(w);
    EXPECT_EQ(reg.activePlayerVehicle(), nullptr);
    std::vector<CarController*> changes;
    // Collects each reported change in order, to be compared with the calls below.
    reg.onActiveChanged.AddListener([&](CarController* c) { changes.push_back(c); });
    CarController* a = BuildCar(w, "a", {0, 0.2f, 0});
    CarController* b = BuildCar(w, "b", {5, 0.2f, 0});
    EXPECT_EQ(reg.activePlayerVehicle(), nullptr);  // no one told the package whose they are
    reg.SetActivePlayerVehicle(a);
    reg.SetActivePlayerVehicle(a);
    EXPECT_EQ(reg.activePlayerVehicle(), a);
    {
        // The static accessors take no World and work on the one made current by this scope. The
        // braces end the scope before the last check, where they must find no World.
        World::Scope scope(w);
        EXPECT_EQ(VehicleRegistry::ActivePlayerVehicle(), a);
        VehicleRegistry::SetActive(b);
    }
    EXPECT_EQ(reg.activePlayerVehicle(), b);
    w.Destroy(b->gameObject());
    EXPECT_EQ(reg.activePlayerVehicle(), nullptr);
    // Four things happened: a was set twice, b was set once, and b was destroyed. Setting the same
    // car again and losing the active one report nothing, which leaves two entries.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0], a);
    EXPECT_EQ(changes[1], b);
    // Without a World there is no active vehicle.
    EXPECT_EQ(VehicleRegistry::ActivePlayerVehicle(), nullptr);
}

TEST_F(VehicleTest, OnlyTheLocalPlayersCarClaimsTheActiveSlot) {
    // The predicate has to be in place before the cars are built, because the slot is claimed
    // during BuildCar: the checks below see it taken before any step has run.
    VehicleSettings::Of(w).isLocalPlayerObject = [](const GameObject& go) {
        return go.name() == "mine";
    };
    CarController* theirs = BuildCar(w, "theirs", {0, 0.2f, 0});
    EXPECT_EQ(VehicleRegistry::Of(w).activePlayerVehicle(), nullptr);
    CarController* mine = BuildCar(w, "mine", {5, 0.2f, 0});
    EXPECT_EQ(VehicleRegistry::Of(w).activePlayerVehicle(), mine);
    w.Step(kStep);  // their Start does not take it either
    EXPECT_EQ(VehicleRegistry::Of(w).activePlayerVehicle(), mine);
    (void)theirs;
}

// ---------------------------------------------------------------------------- settings

struct ControllCase {
    // The number kept in the preferences, the scheme set beforehand, the scheme expected
    // afterwards, and whether a warning is due.
    int stored;
    MobileControlMode before;
    MobileControlMode after;
    bool warns;
};

class ControllTypeCases : public VehicleTest, public ::testing::WithParamInterface<ControllCase> {};

TEST_P(ControllTypeCases, OnScreenControlsApplyTheStoredScheme) {
    const ControllCase& c = GetParam();
    // The setting and the stored number are both written before the component exists, so it finds
    // them in place when it comes up.
    VehicleSettings::Of(w).mobileController = c.before;
    w.prefs().SetInt("ControllType", c.stored);
    LogCapture cap(w.log());
    GameObject* ui = w.CreateObject("controls");
    auto* mc = ui->AddComponent<MobileControls>();
    // The three panels are attached after the component was added but before the first step, so
    // switching them on or off has to happen no earlier than that step.
    for (auto [slot, name] :
         {std::pair{&mc->steeringWheelControls, "wheel"},
          std::pair{&mc->touchButtonControls, "buttons"}, std::pair{&mc->tiltControls, "tilt"}})
        *slot = w.CreateObject(name, ui->transform());
    w.Step(kStep);
    EXPECT_EQ(VehicleSettings::Of(w).mobileController, c.after);
    EXPECT_EQ(mc->mode(), c.after);
    EXPECT_EQ(cap.Count("is not a control scheme"), c.warns ? 1 : 0);
    // Exactly one panel is active for any scheme: the three comparisons fail if a second panel
    // stays on or if none is shown.
    EXPECT_EQ(mc->steeringWheelControls->activeSelf(), c.after == MobileControlMode::SteeringWheel);
    EXPECT_EQ(mc->touchButtonControls->activeSelf(), c.after == MobileControlMode::TouchButtons);
    EXPECT_EQ(mc->tiltControls->activeSelf(), c.after == MobileControlMode::Tilt);
}

// In the three valid rows the starting scheme differs from the expected one, so code that ignores
// the stored number fails. The rows with 3 and -1 expect the starting scheme to survive together
// with a warning.
INSTANTIATE_TEST_SUITE_P(
    Schemes, ControllTypeCases,
    ::testing::Values(
        ControllCase{0, MobileControlMode::Tilt, MobileControlMode::SteeringWheel, false},
        ControllCase{1, MobileControlMode::Tilt, MobileControlMode::TouchButtons, false},
        ControllCase{2, MobileControlMode::SteeringWheel, MobileControlMode::Tilt, false},
        ControllCase{3, MobileControlMode::Tilt, MobileControlMode::Tilt, true},
        ControllCase{-1, MobileControlMode::SteeringWheel, MobileControlMode::SteeringWheel,
                     true}));

TEST_F(VehicleTest, ControlsTurnTouchesIntoDrivingInput) {
    w.prefs().SetInt("ControllType", 1);
    w.prefs().SetInt("GasType", 1);
    auto* mc = w.CreateObject("controls")->AddComponent<MobileControls>();
    w.Step(kStep);
    EXPECT_EQ(mc->gasType(), 1);
    mc->SetAnalogGas(0.4f);
    mc->SetLeftPressed(true);
    // At 4 locks per second, a step of 0.1 s moves the steering by 0.4 to the left, while the
    // analog throttle takes its value at once.
    w.Step(0.1f);
    EXPECT_FLOAT_EQ(In().throttle, 0.4f);
    EXPECT_NEAR(In().steer, -0.4f, 1e-4f);  // buttons ramp at 4 locks per second
    // Half a second would add 2 locks to the 0.4 already there, so this checks that the steering
    // stops at -1.
    w.Step(0.5f);
    EXPECT_FLOAT_EQ(In().steer, -1.0f);
    mc->SetLeftPressed(false);
    mc->SetBrakePressed(true);
    mc->SetGasPressed(true);  // the default pedal is not the one in use
    // On release the steering runs back at the same rate. Two locks of travel are more than the
    // one it needs, so it must stop at zero instead of swinging to the other side.
    w.Step(0.5f);
    EXPECT_FLOAT_EQ(In().steer, 0.0f);
    EXPECT_FLOAT_EQ(In().brake, 1.0f);
    EXPECT_FLOAT_EQ(In().throttle, 0.4f);
    // Changes the scheme while the controls are running, so the next step has to read its steering
    // from the wheel angle instead of the buttons.
    MobileControls::ApplyControllType(w, 0);
    // An angle of -135 gives a steer of -0.5, so full lock lies at 270 degrees.
    mc->SetSteeringWheelAngle(-135.0f);
    w.Step(kStep);
    EXPECT_FLOAT_EQ(In().steer, -0.5f);
    MobileControls::ApplyControllType(w, 2);
    // Tilt is doubled: 0.3 becomes 0.6, and a tilt of 0.5 would already be full lock.
    mc->SetTilt(0.3f);
    w.Step(kStep);
    EXPECT_FLOAT_EQ(In().steer, 0.6f);
    // A NaN reading must give straight steering rather than reach the car or leave the last value
    // in force.
    mc->SetTilt(std::nanf(""));
    w.Step(kStep);
    EXPECT_FLOAT_EQ(In().steer, 0.0f);
    // The brake has been held since the button phase. Hiding the controls must release it at once,
    // without a step, or the car would stay braked with no control left to let go.
    mc->gameObject()->SetActive(false);
    EXPECT_FLOAT_EQ(In().brake, 0.0f);
}

TEST_F(VehicleTest, BadGasTypeFallsBackToTheDefaultPedal) {
    w.prefs().SetInt("GasType", 5);
    LogCapture cap(w.log());
    auto* mc = w.CreateObject("controls")->AddComponent<MobileControls>();
    w.Step(kStep);
    EXPECT_EQ(mc->gasType(), 0);
    EXPECT_EQ(cap.Count("is not a throttle mode"), 1);
    // With throttle mode 0 the pedal button works, the opposite of the previous test, and a single
    // step brings the throttle to full without a ramp.
    mc->SetGasPressed(true);
    w.Step(kStep);
    EXPECT_FLOAT_EQ(In().throttle, 1.0f);
}

TEST_F(VehicleTest, BehaviourPresetsByIndex) {
    VehicleSettings& s = VehicleSettings::Of(w);
    ASSERT_GE(s.behaviors.size(), 3u);
    EXPECT_EQ(s.behaviorSelectedIndex(), 0);
    EXPECT_TRUE(s.SelectBehavior(2));
    EXPECT_EQ(s.selectedBehavior().name, "Drift");
    LogCapture cap(w.log());
    // A refused index returns false and leaves the earlier choice of 2 in place; each of the two
    // bad calls logs its own message.
    EXPECT_FALSE(s.SelectBehavior(9));
    EXPECT_FALSE(s.SelectBehavior(-1));
    EXPECT_EQ(s.behaviorSelectedIndex(), 2);
    EXPECT_EQ(cap.Count("does not exist"), 2);
}

TEST_F(VehicleTest, DriftPresetSlidesMoreThanRacingPreset) {
    auto slide = [](int preset) {
        World world;
        GameObject* g = world.CreateObject("ground");
        g->transform()->set_position({0, -0.5f, 0});
        g->AddComponent<BoxCollider>()->size = {2000, 1, 2000};
        // The preset is chosen before the car is built, so the car runs under it from its first
        // step.
        VehicleSettings::Of(world).SelectBehavior(preset);
        CarController* c = BuildCar(world, "car", {0, 0.2f, 0});
        auto& in = VehicleInput::Of(world);
        in.throttle = 1.0f;
        for (int i = 0; i < 200; ++i)
            world.Step(kStep);
        in.steer = 1.0f;
        in.handbrake = 1.0f;
        float worst = 0.0f;
        for (int i = 0; i < 50; ++i) {
            world.Step(kStep);
            Rigidbody* rb = c->rigid.get();
            // The sideways part of the velocity, whatever its direction: a car moving at 10 with
            // its nose turned 30 degrees away from its path slides at 5.
            float side = std::fabs(Vector3::Dot(rb->velocity, c->transform()->right()));
            worst = std::max(worst, side);
        }
        return worst;
    };
    // Requires a margin of a fifth, so that a small numerical difference between the presets does
    // not pass as more slide.
    EXPECT_GT(slide(2), slide(1) * 1.2f);
}

// ---------------------------------------------------------------------------- audio

TEST_F(VehicleTest, ControllerKeepsItsEngineSourcesUnderAllAudioSources) {
    CarBlueprint plan;
    Car(plan);
    // The sources are looked up by path, so the names of the parent and of these children are part
    // of what is checked; renaming one in the builder breaks this test.
    for (const char* path : {"All Audio Sources/Engine Sound High AudioSource",
                             "All Audio Sources/Engine Sound High Off AudioSource",
                             "All Audio Sources/Engine Sound Idle AudioSource",
                             "All Audio Sources/Reverse Sound AudioSource"}) {
        Transform* t = car->transform()->Find(path);
        ASSERT_NE(t, nullptr) << path;
        EXPECT_NE(t->gameObject()->GetComponent<AudioSource>(), nullptr) << path;
    }
    AudioSource* high = car->engineSoundHigh.get();
    high->clip = AudioClip::Create("engine-high", 2.0f);
    // In this mode the high source alone is given a clip and is expected to carry the engine
    // sound.
    car->audioType = CarController::AudioType::OneSource;
    In().throttle = 1.0f;
    Seconds(1.0f);
    EXPECT_TRUE(high->isPlaying());
    EXPECT_GT(high->pitch, car->minEngineSoundPitch);
    EXPECT_GT(high->volume(), 0.0f);
    car->KillEngine();
    // Five steps are enough for the sound to stop after the engine is killed, even though the
    // throttle is still pressed.
    Seconds(0.1f);
    EXPECT_FALSE(high->isPlaying());
    // A source whose clip was taken away stays silent.
    car->StartEngine();
    high->clip = nullptr;
    Seconds(0.5f);
    EXPECT_FALSE(high->isPlaying());
}

TEST_F(VehicleTest, SpeedEngineSoundFollowsSpeedGasAndReverse) {
    GameObject* ears = w.CreateObject("ears");
    ears->AddComponent<AudioListener>();
    GameObject* go = w.CreateObject("engine");
    auto* s = go->AddComponent<SpeedEngineSound>();
    s->maxSpeed = 100.0f;
    w.Step(kStep);
    // In the default listener mode one step is enough to find the listener in the World without it
    // being assigned.
    EXPECT_EQ(s->audioListener.get(), ears->GetComponent<AudioListener>());
    s->currentSpeed = 50.0f;
    s->gasPressed = true;
    w.Step(1.0f);
    // At 50 of 100 the pitch lies halfway between its minimum and maximum, so it follows the speed
    // linearly at this point.
    EXPECT_NEAR(s->pitch(), (s->minPitch + s->maxPitch) / 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(s->accelerationVolume(), 1.0f);
    EXPECT_FLOAT_EQ(s->decelerationVolume(), 0.0f);
    // Negative and beyond the maximum at once: the pitch must use the size of the speed and clamp
    // it, so 150 out of 100 still gives maxPitch.
    s->currentSpeed = -150.0f;
    s->gasPressed = false;
    s->isReversing = true;
    w.Step(1.0f);
    EXPECT_FLOAT_EQ(s->pitch(), s->maxPitch);
    EXPECT_FLOAT_EQ(s->reverseVolume(), 1.0f);
    EXPECT_FLOAT_EQ(s->accelerationVolume(), 0.0f);
    // Manual mode finds nothing by itself.
    auto* manual = w.CreateObject("engine2")->AddComponent<SpeedEngineSound>();
    manual->listenerMode = AudioListenerMode::Manual;
    w.Step(kStep);
    EXPECT_EQ(manual->audioListener.get(), nullptr);
}

TEST_F(VehicleTest, RpmEngineSoundLayersShiftingAndListenerProvider) {
    auto* s = w.CreateObject("engine")->AddComponent<RpmEngineSound>();
    s->listenerMode = AudioListenerMode::Manual;
    s->maxRPM = 7000.0f;
    s->engineRPM = 7000.0f;
    s->gasPressed = true;
    w.Step(kStep);
    // At maxRPM with the gas pressed the high layer has taken over completely and the low one is
    // silent.
    EXPECT_FLOAT_EQ(s->highOnVolume(), 1.0f);
    EXPECT_FLOAT_EQ(s->lowOnVolume(), 0.0f);
    // The gas stays pressed, yet a shift must sound like a lifted throttle: the volume moves from
    // the high layer with gas to the one without.
    s->isShifting = true;
    w.Step(kStep);
    EXPECT_FLOAT_EQ(s->highOnVolume(), 0.0f);
    EXPECT_FLOAT_EQ(s->highOffVolume(), 1.0f);
    s->isReversing = true;
    // The permission overrides the state: reversing stays silent until it is granted, and then one
    // step brings full volume.
    s->allowReverseSound = false;
    w.Step(kStep);
    EXPECT_FLOAT_EQ(s->reverseVolume(), 0.0f);
    s->allowReverseSound = true;
    w.Step(kStep);
    EXPECT_FLOAT_EQ(s->reverseVolume(), 1.0f);
    GameObject* cam = w.CreateObject("camera");
    auto* l = cam->AddComponent<AudioListener>();
    // The provider fills the listener even in Manual mode, where the component does not search by
    // itself. The pointer is copied into the lambda, so the listener object has to outlive its
    // use.
    s->listenerProvider = [l] { return l; };
    w.Step(kStep);
    EXPECT_EQ(s->audioListener.get(), l);
    // Far from the listener nothing is heard.
    cam->transform()->set_position({0, 0, 500});
    w.Step(kStep);
    EXPECT_FLOAT_EQ(s->pitch(), s->maxPitch);
    // The layer mix ignores distance and stays at 1. The fading is applied on the AudioSource
    // itself, which is why its volume is read separately below.
    EXPECT_FLOAT_EQ(s->highOffVolume(), 1.0f);
    Transform* src = s->transform()->Find("Engine High Off");
    ASSERT_NE(src, nullptr);
    EXPECT_FLOAT_EQ(src->gameObject()->GetComponent<AudioSource>()->volume(), 0.0f);
}

// ---------------------------------------------------------------------------- skid marks

class SmokeLink : public Component, public WheelSmokeReceiver {
    ENGINE_COMPONENT(SmokeLink)
public:
    // Keeps the wheel this smoke object was last given, so a test can tell the copy's wheel from
    // the template's.
    Ref<WheelSkidSmoke> wheel;
    void SetWheelSmoke(WheelSkidSmoke* w) override { wheel = w; }
};

// Puts a skid-and-smoke component with a smoke object on each wheel of `car`.
std::vector<WheelSkidSmoke*> AddSmoke(World& w, GameObject* carTemplate) {
    // These components belong to the template. After Instantiate the copy has its own, which
    // callers must fetch from the copy, as the tests below do.
    std::vector<WheelSkidSmoke*> out;
    for (auto* pw : carTemplate->GetComponentsInChildren<CarWheelCollider>(true)) {
        // The smoke object is a child of the wheel, so instantiating the car copies it along, and
        // the copied wheel can refer to its own smoke.
        GameObject* smoke = w.CreateObject("Smoke", pw->transform());
        smoke->AddComponent<ParticleSystem>();
        smoke->AddComponent<SmokeLink>();
        auto* s = pw->gameObject()->AddComponent<WheelSkidSmoke>();
        s->smokeObject = smoke;
        out.push_back(s);
    }
    return out;
}

// The first three values after the name are switches, the last two the expected outcome. Marks and
// smoke are independent: turning off marks or setting their density to zero leaves the smoke, and
// forbidding emission leaves the marks.
struct SkidCase {
    const char* name;
    bool marks;
    float density;
    bool emission;
    bool expectMarks;
    bool expectSmoke;
};

class SkidCases : public VehicleTest, public ::testing::WithParamInterface<SkidCase> {};

TEST_P(SkidCases, LockedWheelsLayMarksAndSmokeAsAllowed) {
    const SkidCase& c = GetParam();
    Skidmarks::Of(w).SetMarks(c.marks, c.density);
    GameObject* tpl = BuildCarTemplate(w, "car");
    AddSmoke(w, tpl);
    // Built from the template so that the smoke parts are included, which is why Car() is not used
    // and the settling second follows separately.
    car = w.Instantiate(tpl, {0, 0.2f, 0}, Quaternion::identity())->GetComponent<CarController>();
    auto smokes = car->gameObject()->GetComponentsInChildren<WheelSkidSmoke>();
    ASSERT_EQ(smokes.size(), 4u);
    for (auto* s : smokes) {
        s->emissionAllowed = c.emission;
        auto* link = s->smokeObject->GetComponent<SmokeLink>();
        EXPECT_EQ(link->wheel.get(), s);  // the copy's smoke knows the copy's wheel
    }
    Seconds(1.0f);
    In().throttle = 1.0f;
    Seconds(4.0f);
    In().throttle = 0.0f;
    // Handbrake and full lock at speed force a slide; without one, the rows that expect marks or
    // smoke could not pass.
    In().handbrake = 1.0f;
    In().steer = 1.0f;
    float maxRate = 0.0f;
    for (int i = 0; i < 60; ++i) {
        w.Step(kStep);
        for (auto* s : smokes) {
            // The highest rate over all wheels and steps, so one wheel smoking for one step is
            // enough to count as smoke, and a zero means that none ever did.
            maxRate = std::max(maxRate, s->smokeRate());
            auto* ps = s->smokeObject->GetComponent<ParticleSystem>();
            EXPECT_EQ(ps->emission.rateOverTime, s->smokeRate());
        }
    }
    // Comparing two truth values checks both ways: marks that are missing where expected fail, and
    // so do marks that appear where they are switched off.
    EXPECT_EQ(Skidmarks::Of(w).markCount() > 0, c.expectMarks);
    EXPECT_EQ(maxRate > 0.0f, c.expectSmoke);
}

INSTANTIATE_TEST_SUITE_P(Switches, SkidCases,
                         ::testing::Values(SkidCase{"AllOn", true, 1.0f, true, true, true},
                                           SkidCase{"MarksOff", false, 1.0f, true, false, true},
                                           SkidCase{"DensityZero", true, 0.0f, true, false, true},
                                           SkidCase{"EmissionNotAllowed", true, 1.0f, false, true,
                                                    false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VehicleTest, SmokeObjectIsSwitchedOffInTheNoSmokeScene) {
    std::vector<SceneEntry> list;
    for (int i = 0; i < 9; ++i)
        list.push_back({"scene" + std::to_string(i), [](World& world) {
                            GameObject* tpl = BuildCarTemplate(world, "car");
                            AddSmoke(world, tpl);
                            world.Instantiate(tpl, {0, 0.2f, 0}, Quaternion::identity());
                        }});
    // Nine entries make index 8 exist. All of them build the same car, so the scene index is the
    // one difference the smoke can react to.
    w.SetBuildList(list);
    // Scene 7 is the control case, where the smoke stays on. Finding four wheels again after
    // loading scene 8 also shows that the car of scene 7 is gone.
    for (int index : {7, 8}) {
        w.LoadSceneNow(index);
        auto smokes = w.FindObjectsOfType<WheelSkidSmoke>();
        ASSERT_EQ(smokes.size(), 4u);
        for (auto* s : smokes)
            EXPECT_EQ(s->smokeObject->activeSelf(), index != 8) << index;
    }
    Skidmarks& m = Skidmarks::Of(w);
    // A NaN density falls back to 1, and one above the range is clamped to 1.
    m.SetMarks(true, std::nanf(""));
    EXPECT_FLOAT_EQ(m.markDensity(), 1.0f);
    m.SetMarks(true, 3.0f);
    EXPECT_FLOAT_EQ(m.markDensity(), 1.0f);
    m.maxMarks = 3;
    // The last argument is the index of the mark this one continues; -1 starts a new trail. Three
    // marks fill slots 0, 1 and 2 as a single chain.
    int a = m.AddMark({}, Vector3::up(), 1, -1);
    int b = m.AddMark({}, Vector3::up(), 1, a);
    m.AddMark({}, Vector3::up(), 1, b);
    int d = m.AddMark({}, Vector3::up(), 1, -1);  // overwrites the oldest
    EXPECT_EQ(d, 0);
    EXPECT_EQ(m.markCount(), 3);
    // Mark 1 continued slot 0, which now holds the start of another trail. Keeping the link would
    // join two unrelated marks.
    EXPECT_EQ(m.marks()[1].previous, -1);  // its trail now starts here
}

TEST(Skidmarks, OverwritingASlotCutsExactlyTheTrailsThatContinuedIt) {
    // The rule, as a walk over every mark: what the ring must keep doing without the walk.
    struct Reference {
        // A plain model of the ring: it cuts stale links by looking at every mark, which is slow
        // but easy to check, and so sets the expected result for AddMark.
        std::vector<SkidMark> marks;
        int next = 0;
        int Add(int previous, int maxMarks) {
            int index;
            if (static_cast<int>(marks.size()) < maxMarks) {
                index = static_cast<int>(marks.size());
                marks.push_back({{}, Vector3::up(), 1, previous});
            } else {
                // The limit may have shrunk since the position was stored, so it is wrapped again:
                // a next of 20 with a limit of 9 gives slot 2.
                index = next % maxMarks;
                marks[static_cast<size_t>(index)] = {{}, Vector3::up(), 1, previous};
                // Cuts each link to the slot just overwritten, as that mark no longer exists. The
                // new mark is left out, so a link to its own index is kept, as happens with a
                // limit of 1.
                for (size_t i = 0; i < marks.size(); ++i)
                    if (marks[i].previous == index && static_cast<int>(i) != index)
                        marks[i].previous = -1;
            }
            // Also updated while the ring is still filling, so that the write after slot 39 of 40
            // goes to slot 0, the oldest.
            next = (index + 1) % maxMarks;
            return index;
        }
    };
    struct Case {
        int maxMarks;
        int shrinkTo;  // maxMarks after half the marks, as a setting may change it
    };
    // A limit of 1 overwrites the same slot every time. The last case drops from 40 to 9 halfway:
    // the 40 marks stay, but writing goes on in the first nine slots.
    for (Case c : {Case{1, 1}, Case{3, 3}, Case{16, 16}, Case{64, 64}, Case{40, 9}}) {
        World w;
        Skidmarks& m = Skidmarks::Of(w);
        m.maxMarks = c.maxMarks;
        Reference ref;
        // A fixed seed gives the same sequence on each run, so the index printed by a failure can
        // be reproduced.
        std::mt19937 gen(7);
        int wheels[4] = {-1, -1, -1, -1};
        for (int i = 0; i < 3000; ++i) {
            const int limit = i < 1500 ? c.maxMarks : c.shrinkTo;
            m.maxMarks = limit;
            const int pick = static_cast<int>(gen() % 10);
            // Mostly each wheel's own trail; now and then a new trail, a stale or odd link.
            const int wheel = pick % 4;
            // By now this index may point to a slot that another wheel has overwritten, which is
            // one of the stale links the ring has to handle.
            int previous = wheels[wheel];
            if (pick == 8) previous = -1;
            // Gives -5 to 74, which covers negative values other than -1, slots that do not exist
            // yet, and slots that belong to other trails.
            if (pick == 9) previous = static_cast<int>(gen() % 80) - 5;
            const int got = m.AddMark({}, Vector3::up(), 1, previous);
            ASSERT_EQ(got, ref.Add(previous, limit)) << i;
            wheels[wheel] = got;
            ASSERT_EQ(m.marks().size(), ref.marks.size());
            // All links are compared after every single mark, so a wrong cut is reported at the
            // step that made it rather than at the end.
            for (size_t k = 0; k < ref.marks.size(); ++k)
                ASSERT_EQ(m.marks()[k].previous, ref.marks[k].previous)
                    << "mark " << k << " after " << i << " of max " << c.maxMarks;
        }
        m.Clear();
        // Clearing must also reset the write position, or the first new mark would not land in
        // slot 0.
        EXPECT_EQ(m.AddMark({}, Vector3::up(), 1, -1), 0);
    }
}

// ---------------------------------------------------------------------------- traffic

class TrafficTest : public VehicleTest {
protected:
    TrafficSystem* traffic = nullptr;

    TrafficSystem* MakeTraffic(int count, bool enabled = true) {
        GameObject* go = w.CreateObject("traffic");
        // The object stays inactive while the count, the enabled flag and the waypoints are filled
        // in. Activating it first could start the system with an empty path.
        go->SetActive(false);
        traffic = go->AddComponent<TrafficSystem>();
        traffic->vehicleCount = count;
        traffic->set_enabled(enabled);
        // A 400 x 400 square loop around the origin.
        for (Vector3 p : {Vector3{-200, 0, -200}, Vector3{-200, 0, 200}, Vector3{200, 0, 200},
                          Vector3{200, 0, -200}}) {
            GameObject* wp = w.CreateObject("wp", go->transform());
            wp->transform()->set_position(p);
            traffic->waypoints.emplace_back(wp->transform());
        }
        go->SetActive(true);
        return traffic;
    }
};

TEST_F(TrafficTest, SpawnsTheCountAroundThePlayerAndDrivesAlongThePath) {
    // Stands on the first side of the loop, 100 units past the first waypoint, facing along the
    // path.
    Car({}, {-200, 0.2f, -100});
    VehicleRegistry::Of(w).SetActivePlayerVehicle(car);
    MakeTraffic(6);
    w.Step(kStep);
    ASSERT_TRUE(traffic->running());
    EXPECT_EQ(traffic->liveCarCount(), 6);
    EXPECT_EQ(static_cast<int>(w.FindObjectsOfType<TrafficCar>().size()), 6);
    // Four sides of 400 make 1600, which counts the closing side from the last waypoint back to
    // the first.
    EXPECT_FLOAT_EQ(traffic->pathLength(), 1600.0f);
    std::vector<float> before;
    for (auto& c : traffic->cars()) {
        float d = Vector3::Distance(c->transform()->position(), car->transform()->position());
        // Checked after a single step; one unit of slack on both bounds leaves room for the
        // movement made in it.
        EXPECT_GE(d, traffic->minSpawnDistance - 1.0f);
        EXPECT_LE(d, traffic->spawnDistance + 1.0f);
        before.push_back(c->distanceAlongPath());
    }
    Seconds(3.0f);
    for (size_t i = 0; i < traffic->cars().size(); ++i) {
        TrafficCar* c = traffic->cars()[i].get();
        // Repeat handles a car that passes the end of the loop: from 1595 to 8 is a difference of
        // -1587, which wraps to 13.
        float moved = Mathf::Repeat(c->distanceAlongPath() - before[i], traffic->pathLength());
        EXPECT_GT(moved, 5.0f) << i;
        // On the path, facing along it.
        Vector3 p, d;
        traffic->Evaluate(c->distanceAlongPath(), p, d);
        EXPECT_LT(Vector3::Distance(p, c->transform()->position()), 0.05f);
        // A dot product of 0.99 allows about 8 degrees between the car's nose and the path.
        EXPECT_GT(Vector3::Dot(d, c->transform()->forward()), 0.99f);
    }
    traffic->vehicleCount = 2;
    w.Step(kStep);
    EXPECT_EQ(traffic->liveCarCount(), 2);
    // The live count falls within one step, but the surplus objects are looked for after a second
    // one, when they must have left the World.
    w.Step(kStep);
    EXPECT_EQ(static_cast<int>(w.FindObjectsOfType<TrafficCar>().size()), 2);
}

// Each row switches off one of the three conditions and leaves the other two on, so every
// condition is shown to hold traffic back by itself.
struct NoTrafficCase {
    const char* name;
    bool player;
    bool enabled;
    bool allowed;
};

class NoTrafficCases : public TrafficTest, public ::testing::WithParamInterface<NoTrafficCase> {};

TEST_P(NoTrafficCases, NoTrafficWithoutItsStartConditions) {
    const NoTrafficCase& c = GetParam();
    if (c.player) {
        Car();
        VehicleRegistry::Of(w).SetActivePlayerVehicle(car);
    }
    // The lambda refers to the test parameter, which GoogleTest keeps alive for the whole test.
    VehicleSettings::Of(w).trafficAllowed = [&c] { return c.allowed; };
    MakeTraffic(5, c.enabled);
    Seconds(0.5f);
    EXPECT_FALSE(traffic->running());
    EXPECT_TRUE(w.FindObjectsOfType<TrafficCar>().empty());
}

INSTANTIATE_TEST_SUITE_P(Conditions, NoTrafficCases,
                         ::testing::Values(NoTrafficCase{"NoPlayerCar", false, true, true},
                                           NoTrafficCase{"Disabled", true, false, true},
                                           NoTrafficCase{"NotAllowed", true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrafficTest, TrafficCarStopsBehindAnObstacleAndCountsAreBounded) {
    Car({}, {-200, 0.2f, -150});
    VehicleRegistry::Of(w).SetActivePlayerVehicle(car);
    LogCapture cap(w.log());
    // A negative count is treated as zero and logged once. The system still runs, so raising the
    // count below brings in a car without a restart.
    MakeTraffic(-3);
    w.Step(kStep);
    EXPECT_TRUE(traffic->running());
    EXPECT_EQ(traffic->liveCarCount(), 0);
    EXPECT_EQ(cap.Count("out of range"), 1);
    traffic->vehicleCount = 1;
    w.Step(kStep);
    ASSERT_EQ(traffic->liveCarCount(), 1);
    TrafficCar* tc = traffic->cars()[0].get();
    // A block on the path 40 m ahead of the traffic car.
    float along = tc->distanceAlongPath();
    Vector3 p, d;
    traffic->Evaluate(along + 40.0f, p, d);
    GameObject* block = w.CreateObject("block");
    // The block is 2 high, so lifting it by 1 puts its base at path level.
    block->transform()->set_position(p + Vector3{0, 1, 0});
    block->AddComponent<BoxCollider>()->size = {4, 2, 1};
    Seconds(10.0f);
    float gap = Vector3::Distance(tc->transform()->position(), p);
    EXPECT_LT(tc->speed(), 0.5f);
    // The gap runs from the car's centre to the block's centre, so half the car and half the
    // block's depth of 1 are taken off first. A car 4 long must stop more than 2.5 away, and
    // closer than 4 plus its stopGap.
    EXPECT_GT(gap, tc->length * 0.5f + 0.5f);
    EXPECT_LT(gap, tc->length * 0.5f + tc->stopGap + 2.0f);
}

TEST_F(TrafficTest, PlayerCarBumpingATrafficCarGetsCollisionEnter) {
    struct Hits : Component {
        ENGINE_COMPONENT(Hits)
    public:
        int enters = 0;
        void OnCollisionEnter(const Collision& c) override {
            // Counts touches with traffic cars and ignores any other collider the player's car may
            // meet.
            if (c.gameObject->GetComponent<TrafficCar>()) ++enters;
        }
    };
    Car({}, {-200, 0.2f, -150});
    Hits* hits = car->gameObject()->AddComponent<Hits>();
    VehicleRegistry::Of(w).SetActivePlayerVehicle(car);
    MakeTraffic(1);
    // Narrows the spawn band to one unit before the first step, so the distance to the parked car
    // is known and six seconds of throttle are enough to reach it.
    traffic->minSpawnDistance = 30.0f;
    traffic->spawnDistance = 31.0f;
    w.Step(kStep);
    ASSERT_EQ(traffic->liveCarCount(), 1);
    TrafficCar* tc = traffic->cars()[0].get();
    tc->cruiseSpeed = 0.0f;  // parked in the lane ahead
    // Puts the car back at the path distance it already has. With a cruise speed of zero it has no
    // reason to set off again before the player arrives.
    tc->Place(traffic, tc->distanceAlongPath(), 0.0f);
    In().throttle = 1.0f;
    Seconds(6.0f);
    EXPECT_GE(hits->enters, 1);
}

}  // namespace
}  // namespace engine
