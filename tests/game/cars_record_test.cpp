/*
 * Checks the tuning record that a car reads from its stored keys, the acceptance test for such a
 * record and what the start step applies from it. Each test stores its keys before Spawn, whose
 * world step starts the car. ReadStoredTuning then rebuilds the record from the same keys, so
 * record and car can be compared. SetTuning must leave the car as it was when the record holds a
 * value that is not finite.
 */
#include <gtest/gtest.h>

#include "cars_fixture.h"
#include "engine/vehicle/car_controller.h"

namespace game {
namespace {

using testing::CarsFixture;
using testing::ExpectColor;

class CarsRecord : public CarsFixture {};

TEST_F(CarsRecord, NothingStoredGivesWhiteNullsAndZeros) {
    T_Rings* car = Spawn(5);
    TuningData d = car->ReadStoredTuning();
    EXPECT_EQ(d.paintID, 0);
    EXPECT_EQ(d.disksPaintID, 0);
    for (const MyColor* c : {&d.kuzov, &d.kuzov2, &d.disks, &d.disks2, &d.salon, &d.calipers})
        EXPECT_EQ(*c, (MyColor{1, 1, 1, 1}));
    // Fitments are optional values: a missing key gives no value, not 0, and the JSON below writes
    // it as null and does not leave it out.
    for (const auto* v : {&d.sF, &d.sR, &d.wF, &d.wR, &d.dF, &d.dR, &d.hF, &d.hR, &d.cF, &d.cR})
        EXPECT_FALSE(v->has_value());
    EXPECT_EQ(d.tyre, 0);
    EXPECT_EQ(d.disk, 0);
    // One entry for each option group of the car, which is seven for this model, as the JSON
    // shows.
    EXPECT_EQ(d.tunes, std::vector<int>(car->ArrayForTuning.size(), 0));
    const std::string json = ToJson(d);
    for (const char* k : {"sF", "sR", "wF", "wR", "dF", "dR", "hF", "hR", "cF", "cR"})
        EXPECT_NE(json.find(std::string("\"") + k + "\":null"), std::string::npos) << k;
    EXPECT_NE(json.find("\"tunes\":[0,0,0,0,0,0,0]"), std::string::npos) << json;
    EXPECT_NE(json.find("\"salon\":{\"r\":1.0,\"g\":1.0,\"b\":1.0,\"a\":1.0}"), std::string::npos);
}

// The car ID stands first in paint keys but last in option and fitment keys. "0Tuned5" is option
// group 0 of car 5. Groups 0 and 1 are the rim and the tyre, so their values 3 and 2 appear in
// `disk` and `tyre` and again in `tunes`.
TEST_F(CarsRecord, StoredKeysOfTheCarAreRead) {
    prefs().SetInt("5PaintType", 2);
    prefs().SetInt("5PaintTypeDisks", 1);
    prefs().SetFloat("5Diski1B", 0.25f);
    prefs().SetInt("0Tuned5", 3);
    prefs().SetInt("1Tuned5", 2);
    prefs().SetInt("6Tuned5", 1);
    prefs().SetFloat("SizeFront5", 1.2f);
    prefs().SetFloat("DepartureREAR5", -1.35f);
    prefs().SetFloat("HeightFront5", 0.4f);
    prefs().SetFloat("CollapseREAR5", -2.0f);
    prefs().SetFloat("SizeFront4", 9.0f);  // another car's key
    T_Rings* car = Spawn(5);
    TuningData d = car->ReadStoredTuning();
    EXPECT_EQ(d.paintID, 2);
    EXPECT_EQ(d.disksPaintID, 1);
    EXPECT_EQ(d.disks2, (MyColor{1, 1, 0.25f, 1}));
    EXPECT_EQ(d.disk, 3);
    EXPECT_EQ(d.tyre, 2);
    EXPECT_EQ(d.tunes, (std::vector<int>{3, 2, 0, 0, 0, 0, 1}));
    EXPECT_EQ(d.sF, 1.2f);
    EXPECT_EQ(d.dR, -1.35f);
    EXPECT_EQ(d.hF, 0.4f);
    // Camber changes sign when it is read, so the stored -2.0 becomes 2.0; the other fitments keep
    // theirs.
    EXPECT_EQ(d.cR, 2.0f);
    EXPECT_FALSE(d.sR.has_value());
    EXPECT_FALSE(d.cF.has_value());
    // And the start step applied them.
    EXPECT_EQ(car->wheels[0].diskIndex(), 3);
    EXPECT_EQ(car->wheels[0].tyreIndex(), 2);
    EXPECT_TRUE(car->ArrayForTuning[6][1]->activeSelf());
    EXPECT_FLOAT_EQ(car->razval[0]->transform()->localScale().y, 1.2f);
}

// A stored 5.0 is -5.0 in the record and on both front colliders. Nothing is stored for the rear,
// so its collider stays at 0.
TEST_F(CarsRecord, StoredCamberIsNegatedForTheColliders) {
    prefs().SetFloat("CollapseFront5", 5.0f);
    T_Rings* car = Spawn(5);
    TuningData d = car->ReadStoredTuning();
    ASSERT_TRUE(d.cF.has_value());
    EXPECT_FLOAT_EQ(*d.cF, -5.0f);
    auto* controller = car->GetComponent<engine::CarController>();
    EXPECT_FLOAT_EQ(controller->FrontLeftWheelCollider->camber, -5.0f);
    EXPECT_FLOAT_EQ(controller->FrontRightWheelCollider->camber, -5.0f);
    EXPECT_FLOAT_EQ(controller->RearLeftWheelCollider->camber, 0.0f);
}

// Defaults apply to each channel separately, so one stored channel does not turn the others to 0.
TEST_F(CarsRecord, ColourWithOnlyRedStoredIsRedOneOneOne) {
    prefs().SetFloat("5CalipersR", 0.3f);
    T_Rings* car = Spawn(5);
    EXPECT_EQ(car->ReadStoredTuning().calipers, (MyColor{0.3f, 1, 1, 1}));
    ExpectColor(car->GetColorCalipers(), {0.3f, 1, 1, 1});
}

// The key exists but holds an integer. It counts as missing, so the width scale stays at 1 and not
// 2.
TEST_F(CarsRecord, FitmentKeyOfAnotherTypeIsIgnoredWithALogLine) {
    prefs().SetInt("WidthFront5", 2);
    engine::LogCapture cap(world.log());
    T_Rings* car = Spawn(5);
    EXPECT_FALSE(car->ReadStoredTuning().wF.has_value());
    EXPECT_TRUE(cap.Contains("Stored fitment 'WidthFront5' is not a float"));
    EXPECT_FLOAT_EQ(car->razval[0]->transform()->localScale().x, 1.0f);
}

TEST_F(CarsRecord, FitsRefusesWhatTheCarCannotTake) {
    T_Rings* car = Spawn();
    TuningData ok = car->ReadStoredTuning();
    std::string why;
    ASSERT_TRUE(car->Fits(ok, &why)) << why;
    struct Case {
        const char* name;
        void (*change)(TuningData&);
        const char* reason;
    };
    // The presets 4 and 3 are the first past the four body and three rim entries. Each case breaks
    // one field and names a piece of the expected reason.
    const Case cases[] = {
        {"body preset", [](TuningData& d) { d.paintID = 4; }, "body paint type 4"},
        {"negative body preset", [](TuningData& d) { d.paintID = -1; }, "body paint type -1"},
        {"rim preset", [](TuningData& d) { d.disksPaintID = 3; }, "rim paint type 3"},
        {"tyre", [](TuningData& d) { d.tyre = 3; }, "tyre 3"},
        {"rim", [](TuningData& d) { d.disk = -1; }, "rim -1"},
        {"short options", [](TuningData& d) { d.tunes.pop_back(); }, "option list"},
        {"nan fitment", [](TuningData& d) { d.hR = NAN; }, "not finite"},
        {"infinite colour", [](TuningData& d) { d.salon.g = INFINITY; }, "not finite"},
    };
    for (const Case& c : cases) {
        // Starts each case from the accepted record, so its single change must be the cause of the
        // refusal.
        TuningData d = ok;
        c.change(d);
        // Cleared so that a reason left by the previous case cannot satisfy the search.
        why.clear();
        EXPECT_FALSE(car->Fits(d, &why)) << c.name;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
    }
    // Option values outside their group fit: such a choice switches nothing.
    TuningData d = ok;
    d.tunes[5] = 40;
    EXPECT_TRUE(car->Fits(d, &why)) << why;
}

TEST_F(CarsRecord, NonFiniteFitmentStopsBeforeAnyTransformChanges) {
    T_Rings* car = Spawn();
    TuningData d = car->ReadStoredTuning();
    // A valid change paired with a bad one. If values were applied as they were checked, the front
    // scale would already be 1.5 when the bad camber was found; it must still be 1.
    d.sF = 1.5f;
    d.cR = NAN;
    engine::LogCapture cap(world.log());
    EXPECT_FALSE(car->SetTuning(d));
    EXPECT_TRUE(cap.Contains("not finite"));
    EXPECT_FLOAT_EQ(car->razval[0]->transform()->localScale().y, 1.0f);
}

}  // namespace
}  // namespace game
