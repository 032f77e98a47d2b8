// The controller keeps, across physics steps, which wheel steers, which is driven and which
// engine collider each one drives. These tests change each thing that decides it, between
// steps, and check that the very next step drives the wheels the new way.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/vehicle/car_factory.h"
#include "engine/vehicle/vehicle_settings.h"
#include "tests/engine/flat_ground.h"

namespace engine {
namespace {

constexpr float kStep = 0.02f;
using Drive = CarController::WheelDrive;

class WheelRolesTest : public ::testing::Test {
public:
    World w;
    CarController* car = nullptr;

    void SetUp() override {
        testing::AddFlatGround(w);
        car = BuildCar(w, "car", {0, 0.2f, 0});
        for (int i = 0; i < 50; ++i)
            w.Step(kStep);  // settle on the springs
        VehicleInput& in = VehicleInput::Of(w);
        in.throttle = 1.0f;
        in.steer = 1.0f;
        in.handbrake = 1.0f;
    }
};

// With full throttle, full lock and the handbrake on, one step tells every wheel's role by
// what its engine collider was given.
void ExpectRoles(const CarController& c, Drive drive, const std::string& what) {
    const auto& wheels = c.AllWheelColliders();
    ASSERT_FALSE(wheels.empty()) << what;
    for (CarWheelCollider* wheel : wheels) {
        SCOPED_TRACE(what + ", wheel " + wheel->gameObject()->name());
        WheelCollider* wc = wheel->wheelCollider();
        ASSERT_NE(wc, nullptr);
        const bool front = c.IsFrontWheel(wheel);
        const bool driven = drive == Drive::AWD || (drive == Drive::FWD ? front : !front);
        EXPECT_EQ(wheel->canSteer, front);
        EXPECT_EQ(wheel->canHandbrake, !front);
        EXPECT_EQ(wheel->canPower, driven);
        EXPECT_EQ(wc->motorTorque != 0.0f, driven);
        EXPECT_EQ(wc->steerAngle != 0.0f, front);
        if (front)
            EXPECT_EQ(wc->brakeTorque, 0.0f);
        else
            EXPECT_EQ(wc->brakeTorque, c.handbrakeTorque);
    }
}

TEST_F(WheelRolesTest, EachChangeBetweenStepsIsDrivenTheNextStep) {
    struct Case {
        const char* name;
        std::function<void(WheelRolesTest&)> change;
    };
    const std::vector<Case> cases = {
        {"front-wheel drive", [](WheelRolesTest& t) { t.car->wheelTypeChoise = Drive::FWD; }},
        {"all-wheel drive", [](WheelRolesTest& t) { t.car->wheelTypeChoise = Drive::AWD; }},
        {"rear-wheel drive", [](WheelRolesTest& t) { t.car->wheelTypeChoise = Drive::RWD; }},
        {"front and rear references swapped",
         [](WheelRolesTest& t) {
             Ref<CarWheelCollider> fl = t.car->FrontLeftWheelCollider;
             t.car->FrontLeftWheelCollider = t.car->RearLeftWheelCollider;
             t.car->RearLeftWheelCollider = fl;
         }},
        {"engine collider replaced",
         [](WheelRolesTest& t) {
             GameObject* go = t.car->FrontRightWheelCollider->gameObject();
             t.w.DestroyImmediate(go->GetComponent<WheelCollider>());
             go->AddComponent<WheelCollider>();
         }},
        {"controller copied",
         [](WheelRolesTest& t) {
             GameObject* copy = t.w.Instantiate(t.car->gameObject());
             copy->transform()->set_position({10, 0.2f, 0});
             t.car = copy->GetComponent<CarController>();
         }},
    };
    // Every case follows the ones before it, after a step of the car as they left it.
    w.Step(kStep);
    ExpectRoles(*car, car->wheelTypeChoise, "as built");
    for (const Case& c : cases) {
        c.change(*this);
        w.Step(kStep);
        ExpectRoles(*car, car->wheelTypeChoise, c.name);
    }
}

}  // namespace
}  // namespace engine
