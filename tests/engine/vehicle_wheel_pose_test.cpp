// The wheel visual's pose, worked out from the local poses between the wheel and its model,
// against the pose the world poses give, over many wheel states and hierarchies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/vehicle/car_factory.h"
#include "engine/vehicle/car_wheel_collider.h"
#include "tests/engine/expect_pose.h"

namespace engine {
namespace {

using testing::ExpectSamePlace;
using testing::ExpectSameTurn;

// The pose the wheel's world pose puts the model at, written through the world setters.
void PoseByWorld(CarWheelCollider& pw) {
    WheelCollider* w = pw.wheelCollider();
    Transform* model = pw.wheelModel.get();
    Vector3 p;
    Quaternion q;
    w->GetWorldPose(p, q);
    const Quaternion steer =
        pw.transform()->rotation() * Quaternion::Euler(0.0f, w->steerAngle, 0.0f);
    const Quaternion roll = Quaternion::Inverse(steer) * q;
    model->set_position(p);
    model->set_rotation(steer * Quaternion::Euler(0.0f, 0.0f, -pw.camber * pw.side()) * roll);
}

class WheelModelPose : public ::testing::Test {
protected:
    World w;
    World::Scope scope{w};
    std::mt19937 rng{99};
    float U(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    Vector3 V(float lo, float hi) { return {U(lo, hi), U(lo, hi), U(lo, hi)}; }
    Quaternion Q(float range) { return Quaternion::Euler(V(-range, range)); }

    // Poses each model by its wheel and checks the world pose against the world path's.
    void ExpectModelsPosedAsByWorld(CarController* car, const std::string& what) {
        for (CarWheelCollider* pw : car->AllWheelColliders()) {
            Transform* model = pw->wheelModel.get();
            pw->LateUpdate();
            const Vector3 p = model->position();
            const Quaternion q = model->rotation();
            PoseByWorld(*pw);
            ExpectSamePlace(p, model->position(), what + " " + pw->gameObject()->name());
            ExpectSameTurn(q, model->rotation(), what + " " + pw->gameObject()->name());
        }
    }
    void RandomWheelStates(CarController* car) {
        for (CarWheelCollider* pw : car->AllWheelColliders()) {
            WheelCollider* wc = pw->wheelCollider();
            WheelCollider::State& st = wc->state();
            st.grounded = U(0, 1) < 0.7f;
            st.compression = U(-0.1f, 0.5f);  // beyond the travel at times: no drop then
            st.rollAngle = U(-720, 720);
            wc->suspensionDistance = U(-0.1f, 0.4f);
            wc->center = V(-0.2f, 0.2f);
            // Straight ahead, no camber and no roll at times, as most wheels are.
            wc->steerAngle = U(0, 1) < 0.3f ? 0.0f : U(-40, 40);
            pw->camber = U(0, 1) < 0.3f ? 0.0f : U(-8, 8);
            if (U(0, 1) < 0.2f) st.rollAngle = 0.0f;
        }
    }
};

TEST_F(WheelModelPose, ModelIsWhereTheWorldPosePutsItOverManyStates) {
    CarController* car = BuildCar(w, "car", {0, 0.2f, 0});
    Transform* root = car->transform();
    // The model side gets a mount between the models' group and each model, as the game's
    // cars have.
    for (CarWheelCollider* pw : car->AllWheelColliders()) {
        Transform* model = pw->wheelModel.get();
        GameObject* mount = w.CreateObject("Mount", model->parent());
        model->SetParent(mount->transform(), false);
    }
    for (int round = 0; round < 300; ++round) {
        const std::string what = "round " + std::to_string(round);
        root->set_position(V(-3000, 3000));
        root->set_rotation(Q(180));
        // Uniform scales of the root, and at times a stretched one (the world path then).
        const float s = U(0.5f, 2.0f);
        root->set_localScale(round % 6 == 5 ? V(0.5f, 2.0f) : Vector3{s, s, s});
        RandomWheelStates(car);
        for (CarWheelCollider* pw : car->AllWheelColliders()) {
            Transform* col = pw->transform();
            col->set_localScale({U(0.8f, 1.2f), U(0.8f, 1.3f), U(0.8f, 1.3f)});
            col->set_localRotation(Q(10));
            Transform* mount = pw->wheelModel->parent();
            mount->set_localPosition(V(-0.1f, 0.1f));
            mount->set_localRotation(Q(8));
            mount->set_localScale(round % 4 == 1 ? V(0.7f, 1.4f) : Vector3::one());
            col->parent()->set_localRotation(Q(5));
            mount->parent()->set_localPosition(V(-0.05f, 0.05f));
        }
        ExpectModelsPosedAsByWorld(car, what);
    }
}

TEST_F(WheelModelPose, ModelAnywhereInTheCarOrOutsideItIsPosedAsByWorld) {
    CarController* car = BuildCar(w, "car", {12, 0.2f, -4}, Quaternion::Euler(0, 30, 0));
    RandomWheelStates(car);
    const auto& wheels = car->AllWheelColliders();
    ASSERT_EQ(wheels.size(), 4u);
    GameObject* outside = w.CreateObject("Outside");
    outside->transform()->set_position({3, 1, 2});
    // Under its own wheel, beside it, under a root of its own, and under an object outside
    // the car.
    wheels[0]->wheelModel->SetParent(wheels[0]->transform(), false);
    wheels[1]->wheelModel->SetParent(wheels[1]->transform()->parent(), false);
    wheels[2]->wheelModel->SetParent(nullptr);
    wheels[3]->wheelModel->SetParent(outside->transform());
    ExpectModelsPosedAsByWorld(car, "moved models");
    // A flattened mount and wheel, then the car's group stretched.
    wheels[1]->transform()->set_localScale({0, 1, 1});
    ExpectModelsPosedAsByWorld(car, "flattened wheel");
    wheels[1]->transform()->parent()->set_localScale({1, 0.5f, 2});
    ExpectModelsPosedAsByWorld(car, "stretched group");
}

TEST_F(WheelModelPose, EachFrameFollowsTheSuspensionAndTheCar) {
    CarController* car = BuildCar(w, "car", {0, 0.2f, 0});
    for (int frame = 0; frame < 60; ++frame) {
        w.Step(0.02f);
        // After the frame every model is where the world path would put it now.
        ExpectModelsPosedAsByWorld(car, "frame " + std::to_string(frame));
    }
}

// What the pose keeps between frames (the parts between wheel and model, the steering turn)
// follows each of its inputs: after a frame with the old values, one change at a time, the
// model goes where the world path puts it with the new one.
TEST_F(WheelModelPose, EachInputChangedAloneMovesTheModel) {
    CarController* car = BuildCar(w, "car", {3, 0.2f, -2}, Quaternion::Euler(0, 20, 0));
    for (CarWheelCollider* pw : car->AllWheelColliders()) {
        Transform* model = pw->wheelModel.get();
        GameObject* mount = w.CreateObject("Mount", model->parent());
        model->SetParent(mount->transform(), false);
    }
    RandomWheelStates(car);
    CarWheelCollider* pw = car->AllWheelColliders()[0];
    WheelCollider* wc = pw->wheelCollider();
    Transform* col = pw->transform();
    Transform* mount = pw->wheelModel->parent();
    Transform* root = car->transform();
    // Grounded part way down its travel, steered, cambered and rolled: every change below
    // moves the model.
    wc->state().grounded = true;
    wc->state().compression = 0.05f;
    wc->state().rollAngle = 40.0f;
    wc->suspensionDistance = 0.3f;
    wc->center = {0.02f, 0.03f, 0.01f};
    wc->steerAngle = 10.0f;
    pw->camber = 2.0f;
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"wheel moved", [&] { col->set_localPosition(col->localPosition() + V(0.05f, 0.1f)); }},
        {"wheel turned", [&] { col->set_localRotation(col->localRotation() * Q(10)); }},
        {"wheel scaled",
         [&] {
             col->set_localScale({1.2f, 0.9f, 1.1f});
         }},
        {"wheel group turned", [&] { col->parent()->set_localRotation(Q(8)); }},
        {"wheel group moved", [&] { col->parent()->set_localPosition(V(0.05f, 0.1f)); }},
        {"mount moved", [&] { mount->set_localPosition(V(0.05f, 0.1f)); }},
        {"mount turned", [&] { mount->set_localRotation(Q(8)); }},
        {"mount scaled",
         [&] {
             mount->set_localScale({0.8f, 1.3f, 1.1f});
         }},
        {"model group moved", [&] { mount->parent()->set_localPosition(V(0.05f, 0.1f)); }},
        {"car scaled",
         [&] {
             root->set_localScale({1.5f, 1.5f, 1.5f});
         }},
        {"car scaled back", [&] { root->set_localScale(Vector3::one()); }},
        // Scales above the car reach the drop through the World's scale version alone.
        {"car put under a scaled holder",
         [&] {
             GameObject* holder = w.CreateObject("Holder");
             holder->transform()->set_localScale({2, 2, 2});
             root->SetParent(holder->transform(), false);
         }},
        {"holder scaled",
         [&] {
             root->parent()->set_localScale({0.5f, 0.5f, 0.5f});
         }},
        {"holder stretched",
         [&] {
             root->parent()->set_localScale({0.5f, 1.5f, 0.5f});
         }},
        {"holder evened",
         [&] {
             root->parent()->set_localScale({1.5f, 1.5f, 1.5f});
         }},
        {"centre", [&] { wc->center = wc->center + V(0.05f, 0.1f); }},
        {"steer", [&] { wc->steerAngle = wc->steerAngle + 12.0f; }},
        {"straight", [&] { wc->steerAngle = 0.0f; }},
        {"camber", [&] { pw->camber = pw->camber + 3.0f; }},
        {"no camber", [&] { pw->camber = 0.0f; }},
        {"travel", [&] { wc->suspensionDistance = wc->suspensionDistance + 0.1f; }},
        {"compression", [&] { wc->state().compression = wc->state().compression + 0.05f; }},
        {"airborne", [&] { wc->state().grounded = !wc->state().grounded; }},
        {"roll", [&] { wc->state().rollAngle = wc->state().rollAngle + 30.0f; }},
        {"no roll", [&] { wc->state().rollAngle = 0.0f; }},
        {"model under the wheel group", [&] { pw->wheelModel->SetParent(col->parent(), false); }},
        {"model back on its mount", [&] { pw->wheelModel->SetParent(mount, false); }},
        {"another model", [&] { pw->wheelModel = w.CreateObject("Other", mount)->transform(); }},
    };
    for (const auto& [what, change] : changes) {
        ExpectModelsPosedAsByWorld(car, "before " + what);
        pw->LateUpdate();
        const Vector3 before = pw->wheelModel->localPosition();
        const Quaternion turnBefore = pw->wheelModel->localRotation();
        change();
        pw->LateUpdate();
        const Transform* model = pw->wheelModel.get();
        const bool moved =
            (model->localPosition() - before).sqrMagnitude() > 1e-8f ||
            std::fabs(Quaternion::Dot(model->localRotation(), turnBefore)) < 1.0f - 1e-6f;
        EXPECT_TRUE(moved || what == "model back on its mount" || what == "another model") << what;
        ExpectModelsPosedAsByWorld(car, what);
    }
}

}  // namespace
}  // namespace engine
