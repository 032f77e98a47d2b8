// The caliper pivot's place, worked out from the local poses between the rim and the wheel
// collider, against the world poses the player sees, over many wheel states.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "cars_fixture.h"
#include "engine/physics/rigidbody.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/car_wheel_collider.h"
#include "tests/engine/expect_pose.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

using engine::testing::ExpectSamePlace;

class CarsWheelPose : public testing::CarsFixture {
protected:
    T_Rings* Parked() {
        GameObject* go = world.Instantiate(model);
        go->GetComponent<engine::Rigidbody>()->isKinematic = true;
        go->GetComponent<engine::CarController>()->set_enabled(false);
        auto* car = go->GetComponent<T_Rings>();
        world.Step();
        return car;
    }
    // Poses every pivot and checks it against the rim's world place.
    static void ExpectPivotsAtTheRims(T_Rings* car, const std::string& what) {
        for (size_t i = 0; i < car->wheels.size(); ++i) {
            T_Rings::Wheel& w = car->wheels[i];
            w.UpdateVisual();
            // Where placing the pivot at the rim's world position puts it: its parent's
            // inverse and back (a flattened parent keeps it in the parent's plane).
            const Transform* p = w.newPivot()->transform();
            Vector3 rim = w.diskInstance()->transform()->position();
            if (p->parent())
                rim = p->parent()->TransformPoint(p->parent()->InverseTransformPoint(rim));
            ExpectSamePlace(p->position(), rim, what + " wheel " + std::to_string(i));
        }
    }
    std::mt19937 rng{1234};
    float U(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    Vector3 V(float lo, float hi) { return {U(lo, hi), U(lo, hi), U(lo, hi)}; }
    Quaternion Q(float range) { return Quaternion::Euler(V(-range, range)); }
};

TEST_F(CarsWheelPose, PivotIsAtTheRimOverManyWheelStates) {
    T_Rings* car = Parked();
    Transform* root = car->transform();
    for (int round = 0; round < 200; ++round) {
        const std::string what = "round " + std::to_string(round);
        // Anywhere in the map, at any heading and tilt.
        root->set_position(V(-3000, 3000));
        root->set_rotation(Q(180));
        if (round % 5 == 0) root->set_localScale(V(0.5f, 2.0f));  // stretched: skewed below
        if (round % 5 == 1) root->set_localScale(Vector3::one());
        for (T_Rings::Wheel& w : car->wheels) {
            auto* pw = w.colliderTransform->GetComponent<engine::CarWheelCollider>();
            pw->caster = U(-10, 10);
            pw->camber = U(-8, 8);
            pw->wheelCollider()->steerAngle = U(-40, 40);
            // Fitment: the collider and wheel scaled (width apart), mount moved and raised.
            Transform* col = w.colliderTransform->transform();
            col->set_localScale({U(0.8f, 1.2f), U(0.8f, 1.3f), U(0.8f, 1.3f)});
            col->set_localPosition(col->localPosition() + V(-0.01f, 0.01f));
            if (round % 7 == 3) col->set_localRotation(Q(6));
            Transform* wheel = w.visual->transform();
            wheel->set_localScale({U(0.8f, 1.2f), U(0.8f, 1.3f), U(0.8f, 1.3f)});
            wheel->parent()->set_localPosition(wheel->parent()->localPosition() + V(-0.02f, 0.02f));
        }
        // A frame poses the wheels (suspension, rolling, steering) from the new values.
        world.Step();
        if (round % 11 == 4) {
            ASSERT_TRUE(car->SetDisks(round % 3));
        }
        if (round % 13 == 6) {
            ASSERT_TRUE(car->SetTyres(round % 2));
        }
        // Rolled and moved by hand since the frame: the pivot follows what is there now.
        for (T_Rings::Wheel& w : car->wheels)
            w.visual->transform()->set_localRotation(Q(180));
        ExpectPivotsAtTheRims(car, what);
    }
}

TEST_F(CarsWheelPose, PivotFollowsEachThingBetweenTheRimAndTheCollider) {
    T_Rings* car = Parked();
    T_Rings::Wheel& w = car->wheels[1];
    ExpectPivotsAtTheRims(car, "parked");
    w.diskInstance()->transform()->set_localPosition({0.03f, -0.02f, 0.01f});
    ExpectPivotsAtTheRims(car, "rim moved on its tyre");
    w.tyreInstance()->transform()->set_localRotation(Quaternion::Euler(10, 20, 30));
    ExpectPivotsAtTheRims(car, "tyre turned");
    w.tyreInstance()->transform()->set_localScale({2, 1, 1.5f});
    ExpectPivotsAtTheRims(car, "tyre rescaled");
    w.visual->transform()->set_localPosition({0.1f, 0.05f, 0});
    ExpectPivotsAtTheRims(car, "wheel moved");
    w.visual->transform()->parent()->set_localRotation(Quaternion::Euler(0, 5, 0));
    ExpectPivotsAtTheRims(car, "mount turned");
    w.colliderTransform->transform()->set_localScale({0, 1, 1});
    ExpectPivotsAtTheRims(car, "collider flattened");
    w.colliderTransform->transform()->set_localScale({1, 1, 1});
    ASSERT_TRUE(car->SetDisks(2));
    ExpectPivotsAtTheRims(car, "new rim");
}

TEST_F(CarsWheelPose, PivotMovedElsewhereStillGoesToTheRim) {
    T_Rings* car = Parked();
    car->transform()->set_position({40, 2, -7});
    GameObject* other = world.CreateObject("Elsewhere");
    other->transform()->set_position({5, 1, 2});
    GameObject* inner = world.CreateObject("Inner", other->transform());
    inner->transform()->set_localPosition({0, 3, 0});
    // Under the car's root (no shared parent with the rim's chain), under an object outside the
    // car, and under a root of its own.
    car->wheels[0].newPivot()->transform()->SetParent(car->transform());
    car->wheels[1].newPivot()->transform()->SetParent(inner->transform());
    car->wheels[2].newPivot()->transform()->SetParent(nullptr);
    ExpectPivotsAtTheRims(car, "moved pivots");
}

// Each wheel keeps the parts it poses the pivot from while the hierarchy stands: every change
// that can make them wrong is met on the next frame. A wheel not started again would place
// its pivot along the old chain, write a destroyed object (freed by then) or read a freed
// wheel collider.
TEST_F(CarsWheelPose, KeptPartsAreFoundAgainWhenTheHierarchyChanges) {
    T_Rings* car = Parked();
    world.Step();  // every wheel has found its parts
    auto expectTurn = [](const T_Rings::Wheel& w, float caster, float steer, float camber,
                         const std::string& what) {
        const Quaternion q = w.newPivot()->transform()->localRotation();
        const Quaternion e =
            Quaternion::Euler(caster * w.side(), steer, -camber * w.side()).normalized();
        EXPECT_EQ(std::memcmp(&q, &e, sizeof q), 0) << what;
    };
    for (T_Rings::Wheel& w : car->wheels) {
        auto* pw = w.colliderTransform->GetComponent<engine::CarWheelCollider>();
        pw->caster = 4;
        pw->camber = -3;
        pw->wheelCollider()->steerAngle = 12;
    }
    world.Step();
    for (T_Rings::Wheel& w : car->wheels)
        expectTurn(w, 4, 12, -3, "aligned");

    // The rim moved up onto the mount: a shorter chain.
    T_Rings::Wheel& moved = car->wheels[0];
    moved.diskInstance()->transform()->SetParent(moved.visual->transform()->parent(), false);
    world.Step();
    ExpectPivotsAtTheRims(car, "rim on the mount");

    // The rim destroyed: the pivot is left where it is.
    T_Rings::Wheel& bare = car->wheels[1];
    world.Destroy(bare.diskInstance());
    world.Step();  // the rim is freed at the end of this frame
    const Vector3 at = bare.newPivot()->transform()->localPosition();
    bare.visual->transform()->set_localPosition({0.2f, -0.1f, 0.05f});
    world.Step();
    const Vector3 still = bare.newPivot()->transform()->localPosition();
    EXPECT_EQ(std::memcmp(&at, &still, sizeof at), 0) << "pivot of a wheel without its rim";

    // The engine's wheel collider gone: no steering; the package wheel's alignment stays.
    T_Rings::Wheel& unsteered = car->wheels[2];
    world.Destroy(unsteered.colliderTransform->GetComponent<engine::WheelCollider>());
    world.Step();
    world.Step();
    expectTurn(unsteered, 4, 0, -3, "without its engine wheel");

    // The package wheel gone: no alignment either.
    T_Rings::Wheel& plain = car->wheels[3];
    world.Destroy(plain.colliderTransform->GetComponent<engine::CarWheelCollider>());
    world.Step();
    world.Step();
    expectTurn(plain, 0, 0, 0, "without its package wheel");

    // A new rim and tyre from the catalogue: new parts, the old ones freed.
    ASSERT_TRUE(car->SetDisks(1));
    world.Step();
    ExpectPivotsAtTheRims(car, "after the swap");
}

}  // namespace
}  // namespace game
