/*
 * Checks what happens to a car's wheels, calipers, fitment, camber and body-kit options when parts
 * are swapped, tuning records applied or stored preferences read. Fixture tests share a model
 * which Parked() copies into the world and steps once, so a preference has to be written before
 * that call for the car's start to see it. From there a test calls the car's setters, or passes
 * SetTuning a record from Plain(), and reads back transforms, names and camber. Caliper poses are
 * updated by the frame, so those checks step the world first. The option group test stands apart
 * and needs no car.
 */
#include <gtest/gtest.h>

#include "cars_fixture.h"
#include "engine/physics/rigidbody.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/car_wheel_collider.h"
#include "game/cars/fitment_limits.h"
#include "game/cars/wheels_tunings.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using testing::CarsFixture;
using testing::ExpectVector;

// Counts direct children that are still alive. A destroyed object can stay in the child list until
// a later step frees it, so the plain list size would include parts that a swap has just replaced.
int AliveChildren(const engine::Transform* t) {
    int n = 0;
    for (engine::Transform* c : t->children())
        n += c->gameObject()->alive();
    return n;
}

// Children of a wheel collider that are caliper pivots (it also holds the wheel's tyre smoke).
int AlivePivots(const engine::Transform* t) {
    int n = 0;
    // rfind with position 0 can match at the very start only, which makes this a prefix test. A
    // child named "Pivot_A" adds 1 and one named "Smoke" adds 0.
    for (engine::Transform* c : t->children())
        n += c->gameObject()->alive() && c->gameObject()->name().rfind("Pivot_", 0) == 0;
    return n;
}

class CarsWheels : public CarsFixture {
protected:
    // A started car that stays where it is: no falling, no driving inputs.
    T_Rings* Parked(int carID = 0) {
        GameObject* go = world.Instantiate(model);
        // Both this and switching off the controller have to come before the step below, or the
        // car could already have moved in its first frame.
        go->GetComponent<engine::Rigidbody>()->isKinematic = true;
        go->GetComponent<engine::CarController>()->set_enabled(false);
        auto* car = go->GetComponent<T_Rings>();
        car->carID = carID;
        // This step runs the car's start, so carID is set beforehand: the stored keys contain the
        // car's number, as in "SizeREAR0" for car 0.
        world.Step();
        return car;
    }
    static GameObject* At(T_Rings* car, const std::string& path) {
        engine::Transform* t = car->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
    // A record that fits the car and changes nothing but what a test sets.
    static TuningData Plain(const T_Rings* car) {
        TuningData d;
        // One white goes to all six colours. The fitment fields keep the defaults of TuningData,
        // and a test overrides those it is about.
        d.kuzov = d.kuzov2 = d.disks = d.disks2 = d.salon = d.calipers = {1, 1, 1, 1};
        // One entry per option category. A list shorter than the car's categories makes SetTuning
        // return false before it reaches the options and the fitment.
        d.tunes.assign(car->ArrayForTuning.size(), 0);
        return d;
    }
};

TEST_F(CarsWheels, TyreScaleDoesNotCompoundWhenSetAgain) {
    T_Rings* car = Parked();
    // Repeating the call shows that the scale is set afresh and not multiplied onto the last one.
    // If it compounded, y would be 1.41 after the first round and about 1.99 after the second.
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(car->SetTyres(1));
        for (const T_Rings::Wheel& w : car->wheels) {
            ExpectVector(w.tyreInstance()->transform()->localScale(), {1.7625f, 1.41f, 1.41f});
            ExpectVector(w.tyreInstance()->transform()->localPosition(), {-0.06f, 0, 0});
            // The rim hangs under the tyre, so a local scale of one means it adds no scaling of
            // its own to what it inherits.
            ExpectVector(w.diskInstance()->transform()->localScale(), Vector3::one());
            EXPECT_EQ(w.tyreIndex(), 1);
        }
    }
}

TEST_F(CarsWheels, ExactlyOneOfEachAfterAnySwap) {
    T_Rings* car = Parked();
    ASSERT_TRUE(car->SetDisks(2));
    ASSERT_TRUE(car->SetTyres(1));
    // A rim is swapped before and after the tyre, so this call must hang the new rim under the new
    // tyre and clear away what the first swap made.
    ASSERT_TRUE(car->SetDisks(3));
    for (int frame = 0; frame < 2; ++frame) {  // at once, and once the dead are freed
        for (const T_Rings::Wheel& w : car->wheels) {
            EXPECT_EQ(AliveChildren(w.visual->transform()), 1);
            EXPECT_EQ(w.tyreInstance()->transform()->parent(), w.visual->transform());
            EXPECT_EQ(AliveChildren(w.tyreInstance()->transform()), 1);  // the rim
            EXPECT_EQ(w.diskInstance()->name(), "Rim_3(Clone)");
            EXPECT_EQ(w.tyreInstance()->name(), "Tyre_1(Clone)");
            EXPECT_EQ(AlivePivots(w.colliderTransform->transform()), 1);
            GameObject* pivot = w.newPivot();
            ASSERT_NE(pivot, nullptr);
            // The name is the prefix plus the caliper's own name. AlivePivots relies on that
            // prefix to tell pivots from the collider's other children.
            EXPECT_EQ(pivot->name(), "Pivot_" + w.caliperInstance()->name());
            EXPECT_EQ(pivot->transform()->parent(), w.colliderTransform->transform());
            EXPECT_EQ(AliveChildren(pivot->transform()), 1);
            EXPECT_EQ(w.caliperInstance()->transform()->parent(), pivot->transform());
            ExpectVector(w.caliperInstance()->transform()->localPosition(), Vector3::zero());
            EXPECT_EQ(w.caliperInstance()->transform()->localRotation(), Quaternion::identity());
            EXPECT_EQ(w.diskIndex(), 3);
        }
        world.Step();
    }
}

TEST_F(CarsWheels, LeftWheelsKeepCaliperRightWheelsMirrorIt) {
    T_Rings* car = Parked();
    // Slots in the model's order: FR, FL, RR, RL.
    const float sides[] = {-1, 1, -1, 1};
    for (size_t i = 0; i < 4; ++i) {
        const T_Rings::Wheel& w = car->wheels[i];
        EXPECT_EQ(w.side(), sides[i]) << i;
        float tyreX = w.tyreInstance()->transform()->lossyScale().x;
        // World scale is compared because the two objects have different parents. With a tyre x
        // scale of 1.2, a left caliper must come out at 1.2 and a right one at -1.2.
        EXPECT_NEAR(w.caliperInstance()->transform()->lossyScale().x, sides[i] * tyreX, 1e-4f) << i;
    }
}

TEST_F(CarsWheels, CaliperPivotFollowsSteerCasterAndCamber) {
    T_Rings* car = Parked();
    for (T_Rings::Wheel& w : car->wheels) {
        auto* pw = w.colliderTransform->GetComponent<engine::CarWheelCollider>();
        pw->caster = 5;
        pw->camber = -3;
        pw->wheelCollider()->steerAngle = 20;
    }
    world.Step();
    world.Step();
    for (const T_Rings::Wheel& w : car->wheels) {
        // Caster and camber change sign with the side while steering does not. The angles are
        // (caster * side, steer, -camber * side): caster 5, steer 20 and camber -3 give (5, 20, 3)
        // on the left and (-5, 20, -3) on the right.
        Quaternion expected =
            w.side() > 0 ? Quaternion::Euler(5, 20, 3) : Quaternion::Euler(-5, 20, -3);
        EXPECT_EQ(w.newPivot()->transform()->localRotation(), expected) << w.side();
        // The pivot is parented to the collider and not to the rim, so its world position has to
        // be brought to the rim's centre separately.
        ExpectVector(w.newPivot()->transform()->position(),
                     w.diskInstance()->transform()->position());
    }
    // The caliper rides on the pivot: it neither rolls nor keeps a pose of its own.
    const T_Rings::Wheel& left = car->wheels[1];
    EXPECT_EQ(left.caliperInstance()->transform()->rotation(),
              left.newPivot()->transform()->rotation());
}

TEST_F(CarsWheels, CaliperPivotIsPosedAgainWhenAnythingItFollowsChanges) {
    T_Rings* car = Parked();
    T_Rings::Wheel& w = car->wheels[1];
    auto* pw = w.colliderTransform->GetComponent<engine::CarWheelCollider>();
    // Asks the wheel for its pivot on each call, because SetDisks further down replaces the object
    // and a saved pointer would refer to the old one.
    auto pose = [&] { return w.newPivot()->transform()->localRotation(); };
    // Steps the world before it looks, so a call checks the change made just above it. The
    // arguments are the full expected state, not just the value that changed.
    auto expectPose = [&](float caster, float steer, float camber, const char* what) {
        world.Step();
        const Quaternion q = pose();
        const Quaternion e =
            Quaternion::Euler(caster * w.side(), steer, -camber * w.side()).normalized();
        // Compares the four components exactly, so even a small rounding difference from the
        // freshly computed pose fails.
        EXPECT_TRUE(q.x == e.x && q.y == e.y && q.z == e.z && q.w == e.w) << what;
    };
    pw->wheelCollider()->steerAngle = 10;
    expectPose(0, 10, 0, "steered");
    // Nothing has changed since the previous step. The pose must hold through a frame that has
    // nothing new to apply.
    expectPose(0, 10, 0, "held");
    pw->caster = 4;
    expectPose(4, 10, 0, "caster");
    pw->camber = -2;
    expectPose(4, 10, -2, "camber");
    // Turned by someone else: the next frame puts the pivot back.
    w.newPivot()->transform()->set_localRotation(Quaternion::Euler(0, 90, 0));
    expectPose(4, 10, -2, "turned away");
    // A new rim brings a new pivot, posed on its first frame.
    ASSERT_TRUE(car->SetDisks(1));
    expectPose(4, 10, -2, "new pivot");
    // Steering goes from 10 to negative zero. Since -0.0f == 0.0f for floats, the comparison
    // accepts a zero component of either sign.
    pw->wheelCollider()->steerAngle = -0.0f;
    expectPose(4, -0.0f, -2, "straight");
}

TEST_F(CarsWheels, WheelWithoutRimOrCaliperIsSkippedEachFrame) {
    T_Rings* car = Parked();
    T_Rings::Wheel& w = car->wheels[0];
    Quaternion before = w.newPivot()->transform()->localRotation();
    world.Destroy(w.caliperInstance());
    // A caster of 30 would visibly turn the pivot if this wheel were still being posed, so an
    // unchanged rotation proves that it was skipped.
    w.colliderTransform->GetComponent<engine::CarWheelCollider>()->caster = 30;
    world.StepFrames(2);
    // The accessor gives null for a destroyed caliper instead of a stale pointer, which is what
    // lets the frame code notice the gap.
    EXPECT_EQ(w.caliperInstance(), nullptr);
    EXPECT_EQ(w.newPivot()->transform()->localRotation(), before);
}

TEST_F(CarsWheels, CatalogueIndicesOutsideTheTablesAreRefused) {
    T_Rings* car = Parked();
    // Starts from a known rim, so the checks at the end can tell a refused call from one that put
    // on some other part.
    ASSERT_TRUE(car->SetDisks(1));
    engine::LogCapture cap(world.log());
    // Rims run from 0 to 3, so -1 and 4 are the nearest values outside the table on either side,
    // and 1 << 30 is far beyond it.
    for (int bad : {-1, 4, 1 << 30}) {
        EXPECT_FALSE(car->SetDisks(bad)) << bad;
        EXPECT_FALSE(car->SetTyres(bad)) << bad;
    }
    EXPECT_TRUE(cap.Contains("not in the catalogue"));
    for (const T_Rings::Wheel& w : car->wheels) {
        EXPECT_EQ(w.diskIndex(), 1);
        EXPECT_EQ(w.diskInstance()->name(), "Rim_1(Clone)");
        EXPECT_TRUE(w.tyreInstance()->alive());
    }
}

TEST_F(CarsWheels, FitmentStepsMoveAndScaleTheirObjects) {
    T_Rings* car = Parked();
    // In razval, 0 and 1 are the front and 2 and 3 the rear. Among the eight objects of category
    // 2, indices 0, 1, 4 and 5 belong to the front and 2, 3, 6 and 7 to the rear.
    GameObject* R[4];
    GameObject* M[8];
    for (int i = 0; i < 4; ++i)
        R[i] = car->razval[static_cast<size_t>(i)];
    for (int i = 0; i < 8; ++i)
        M[i] = car->ArrayForTuning[2][i];
    Vector3 m0 = M[0]->transform()->localPosition();
    Vector3 m2 = M[2]->transform()->localPosition();

    TuningData d = Plain(car);
    // Size scales y and z and leaves x alone, because x is the width and has a field of its own.
    d.sF = 1.2f;
    ASSERT_TRUE(car->SetTuning(d));
    for (GameObject* o : {R[0], R[1], M[4], M[5]})
        ExpectVector(o->transform()->localScale(), {1, 1.2f, 1.2f}, o->name());
    for (GameObject* o : {R[2], R[3], M[6], M[7]})
        ExpectVector(o->transform()->localScale(), Vector3::one(), o->name());

    // The same record is extended, so sF is still 1.2. The front must therefore end at (0.9, 1.2,
    // 1.2), with width and size combined and neither undoing the other.
    d.wF = 0.9f;
    d.dF = 1.4f;
    d.hR = 0.2f;
    d.sR = 1.1f;
    ASSERT_TRUE(car->SetTuning(d));
    for (GameObject* o : {R[0], R[1], M[4], M[5]})
        ExpectVector(o->transform()->localScale(), {0.9f, 1.2f, 1.2f}, o->name());
    for (GameObject* o : {R[2], R[3], M[6], M[7]})
        ExpectVector(o->transform()->localScale(), {1, 1.1f, 1.1f}, o->name());
    // The offset is the new x itself, not a shift added to the old one. Even front indices get 1.4
    // and odd ones the mirrored -1.4, while y and z stay as they were.
    ExpectVector(M[0]->transform()->localPosition(), {1.4f, m0.y, m0.z});
    EXPECT_FLOAT_EQ(M[4]->transform()->localPosition().x, 1.4f);
    EXPECT_FLOAT_EQ(M[1]->transform()->localPosition().x, -1.4f);
    EXPECT_FLOAT_EQ(M[5]->transform()->localPosition().x, -1.4f);
    EXPECT_FLOAT_EQ(M[1]->transform()->localPosition().z, m0.z);
    for (GameObject* o : {M[2], M[3], M[6], M[7]})
        EXPECT_FLOAT_EQ(o->transform()->localPosition().y, 0.2f) << o->name();
    EXPECT_FLOAT_EQ(M[2]->transform()->localPosition().x, m2.x);  // no rear offset given
    EXPECT_FLOAT_EQ(M[0]->transform()->localPosition().y, m0.y);  // no front height given
}

TEST_F(CarsWheels, StoredFitmentIsHeldToTheSliderRanges) {
    // What no slider can store: an edited store, or an older build's ranges.
    prefs().SetFloat("DepartureFront0", 3e38f);
    prefs().SetFloat("SizeREAR0", -3e38f);
    prefs().SetFloat("HeightFront0", 1e30f);
    // The stored sign is the opposite of the collider's camber: 90 is read as -90 and then held to
    // -5.
    prefs().SetFloat("CollapseREAR0", 90.0f);
    prefs().SetFloat("WidthFront0", 1.1f);  // in range: kept
    // The capture has to exist before Parked(), because the message is written during the start
    // step.
    engine::LogCapture cap(world.log());
    T_Rings* car = Parked();
    GameObject* m0 = car->ArrayForTuning[2][0];
    GameObject* m1 = car->ArrayForTuning[2][1];
    EXPECT_FLOAT_EQ(m0->transform()->localPosition().x, fitment::kOffsetFront.max);
    EXPECT_FLOAT_EQ(m1->transform()->localPosition().x, -fitment::kOffsetFront.max);
    EXPECT_FLOAT_EQ(m0->transform()->localPosition().y, fitment::kHeight.max);
    EXPECT_FLOAT_EQ(car->razval[2]->transform()->localScale().y, fitment::kSize.min);
    EXPECT_FLOAT_EQ(car->razval[0]->transform()->localScale().x, 1.1f);
    auto* controller = car->GetComponent<engine::CarController>();
    EXPECT_FLOAT_EQ(controller->RearLeftWheelCollider->camber, -fitment::kCamber.max);
    // One message lists the held values with their old and new numbers. The front width of 1.1 was
    // in range and so does not appear.
    EXPECT_TRUE(
        cap.Contains("Stored fitment of car 0 held to the slider ranges: sR -3E+38 to "
                     "0.5, dF 3E+38 to 1.55, hF 1E+30 to 0.7, cR -90 to -5"));
}

TEST_F(CarsWheels, CamberReorientsTheAxleThenSetsItsColliders) {
    T_Rings* car = Parked();
    GameObject* R0 = car->razval[0];
    GameObject* R1 = car->razval[1];
    // Odd angles on all three axes make it visible which ones the camber step resets and which it
    // keeps.
    R0->transform()->set_localRotation(Quaternion::Euler(30, 10, 7));
    R1->transform()->set_localRotation(Quaternion::Euler(20, 15, 9));
    TuningData d = Plain(car);
    d.cF = -5;
    ASSERT_TRUE(car->SetTuning(d));
    // The two sides are treated differently. Object 0 keeps its x of 30 but has y set to 180 and z
    // to 0, while object 1 keeps both x and y and loses just its z.
    EXPECT_EQ(R0->transform()->localRotation(), Quaternion::Euler(30, 180, 0));
    EXPECT_EQ(R1->transform()->localRotation(), Quaternion::Euler(20, 15, 0));
    auto* controller = car->GetComponent<engine::CarController>();
    EXPECT_FLOAT_EQ(controller->FrontLeftWheelCollider->camber, -5);
    EXPECT_FLOAT_EQ(controller->FrontRightWheelCollider->camber, -5);
    EXPECT_FLOAT_EQ(controller->RearLeftWheelCollider->camber, 0);
    EXPECT_FLOAT_EQ(controller->RearRightWheelCollider->camber, 0);
}

TEST_F(CarsWheels, EveryWheelThatIsNotFrontCountsAsRear) {
    // Two more axles' worth of package wheels below the car.
    GameObject* extra = world.CreateObject("Extra", model->transform());
    for (const char* n : {"X1", "X2"}) {
        GameObject* w = world.CreateObject(n, extra->transform());
        w->AddComponent<engine::WheelCollider>();
        w->AddComponent<engine::CarWheelCollider>();
    }
    T_Rings* car = Parked();
    auto wheels = car->gameObject()->GetComponentsInChildren<engine::CarWheelCollider>();
    ASSERT_EQ(wheels.size(), 6u);
    car->SetRearCambers(2.5f);
    // The front is set after the rear, so if this call touched a rear wheel, its 2.5 would be
    // overwritten with -1.5 and the loop would catch it.
    car->SetFrontCambers(-1.5f);
    auto* controller = car->GetComponent<engine::CarController>();
    int rear = 0;
    for (auto* w : wheels) {
        bool front = controller->IsFrontWheel(w);
        EXPECT_FLOAT_EQ(w->camber, front ? -1.5f : 2.5f) << w->gameObject()->name();
        rear += !front;
    }
    EXPECT_EQ(rear, 4);
}

TEST_F(CarsWheels, CamberWithoutControllerChangesNothing) {
    GameObject* bare = world.CreateObject("Bare");
    auto* car = bare->AddComponent<T_Rings>();
    GameObject* w = world.CreateObject("W", bare->transform());
    w->AddComponent<engine::WheelCollider>();
    auto* pw = w->AddComponent<engine::CarWheelCollider>();
    // Without a CarController there is nothing to say which wheels are front, so both setters must
    // leave the collider at 0 and return normally.
    car->SetFrontCambers(3);
    car->SetRearCambers(3);
    EXPECT_FLOAT_EQ(pw->camber, 0);
}

TEST_F(CarsWheels, BodyKitChoicesOnlyEverSwitchOn) {
    // Category 5 is the spoiler slot with three options, all off in the model: the stored
    // choice alone decides, so the stock option 0 is not left on beside a bought one.
    struct Case {
        int choice;
        bool on[3];
    };
    // The choice is a zero-based option index: 2 switches on the last option, while 3 and -1 lie
    // outside the group and switch on nothing. Option 1 is on in each row because the test itself
    // activates it.
    const Case cases[] = {
        {2, {false, true, true}}, {3, {false, true, false}}, {-1, {false, true, false}}};
    for (const Case& c : cases) {
        prefs().SetInt("5Tuned0", c.choice);
        // Parked() is not used here, because it would run the start step before option 1 could be
        // switched on by hand.
        GameObject* go = world.Instantiate(model);
        auto* car = go->GetComponent<T_Rings>();
        car->ArrayForTuning[5][1]->SetActive(true);  // switched on by hand before the start
        world.Step();
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(car->ArrayForTuning[5][k]->activeSelf(), c.on[k])
                << "choice " << c.choice << " option " << k;
        world.Destroy(go);
    }
    // A choice never switches another option off, also when applied again.
    prefs().SetInt("5Tuned0", 1);
    T_Rings* car = Parked();
    TuningData d = Plain(car);
    // Option 1 is already on from the stored choice. Applying 2 must add the third option beside
    // it, so both end up on.
    d.tunes[5] = 2;
    ASSERT_TRUE(car->SetTuning(d));
    EXPECT_FALSE(car->ArrayForTuning[5][0]->activeSelf());
    for (int k = 1; k < 3; ++k)
        EXPECT_TRUE(car->ArrayForTuning[5][k]->activeSelf()) << k;
}

TEST_F(CarsWheels, BodyKitSwitchedOnLaterTakesTheCarsPaint) {
    prefs().SetFloat("0ColorR", 0.2f);
    T_Rings* car = Parked();
    GameObject* option = car->ArrayForTuning[5][2];
    ASSERT_FALSE(option->activeSelf());
    option->SetActive(true);
    // Read without a step in between, so the paint has to be in place as soon as SetActive
    // returns. Only red was stored; the other channels are expected at 1.
    auto m = option->GetComponent<engine::Renderer>()->sharedMaterials()[0];
    testing::ExpectColor(m->GetColor("_Color"), {0.2f, 1, 1, 1});
    EXPECT_EQ(m->renderQueue(), 1995);
}

TEST_F(CarsWheels, StoredIndicesThatDoNotFitStopTheStartStepSafely) {
    struct Case {
        const char* key;
        int value;
        const char* log;
    };
    const Case cases[] = {
        {"1Tuned0", 99, "tyre 99"},
        {"0Tuned0", -3, "rim -3"},
        {"0PaintTypeDisks", 7, "rim paint type 7"},
        {"0PaintType", 4, "body paint type 4"},
    };
    for (const Case& c : cases) {
        // Clears the previous case's bad value, so that each round has exactly one index that does
        // not fit.
        prefs().DeleteAll();
        prefs().SetFloat("0ColorR", 0.5f);
        prefs().SetInt(c.key, c.value);
        engine::LogCapture cap(world.log());
        T_Rings* car = Parked();
        EXPECT_TRUE(cap.Contains(c.log)) << c.key;
        // The parts painted themselves when they registered, whatever step stopped.
        EXPECT_FLOAT_EQ(car->GetColorKuzov().r, 0.5f) << c.key;
        // No case gets as far as building a tyre, even when the value that does not fit is a paint
        // type and not a wheel part.
        for (const T_Rings::Wheel& w : car->wheels)
            EXPECT_EQ(w.tyreInstance(), nullptr) << c.key;
        world.Destroy(car->gameObject());
    }
}

TEST_F(CarsWheels, RecordWithAShortOptionListStopsBeforeTheOptions) {
    T_Rings* car = Parked();
    TuningData d = Plain(car);
    d.kuzov = {0, 1, 0, 1};
    d.tunes.resize(4);
    // A size that would show on the front scale if the fitment were reached. It should stay at
    // one.
    d.sF = 2;
    engine::LogCapture cap(world.log());
    EXPECT_FALSE(car->SetTuning(d));
    EXPECT_TRUE(cap.Contains("option list has 4 entries for 7 categories"));
    // SetTuning works through the record in order and does not roll back: the body is already
    // green although the call returned false.
    testing::ExpectColor(car->GetColorKuzov(), {0, 1, 0, 1});
    ExpectVector(car->razval[0]->transform()->localScale(), Vector3::one());
    std::string why;
    EXPECT_FALSE(car->Fits(d, &why));
    EXPECT_NE(why.find("option list"), std::string::npos);
}

TEST(CarsOptionGroup, IndexingOutsideTheGroupIsSafe) {
    engine::World world;
    GameObject* a = world.CreateObject("a");
    GameObject* b = world.CreateObject("b");
    TuningOptionGroup g(std::vector<GameObject*>{a, b});
    EXPECT_EQ(g.Length(), 2);
    EXPECT_EQ(g[0], a);
    // Reading outside the group gives null on both sides, so callers can test the result instead
    // of checking the index first.
    EXPECT_EQ(g[-1], nullptr);
    EXPECT_EQ(g[2], nullptr);
    // A write past the end is ignored and does not grow the group, as the two-element vector read
    // back below confirms.
    g.Set(5, a);
    g.Set(1, a);
    EXPECT_EQ(g[1], a);
    std::vector<GameObject*> back = g;
    EXPECT_EQ(back, (std::vector<GameObject*>{a, a}));
    EXPECT_EQ(TuningOptionGroup(3).Length(), 3);
    // A negative length is taken as an empty group.
    EXPECT_EQ(TuningOptionGroup(-2).Length(), 0);
}

TEST_F(CarsWheels, CatalogueIsLoadedOnceAndAgainWhenGone) {
    WheelsTunings* first = WheelsTunings::Instance(world);
    ASSERT_NE(first, nullptr);
    // The same pointer shows that the second call reuses the loaded catalogue.
    EXPECT_EQ(WheelsTunings::Instance(world), first);
    EXPECT_EQ(first->Disk(4), nullptr);
    EXPECT_EQ(first->Tire(-1), nullptr);
    engine::Resources::Of(world).UnloadAsset(WheelsTunings::kResourcePath);
    // The replacement has two rims where the first catalogue had four, so the size check at the
    // end shows which one Instance returned.
    content::BuildWheelsTunings(world, {2, 2});
    WheelsTunings* second = WheelsTunings::Instance(world);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->disks.size(), 2u);
}

TEST_F(CarsWheels, DestroyingTheCarDisposesItsWheels) {
    T_Rings* car = Parked();
    // Refs are held instead of raw pointers because they are tested after the objects are gone.
    // They turn false then, and holding them does not keep the parts alive.
    engine::Ref<GameObject> tyre = car->wheels[0].tyreInstance();
    engine::Ref<GameObject> pivot = car->wheels[0].newPivot();
    world.Destroy(car->gameObject());
    world.Step();
    EXPECT_FALSE(tyre);
    EXPECT_FALSE(pivot);
}

}  // namespace
}  // namespace game
