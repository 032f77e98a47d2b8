// What a player meets in the real tuning and garage scenes: a bought body-kit option replaces
// the stock one, the fitment sliders keep the wheels at the body's sides and scale them once,
// and stepping rims keeps the paint the panel holds.
#include <cmath>
#include <string>
#include <vector>

#include "content/garage/catalogue.h"
#include "engine/render/material.h"
#include "game/cars/fitment_limits.h"
#include "tuning_fixture.h"

namespace game::testing {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

// Plays the real scenes through button taps and slider values, then checks the car's objects, its
// materials and the stored prefs. All scenes load into one World and share its prefs, which is how
// a choice made on the tuning screen reaches the garage. A test opens a scene first and reads the
// car after a step. car() goes through the tuning screen, so once OpenGarage has run the car is
// fetched with SceneCar instead.
class TuningFaults : public TuningFixture {
protected:
    // true selects the real build list; with the stub list the garage would be an empty scene and
    // SceneCar would find nothing there.
    TuningFaults() : TuningFixture(true) {}
    void SetUp() override { prefs().SetInt("FirstRun", 3); }

    // The car of the scene now shown (the tuning car, or the garage's).
    T_Rings* SceneCar() const { return world.FindObjectOfType<T_Rings>(); }
    // The step after the load runs the car's start work, so callers can read the stored choices on
    // it straight away. The return type has to stay void, because ASSERT_NE leaves the function
    // with a plain return.
    void OpenGarage() {
        world.LoadSceneNow(content::scene::kGarage);
        world.Step();
        ASSERT_NE(SceneCar(), nullptr);
    }
    // One flag per option of the category, in index order, so {false, false, true} means that only
    // option 2 is switched on. at() throws when the car has no such category.
    static std::vector<bool> OptionsOn(const T_Rings* car, int category) {
        std::vector<bool> on;
        const TuningOptionGroup& g = car->ArrayForTuning.at(static_cast<size_t>(category));
        for (int k = 0; k < g.Length(); ++k)
            on.push_back(g[k]->activeSelf());
        return on;
    }
    // Where each wheel is in the car's own space, per corner FR, FL, RR, RL: its collider and
    // the wheel object that the driving package poses from it.
    static std::vector<Vector3> WheelPlaces(const T_Rings* car) {
        // Wheel i fills entry 2 * i with its collider and 2 * i + 1 with its wheel object, so four
        // wheels give eight entries. The tests index by this layout. Converting to the root's
        // space makes the result independent of where a scene puts the car.
        std::vector<Vector3> out;
        const engine::Transform* root = car->transform();
        for (const T_Rings::Wheel& w : car->wheels) {
            out.push_back(
                root->InverseTransformPoint(w.colliderTransform->transform()->position()));
            out.push_back(root->InverseTransformPoint(w.visual->transform()->position()));
        }
        return out;
    }
};

TEST_F(TuningFaults, ABoughtBodyKitOptionReplacesTheStockOneEverywhere) {
    // The coins match the price of option 2 exactly: two Next taps go from option 0 to option 2,
    // and the purchase leaves 0.
    Open(0, 4000);
    EXPECT_EQ(OptionsOn(car(), 5), (std::vector<bool>{true, false, false}));
    ASSERT_TRUE(Tap("Canvas/Tiles/Kit0"));
    ASSERT_TRUE(Tap("Canvas/SelectButtons/Next"));
    ASSERT_TRUE(Tap("Canvas/SelectButtons/Next"));
    ASSERT_TRUE(Tap("Canvas/Buy"));
    EXPECT_EQ(prefs().GetInt("Coins"), 0);
    EXPECT_EQ(prefs().GetInt("5Tuned0"), 2);
    EXPECT_EQ(OptionsOn(car(), 5), (std::vector<bool>{false, false, true}));

    // The garage builds its own car, so the choice can only arrive through the prefs. Category 6
    // was never bought from and has to stay on option 0.
    OpenGarage();
    EXPECT_EQ(OptionsOn(SceneCar(), 5), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(OptionsOn(SceneCar(), 6), (std::vector<bool>{true, false})) << "the stock bumper";
}

TEST_F(TuningFaults, StockFitmentValuesReproduceEveryModelsOwnWheelPlaces) {
    const std::vector<content::CatalogueCar>& cars = content::Cars();
    for (size_t id = 0; id < cars.size(); ++id) {
        const content::CarModelSpec& m = cars[id].model;
        // The fitment keys end in the car's id, so the values stored for one car do not touch the
        // next one in the loop.
        const std::string car = std::to_string(id);
        // What the panel stores when a player moves each slider back to its stock value.
        prefs().SetFloat("DepartureFront" + car, fitment::kOffsetFront.stock);
        prefs().SetFloat("DepartureREAR" + car, fitment::kOffsetRear.stock);
        prefs().SetFloat("HeightFront" + car, fitment::kHeight.stock);
        prefs().SetFloat("HeightREAR" + car, fitment::kHeight.stock);
        prefs().SetInt("CarID", static_cast<int>(id));
        OpenGarage();
        world.Step();
        // Expected places in the corner order of WheelPlaces: right is +halfTrack, left is
        // -halfTrack, and the front pair comes before the rear pair.
        const std::vector<Vector3> model{{m.halfTrack, m.wheelHeight, m.frontAxle},
                                         {-m.halfTrack, m.wheelHeight, m.frontAxle},
                                         {m.halfTrack, m.wheelHeight, m.rearAxle},
                                         {-m.halfTrack, m.wheelHeight, m.rearAxle}};
        const std::vector<Vector3> places = WheelPlaces(SceneCar());
        // Has to stop the test on a mismatch, because the loop below reads up to places[7].
        ASSERT_EQ(places.size(), 8u);
        for (size_t i = 0; i < 4; ++i) {
            // For i = 1, the front left corner, this compares places[2], the collider, on all
            // three axes. The check after it takes places[3], the wheel object, and compares x
            // alone, within 0.02.
            ExpectVector(places[2 * i], model[i], "car " + car + " collider " + std::to_string(i));
            EXPECT_NEAR(places[2 * i + 1].x, model[i].x, 0.02f) << "car " << car << " wheel " << i;
        }
    }
}

TEST_F(TuningFaults, EveryOffsetAndHeightKeepsTheWheelsAtTheBodysSides) {
    struct Row {
        const char* path;
        float stock;
    };
    const Row rows[] = {{"Offset/Front", fitment::kOffsetFront.stock},
                        {"Offset/Rear", fitment::kOffsetRear.stock},
                        {"Height/Front", fitment::kHeight.stock},
                        {"Height/Rear", fitment::kHeight.stock}};
    const std::vector<content::CatalogueCar>& cars = content::Cars();
    for (size_t id = 0; id < cars.size(); ++id) {
        const content::CarModelSpec& m = cars[id].model;
        Open(static_cast<int>(id));
        ASSERT_TRUE(Tap("Canvas/Tiles/Fitment"));
        for (const Row& row : rows) {
            engine::Slider* slider = SliderAt(std::string("Canvas/Fitment/") + row.path);
            ASSERT_NE(slider, nullptr);
            // Both ends of the slider's own range are tried, so the test follows the limits if
            // they change.
            for (float v : {slider->minValue(), slider->maxValue()}) {
                slider->set_value(v);
                world.Step();
                const std::vector<Vector3> places = WheelPlaces(car());
                // i / 2 is the corner and its parity gives the side: i = 3 is corner 1, FL, side
                // -1, while i = 4 is corner 2, RR, side +1.
                for (size_t i = 0; i < places.size(); ++i) {
                    // Collider and wheel object of FR, FL, RR, RL: FR and RR on the right (+x).
                    const float side = (i / 2) % 2 == 0 ? 1.0f : -1.0f;
                    const std::string what = "car " + std::to_string(id) + " " + row.path + " at " +
                                             std::to_string(v) + ", place " + std::to_string(i);
                    // Multiplying by side folds left onto right, so one pair of bounds serves
                    // both. With a halfTrack of 0.7 the result must lie between 0.5 and 0.9; a
                    // wheel that ended up on the wrong side gives a negative number and fails
                    // here.
                    EXPECT_GT(places[i].x * side, m.halfTrack - 0.2f) << what;
                    EXPECT_LT(places[i].x * side, m.halfTrack + 0.2f) << what;
                    // Even entries are colliders; the height is checked for them and not for the
                    // wheel objects.
                    if (i % 2 == 0) {
                        EXPECT_NEAR(places[i].y, m.wheelHeight, 0.25f) << what;
                    }
                }
            }
            // Puts the row back to stock so that the next row is measured with this one out of the
            // way.
            slider->set_value(row.stock);
        }
    }
}

TEST_F(TuningFaults, SizeAndWidthScaleTheWheelOnce) {
    Open(0);
    ASSERT_TRUE(Tap("Canvas/Tiles/Fitment"));
    SliderAt("Canvas/Fitment/Size/Front")->set_value(1.2f);
    SliderAt("Canvas/Fitment/Width/Front")->set_value(1.2f);
    world.Step();
    for (size_t i : {0u, 1u}) {
        const T_Rings::Wheel& w = car()->wheels[i];
        // Applying the factor at two levels of the hierarchy would show as 1.2 * 1.2 = 1.44 here,
        // which is why the world scale is read and not the local one.
        ExpectVector(w.visual->transform()->lossyScale(), {1.2f, 1.2f, 1.2f},
                     "wheel " + std::to_string(i));
        const float s = T_Rings::Wheel::scale;
        const Vector3 tyre = w.tyreInstance()->transform()->lossyScale();
        // The tyre has its own base scale s and a further 1.25 on x, so x comes to 1.5 * s and y
        // to 1.2 * s, with the slider's 1.2 counted once in each.
        EXPECT_NEAR(tyre.x, 1.2f * s * 1.25f, 1e-4f);
        EXPECT_NEAR(tyre.y, 1.2f * s, 1e-4f);
    }
    ExpectVector(car()->wheels[2].visual->transform()->lossyScale(), {1, 1, 1}, "rear");
}

TEST_F(TuningFaults, NewRimsTakeThePaintThePanelHolds) {
    Open(0, 20000);
    // The swatch indices must match the buttons tapped below: 2 is Red and 3 is Blue.
    const Color red = content::PaintSwatches()[2].color;
    const Color blue = content::PaintSwatches()[3].color;
    ASSERT_TRUE(Tap("Canvas/Tiles/RimPaint"));
    ASSERT_TRUE(Tap("Canvas/RimPaint/Picker1/Red"));
    SliderAt("Canvas/RimPaint/PaintType")->set_value(2.0f);
    ASSERT_TRUE(Tap("Canvas/Tiles/Calipers"));
    ASSERT_TRUE(Tap("Canvas/CaliperPaint/Picker/Blue"));

    // Checks the paint twice, through the car's getters and on the material of each rim now
    // mounted, because a getter could still answer correctly while a newly fitted rim shows
    // another colour. The smoothness shows that preset 2 came along with the colour.
    auto expectPreview = [&](const std::string& when) {
        ExpectColor(car()->GetColorDisks(), red, "rims " + when);
        ExpectColor(car()->GetColorCalipers(), blue, "calipers " + when);
        for (const T_Rings::Wheel& w : car()->wheels) {
            auto* rim = w.diskInstance()->GetComponent<engine::Renderer>();
            const engine::MaterialPtr m = rim->sharedMaterials()[0];
            ExpectColor(m->GetColor("_BaseColor"), red, "rim material " + when);
            EXPECT_FLOAT_EQ(m->GetFloat("_Smoothness"), T_Rings::diskPaintTypes[2].smoothness)
                << when;
        }
    };
    ASSERT_TRUE(Tap("Canvas/Tiles/Rims"));
    ASSERT_TRUE(Tap("Canvas/SelectButtons/Next"));
    // RimOnCar gives 1 only if all wheels show rim 1; wheels that differ give -1.
    ASSERT_EQ(RimOnCar(), 1);
    expectPreview("after the next rim");
    ASSERT_TRUE(Tap("Canvas/Tiles/Tyres"));
    ASSERT_TRUE(Tap("Canvas/SelectButtons/Next"));
    expectPreview("after the next tyre");

    // Save stores what the car shows, and the garage shows what was stored.
    ASSERT_TRUE(Tap("Canvas/Tiles/RimPaint"));
    // Opening the panel again puts the rims back to the stored colour, so red has to be picked
    // once more before the save. The preset is not picked again and is still expected to be stored
    // as 2.
    ASSERT_TRUE(Tap("Canvas/RimPaint/Picker1/Red"));
    ASSERT_TRUE(Tap("Canvas/SaveBar/Save"));
    EXPECT_EQ(prefs().GetInt("0PaintTypeDisks"), 2);
    // The fallback of -1 lies outside the range of a colour channel, so a missing key fails the
    // comparison.
    EXPECT_FLOAT_EQ(prefs().GetFloat("0CalipersB", -1.0f), blue.b);
    EXPECT_FLOAT_EQ(prefs().GetFloat("0DiskiR", -1.0f), red.r);
    OpenGarage();
    ExpectColor(SceneCar()->GetColorDisks(), red, "garage rims");
    ExpectColor(SceneCar()->GetColorCalipers(), blue, "garage calipers");
}

}  // namespace
}  // namespace game::testing
