// The tuning screen's fitment panel: loading, the ten change handlers, the copy buttons, the
// labels, the keys, and the stored values at work on the car in later scenes.
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/car_wheel_collider.h"
#include "engine/vehicle/vehicle_registry.h"
#include "net/bridge/network.h"
#include "tuning_fixture.h"

namespace game::testing {
namespace {

using engine::GameObject;
using engine::Vector3;
using tuning::FitmentLabel;

// Tests the fitment values at three levels: the label text as a plain function, the open panel
// working on a live car, and the stored values on cars that later scenes build. On the panel a
// slider change runs a handler that moves or scales the car's objects, rewrites the label and
// stores a key ending in the car's id. Opening the panel runs the other way, from key or default
// to slider. The later scenes share nothing with the tuning screen but the prefs of the same
// World.
TEST(TuningFitmentLabels, RoundInSinglePrecisionThenTiesToEven) {
    // The kind picks the formula. FromMinimum shows value - minimum, Height shows 1 - (value -
    // minimum) and so falls as the value rises, and Camber shows the value itself rounded to a
    // whole number, whatever the minimum is.
    struct Case {
        FitmentLabel kind;
        float value, minimum;
        const char* text;
    };
    // 0.125 and 0.375 are exact in binary, so they are true ties at two decimals and go to the
    // even digit: 0.12 and 0.38. Camber does the same with whole numbers, 2.5 to 2 and 3.5 to 4.
    // Trailing zeros are dropped, and -0.4 gives "0" with no minus sign.
    const std::vector<Case> cases{
        {FitmentLabel::FromMinimum, 0.125f, 0.0f, "0.12"},
        {FitmentLabel::FromMinimum, 0.375f, 0.0f, "0.38"},
        {FitmentLabel::FromMinimum, 1.0f, 0.5f, "0.5"},
        {FitmentLabel::FromMinimum, 1.4f, 1.0f, "0.4"},
        {FitmentLabel::FromMinimum, 1.5f, 0.5f, "1"},
        {FitmentLabel::FromMinimum, -1.4f, -1.8f, "0.4"},
        {FitmentLabel::Height, 0.5f, 0.0f, "0.5"},
        {FitmentLabel::Height, 0.2f, 0.0f, "0.8"},
        {FitmentLabel::Height, 0.0f, 0.0f, "1"},
        {FitmentLabel::Height, 1.0f, 0.0f, "0"},
        {FitmentLabel::Camber, 3.0f, -5.0f, "3"},
        {FitmentLabel::Camber, 2.5f, -5.0f, "2"},
        {FitmentLabel::Camber, 3.5f, -5.0f, "4"},
        {FitmentLabel::Camber, -3.5f, -5.0f, "-4"},
        {FitmentLabel::Camber, -0.4f, -5.0f, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tuning::FitmentLabelText(c.kind, c.value, c.minimum), c.text)
            << "value " << c.value << " minimum " << c.minimum;
}

// Each test starts on car 0 with no fitment stored and the panel still closed. In the checks
// below, indices 0, 1, 4 and 5 follow the front sliders and 2, 3, 6 and 7 the rear ones; for the
// razval objects that is 0 and 1 against 2 and 3.
class TuningFitmentTest : public TuningFixture {
protected:
    void SetUp() override { Open(0); }

    // R0..R3 and M0..M7 of the car.
    GameObject* R(int i) const { return car()->razval.at(static_cast<size_t>(i)).get(); }
    // Category 2 of the tuning arrays; the tests expect indices 0 to 7 to exist.
    GameObject* M(int i) const { return car()->ArrayForTuning.at(2)[i]; }
    static Vector3 Scale(GameObject* go) { return go->transform()->localScale(); }
    static Vector3 Pos(GameObject* go) { return go->transform()->localPosition(); }

    // Looks the slider up among active objects, so the Fitment panel must be open. With the panel
    // closed the lookup records a failure and gives null.
    engine::Slider* Slider(const std::string& row, const char* side) const {
        return SliderAt("Canvas/Fitment/" + row + "/" + side);
    }
    std::string Label(const std::string& row, const char* side) const {
        return TextAt("Canvas/Fitment/" + row + "/" + side + "Value");
    }
    // set_value raises the change event when the value differs, so this runs the whole handler as
    // a drag would. The panel must be open, because the slider is used without a null check.
    void Slide(const std::string& row, const char* side, float v) {
        Slider(row, side)->set_value(v);
    }
    // Collects the camber of one axle. Comparing the result with a two-element list also checks
    // that the axle has exactly two colliders, and since both get the same value their order does
    // not matter.
    std::vector<float> Cambers(bool front) const {
        auto* controller = car()->GetComponent<engine::CarController>();
        std::vector<float> out;
        for (auto* w : car()->gameObject()->GetComponentsInChildren<engine::CarWheelCollider>())
            if (controller->IsFrontWheel(w) == front) out.push_back(w->camber);
        return out;
    }
};

TEST_F(TuningFitmentTest, WithNothingStoredThePanelLoadsTheDefaults) {
    // Has to exist before the tap, because the line it looks for is logged while the panel opens.
    engine::LogCapture cap(world.log());
    ASSERT_TRUE(Tap("Canvas/Tiles/Fitment"));
    struct Row {
        const char* name;
        float front, rear;
        const char *frontLabel, *rearLabel;
    };
    // The labels follow from the slider minimums: Offset 1.4 with a minimum of 1.25 reads 0.15,
    // Size 1.0 with 0.5 reads 0.5, and Height 0.5 with 0.3 reads 1 - 0.2 = 0.8.
    const std::vector<Row> rows{
        {"Size", 1.0f, 1.0f, "0.5", "0.5"},   {"Width", 1.0f, 1.0f, "0.5", "0.5"},
        {"Height", 0.5f, 0.5f, "0.8", "0.8"}, {"Offset", 1.4f, -1.4f, "0.15", "0.15"},
        {"Camber", 0.0f, 0.0f, "0", "0"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(Slider(r.name, "Front")->value(), r.front) << r.name;
        EXPECT_EQ(Slider(r.name, "Rear")->value(), r.rear) << r.name;
        EXPECT_EQ(Label(r.name, "Front"), r.frontLabel) << r.name;
        EXPECT_EQ(Label(r.name, "Rear"), r.rearLabel) << r.name;
    }
    EXPECT_TRUE(cap.Contains("0   hello"));
    // The scene's sliders already hold the defaults, so nothing moved and nothing was stored.
    for (const char* key : {"SizeFront0", "WidthREAR0", "HeightFront0", "DepartureREAR0"})
        EXPECT_FALSE(prefs().HasKey(key)) << key;
}

TEST_F(TuningFitmentTest, ASliderAwayFromItsDefaultIsMovedStoredAndApplied) {
    // The panel is closed: the slider is reached through the screen.
    screen()->SliderForSizeOfWheel->set_value(1.3f);
    // Shows that the handler ran with the panel closed. It also stored 1.3, which is why the key
    // is deleted next; otherwise the panel would load 1.3 and not the default.
    ASSERT_EQ(Scale(R(0)).y, 1.3f);
    prefs().DeleteKey("SizeFront0");  // nothing stored, the slider elsewhere
    ASSERT_TRUE(Tap("Canvas/Tiles/Fitment"));
    // Going from 1.3 to the default is a real change, so the handler runs, stores 1.0 and scales
    // the objects back. In the test above the sliders already stood at their defaults and no key
    // appeared.
    EXPECT_EQ(Slider("Size", "Front")->value(), 1.0f);
    EXPECT_EQ(prefs().GetFloat("SizeFront0", -1.0f), 1.0f);
    ExpectVector(Scale(R(0)), {1, 1, 1});
}

TEST_F(TuningFitmentTest, StoredValuesAreLoadedAndClampedIntoTheSliders) {
    prefs().SetFloat("SizeFront0", 1.25f);
    prefs().SetFloat("HeightREAR0", 0.4f);
    prefs().SetFloat("WidthFront0", 3.0f);  // outside the slider
    prefs().SetInt("DepartureFront0", 7);   // not a float: counts as absent
    ASSERT_TRUE(Tap("Canvas/Tiles/Fitment"));
    EXPECT_EQ(Slider("Size", "Front")->value(), 1.25f);
    // 1.25 less the minimum of 0.5. The rear height below reads 1 - (0.4 - 0.3) = 0.9.
    EXPECT_EQ(Label("Size", "Front"), "0.75");
    EXPECT_EQ(Slider("Height", "Rear")->value(), 0.4f);
    EXPECT_EQ(Label("Height", "Rear"), "0.9");
    // 3.0 is cut to the slider's maximum of 1.5. That still differs from the 1.0 it held, so the
    // handler runs and writes 1.5 over the stored 3.0.
    EXPECT_EQ(Slider("Width", "Front")->value(), 1.5f);
    EXPECT_EQ(prefs().GetFloat("WidthFront0", -1.0f), 1.5f) << "the clamped value is stored";
    EXPECT_EQ(Slider("Offset", "Front")->value(), 1.4f);
}

TEST_F(TuningFitmentTest, EachHandlerMovesItsObjectsAndStoresItsKey) {
    ASSERT_TRUE(Tap("Canvas/Tiles/Fitment"));
    // Taken before the first slide, so the checks can show that a handler changed its own axis and
    // left the others as they were.
    const Vector3 m0 = Pos(M(0)), m1 = Pos(M(1)), m2 = Pos(M(2)), m4 = Pos(M(4)), m5 = Pos(M(5));
    const Vector3 m6 = Pos(M(6));

    // The front offset is mirrored: M0 and M4 take +1.5 and M1 and M5 take -1.5, each keeping its
    // own y and z.
    Slide("Offset", "Front", 1.5f);
    ExpectVector(Pos(M(0)), {1.5f, m0.y, m0.z}, "M0");
    ExpectVector(Pos(M(4)), {1.5f, m4.y, m4.z}, "M4");
    ExpectVector(Pos(M(1)), {-1.5f, m1.y, m1.z}, "M1");
    ExpectVector(Pos(M(5)), {-1.5f, m5.y, m5.z}, "M5");
    ExpectVector(Pos(M(2)), m2, "rear untouched");
    EXPECT_EQ(prefs().GetFloat("DepartureFront0", -1.0f), 1.5f);
    EXPECT_EQ(Label("Offset", "Front"), "0.25");

    // Width scales x alone and Size scales y and z, so the two can be set in any order without
    // overwriting each other. The rear objects keep their scale of 1.
    Slide("Width", "Front", 1.2f);
    for (int i : {0, 1})
        ExpectVector(Scale(R(i)), {1.2f, 1, 1}, "R" + std::to_string(i));
    for (int i : {4, 5})
        ExpectVector(Scale(M(i)), {1.2f, 1, 1}, "M" + std::to_string(i));
    ExpectVector(Scale(R(2)), {1, 1, 1}, "R2");
    EXPECT_EQ(prefs().GetFloat("WidthFront0", -1.0f), 1.2f);

    Slide("Size", "Rear", 1.1f);
    for (int i : {2, 3})
        ExpectVector(Scale(R(i)), {1, 1.1f, 1.1f}, "R" + std::to_string(i));
    for (int i : {6, 7})
        ExpectVector(Scale(M(i)), {1, 1.1f, 1.1f}, "M" + std::to_string(i));
    EXPECT_EQ(prefs().GetFloat("SizeREAR0", -1.0f), 1.1f);
    EXPECT_EQ(Label("Size", "Rear"), "0.6");

    // The slider value becomes the local y directly, while the label runs the opposite way: 0.4
    // reads 0.9 and 0.3, the minimum, reads 1.
    Slide("Height", "Front", 0.4f);
    for (int i : {0, 1, 4, 5})
        EXPECT_FLOAT_EQ(Pos(M(i)).y, 0.4f) << "M" << i;
    EXPECT_FLOAT_EQ(Pos(M(0)).x, 1.5f) << "x kept";
    EXPECT_EQ(Label("Height", "Front"), "0.9");
    EXPECT_EQ(prefs().GetFloat("HeightFront0", -1.0f), 0.4f);
    Slide("Height", "Front", 0.3f);
    EXPECT_EQ(Label("Height", "Front"), "1");

    // The rear slider works on negative values: M6 takes -1.35 as it is, and M3 and M7 take it
    // negated.
    Slide("Offset", "Rear", -1.35f);
    ExpectVector(Pos(M(6)), {-1.35f, m6.y, m6.z}, "M6");
    EXPECT_FLOAT_EQ(Pos(M(3)).x, 1.35f);
    EXPECT_FLOAT_EQ(Pos(M(7)).x, 1.35f);
    EXPECT_EQ(prefs().GetFloat("DepartureREAR0", 0.0f), -1.35f);
}

TEST_F(TuningFitmentTest, CamberGoesNegatedToTheWheelColliders) {
    ASSERT_TRUE(Tap("Canvas/Tiles/Fitment"));
    Slide("Camber", "Front", 3.0f);
    // The sign flips only on the way to the colliders; the label and the key keep the slider's +3.
    // The untouched rear compares equal to 0 even if a zero was negated, since -0.0f equals 0.0f.
    EXPECT_EQ(Cambers(true), (std::vector<float>{-3.0f, -3.0f}));
    EXPECT_EQ(Cambers(false), (std::vector<float>{0.0f, 0.0f}));
    EXPECT_EQ(Label("Camber", "Front"), "3");
    EXPECT_EQ(prefs().GetFloat("CollapseFront0", 0.0f), 3.0f);
    Slide("Camber", "Rear", -3.5f);
    EXPECT_EQ(Cambers(false), (std::vector<float>{3.5f, 3.5f}));
    // -3.5 is a tie between -3 and -4 and goes to the even one, while the colliders get the exact
    // 3.5.
    EXPECT_EQ(Label("Camber", "Rear"), "-4");
}

TEST_F(TuningFitmentTest, CopyButtonsTakeTheValueOverAndLabelIt) {
    ASSERT_TRUE(Tap("Canvas/Tiles/Fitment"));
    Slide("Size", "Front", 1.2f);
    // A copy has the full effect of a slide on the target: the rear objects are scaled, the label
    // reads 1.2 - 0.5 = 0.7 and the rear key is stored.
    ASSERT_TRUE(Tap("Canvas/Fitment/Size/FrontToRear"));
    EXPECT_EQ(Slider("Size", "Rear")->value(), 1.2f);
    ExpectVector(Scale(R(2)), {1, 1.2f, 1.2f}, "R2");
    ExpectVector(Scale(M(7)), {1, 1.2f, 1.2f}, "M7");
    EXPECT_EQ(Label("Size", "Rear"), "0.7");
    EXPECT_EQ(prefs().GetFloat("SizeREAR0", -1.0f), 1.2f);

    // The same in the other direction, with camber, so the negated value must reach the front
    // colliders too.
    Slide("Camber", "Rear", 2.0f);
    ASSERT_TRUE(Tap("Canvas/Fitment/Camber/RearToFront"));
    EXPECT_EQ(Slider("Camber", "Front")->value(), 2.0f);
    EXPECT_EQ(Cambers(true), (std::vector<float>{-2.0f, -2.0f}));
    EXPECT_EQ(Label("Camber", "Front"), "2");
    EXPECT_EQ(prefs().GetFloat("CollapseFront0", 0.0f), 2.0f);
}

TEST_F(TuningFitmentTest, ACopyTheTargetRangeClampsIsLabelledFromTheTarget) {
    // The offset sliders have mirrored ranges: the front 1.4 does not fit the rear slider,
    // which takes its own nearest value, and label and key show what it holds.
    ASSERT_TRUE(Tap("Canvas/Tiles/Fitment"));
    engine::Slider* rear = Slider("Offset", "Rear");
    ASSERT_TRUE(Tap("Canvas/Fitment/Offset/FrontToRear"));
    EXPECT_EQ(rear->value(), rear->maxValue());
    // The expected text is worked out from the rear slider's own value and minimum. Using the
    // front's 1.4 would give a label that does not fit what the rear holds.
    EXPECT_EQ(
        Label("Offset", "Rear"),
        tuning::FitmentLabelText(FitmentLabel::FromMinimum, rear->maxValue(), rear->minValue()));
    EXPECT_EQ(prefs().GetFloat("DepartureREAR0", 0.0f), rear->maxValue());
    EXPECT_FLOAT_EQ(Pos(M(2)).x, rear->maxValue());
    EXPECT_FLOAT_EQ(Pos(M(3)).x, -rear->maxValue());

    engine::Slider* front = Slider("Offset", "Front");
    // The rear now holds its maximum, which lies below the front's range, so the front lands on
    // its minimum and value - minimum reads 0.
    ASSERT_TRUE(Tap("Canvas/Fitment/Offset/RearToFront"));
    EXPECT_EQ(front->value(), front->minValue());
    EXPECT_EQ(Label("Offset", "Front"), "0");
    EXPECT_EQ(prefs().GetFloat("DepartureFront0", 0.0f), front->minValue());
}

TEST_F(TuningFitmentTest, CopyingAnEqualValueRaisesNoChangeButRewritesLabelAndKey) {
    ASSERT_TRUE(Tap("Canvas/Tiles/Fitment"));
    int changes = 0;
    Slider("Width", "Rear")->onValueChanged.AddListener([&](float) { ++changes; });
    // With the key removed and the label spoiled, only a fresh write can make the checks below
    // pass. Both sliders hold 1.0, so the copy raises no event and the button itself has to write
    // label and key, without help from the handler.
    prefs().DeleteKey("WidthREAR0");
    At("Canvas/Fitment/Width/RearValue")->GetComponent<engine::Label>()->set_text("stale");
    ASSERT_TRUE(Tap("Canvas/Fitment/Width/FrontToRear"));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(Label("Width", "Rear"), "0.5");
    EXPECT_EQ(prefs().GetFloat("WidthREAR0", -1.0f), 1.0f);
}

// ------------------------------------------------------------------------------ later scenes

// The stored fitment at work wherever the car is shown: the real garage scene, and the free-drive
// square, where the offline car loader spawns the car.
class TuningFitmentAppliedTest : public TuningFixture {
protected:
    // Needs the real build list, because the stub list has an empty garage and no square.
    TuningFitmentAppliedTest() : TuningFixture(true) {}
    static T_Rings* TheCar(engine::World& w) { return w.FindObjectOfType<T_Rings>(); }
};

TEST_F(TuningFitmentAppliedTest, TheCarsStartStepAppliesWhatTheScreenStored) {
    prefs().SetInt("FirstRun", 3);
    Open(0, 10000);
    // A bought rim and a saved body colour travel the same way as the fitment.
    ASSERT_TRUE(Tap("Canvas/SelectButtons/Next"));
    // The purchase makes rim 1 the stored one, which is the diskIndex expected in both scenes
    // below.
    ASSERT_TRUE(Tap("Canvas/Buy"));
    ASSERT_TRUE(Tap("Canvas/Tiles/BodyPaint"));
    ASSERT_TRUE(Tap("Canvas/BodyPaint/Picker1/Red"));
    // Paint reaches the prefs through Save, whereas the fitment sliders store at each change. That
    // is why no second save follows them.
    ASSERT_TRUE(Tap("Canvas/SaveBar/Save"));
    ASSERT_TRUE(Tap("Canvas/Tiles/Fitment"));
    SliderAt("Canvas/Fitment/Size/Front")->set_value(1.2f);
    SliderAt("Canvas/Fitment/Offset/Front")->set_value(1.5f);
    SliderAt("Canvas/Fitment/Camber/Front")->set_value(3.0f);

    for (int scene : {content::scene::kGarage, content::scene::kSquare}) {
        // Must be set before the square is loaded, since its offline loader is what spawns the car
        // there.
        if (scene == content::scene::kSquare) net::Network::Of(world).client().SetOfflineMode(true);
        world.LoadSceneNow(scene);
        world.Step();
        // Fetched again for each scene, because loading one replaces the car of the scene before.
        // The prefs are the only thing that carries the setup over.
        T_Rings* c = TheCar(world);
        ASSERT_NE(c, nullptr) << "scene " << scene;
        EXPECT_EQ(c->carID, 0);
        const Vector3 s = c->razval.at(0)->transform()->localScale();
        // Size shows in y and z; x belongs to the width, which was left alone.
        EXPECT_FLOAT_EQ(s.y, 1.2f) << "scene " << scene;
        EXPECT_FLOAT_EQ(s.z, 1.2f) << "scene " << scene;
        EXPECT_FLOAT_EQ(c->ArrayForTuning.at(2)[4]->transform()->localPosition().x, 1.5f);
        EXPECT_FLOAT_EQ(c->ArrayForTuning.at(2)[5]->transform()->localPosition().x, -1.5f);
        auto* controller = c->GetComponent<engine::CarController>();
        ASSERT_NE(controller, nullptr);
        // The stored camber of 3 is negated again when the car starts, as the panel's handler
        // does. The rear has nothing stored and stays at 0.
        EXPECT_EQ(controller->FrontLeftWheelCollider->camber, -3.0f) << "scene " << scene;
        EXPECT_EQ(controller->FrontRightWheelCollider->camber, -3.0f) << "scene " << scene;
        EXPECT_EQ(controller->RearLeftWheelCollider->camber, 0.0f) << "scene " << scene;
        EXPECT_EQ(c->wheels.at(0).diskIndex(), 1) << "scene " << scene;
        ExpectColor(c->GetColorKuzov(), content::PaintSwatches()[2].color,
                    "body in scene " + std::to_string(scene));
    }
}

}  // namespace
}  // namespace game::testing
