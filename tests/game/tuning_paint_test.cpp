// The tuning screen's paint panels: presetting the pickers, live previews, presets and saving.
#include <memory>

#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/resources/resources.h"
#include "game/cars/wheels_tunings.h"
#include "tuning_fixture.h"

namespace game::testing {
namespace {

using engine::Color;
using engine::GameObject;

// Compares three places that hold the paint: the pickers and preset sliders, the car's materials,
// and the prefs. Picking a colour or preset changes the car at once but stays out of the prefs
// until Save, which stores what the car shows for all its parts. Opening a panel goes the other
// way and sets its pickers, and through them the car, from the stored colours. The order of taps
// therefore matters: opening a panel again before saving discards its previews.
class TuningPaintTest : public TuningFixture {
protected:
    // Finds active objects only and records no failure, so the tests must open the panel before
    // they use the result.
    engine::ColorPicker* Picker(const std::string& path) const {
        engine::GameObject* go = world.Find(path);
        return go ? go->GetComponent<engine::ColorPicker>() : nullptr;
    }
    // A missing channel reads as -1, which no expected colour contains, so an absent key cannot
    // pass for white. Alpha is fixed at 1 because the prefs hold no alpha channel.
    static Color StoredColor(engine::PlayerPrefs& p, const std::string& key) {
        return {p.GetFloat(key + "R", -1.0f), p.GetFloat(key + "G", -1.0f),
                p.GetFloat(key + "B", -1.0f), 1.0f};
    }
    // The body material's preset values as the car shows them.
    PaintType BodyFinish() const {
        // The material of the first body part stands for the whole body. The values must stay in
        // the order of PaintType's fields, as the result is compared with entries of the preset
        // tables.
        const engine::Material* m = car()->Kuzov()->at(0).material();
        return {m->GetFloat(T_Rings::SMOOTHNESS), m->GetFloat(T_Rings::COAT_SMOOTHNESS),
                m->GetFloat(T_Rings::METALLIC), m->GetFloat(T_Rings::DARKEN)};
    }
};

TEST_F(TuningPaintTest, OpeningThePanelOnAFreshCarKeepsItWhite) {
    Open(0);
    ExpectColor(car()->GetColorKuzov(), Color::white(), "before");
    ASSERT_TRUE(Tap("Canvas/Tiles/BodyPaint"));
    ExpectColor(Picker("Canvas/BodyPaint/Picker1")->color(), Color::white(), "picker");
    // Opening the panel sets the pickers, and that paints the car. With nothing stored this must
    // leave it as it was, and the save below must store white for both body colours.
    ExpectColor(car()->GetColorKuzov(), Color::white(), "body after opening");
    ExpectColor(car()->GetColorKuzov2(), Color::white(), "second body after opening");

    ASSERT_TRUE(Tap("Canvas/SaveBar/Save"));
    ExpectColor(StoredColor(prefs(), "0Color"), Color::white(), "saved");
    ExpectColor(StoredColor(prefs(), "0Color1"), Color::white(), "saved second");
}

TEST_F(TuningPaintTest, EveryPanelShowsTheStoredColoursOrTheCarsOwnWhite) {
    prefs().SetFloat("0ColorR", 0.2f);
    prefs().SetFloat("0ColorG", 0.4f);
    prefs().SetFloat("0ColorB", 0.6f);
    prefs().SetFloat("0DiskiR", 0.5f);  // only red stored: green and blue read 1
    Open(0);
    ASSERT_TRUE(Tap("Canvas/Tiles/BodyPaint"));
    ExpectColor(Picker("Canvas/BodyPaint/Picker1")->color(), {0.2f, 0.4f, 0.6f, 1.0f});
    ExpectColor(car()->GetColorKuzov(), {0.2f, 0.4f, 0.6f, 1.0f});
    ASSERT_TRUE(Tap("Canvas/Tiles/RimPaint"));
    // Each channel falls back to 1 separately, so a lone red of 0.5 gives {0.5, 1, 1} and not
    // plain white.
    ExpectColor(Picker("Canvas/RimPaint/Picker1")->color(), {0.5f, 1.0f, 1.0f, 1.0f});
    ExpectColor(car()->GetColorDisks(), {0.5f, 1.0f, 1.0f, 1.0f});
    // Interior and calipers have no keys at all here, so all three channels fall back to 1.
    ASSERT_TRUE(Tap("Canvas/Tiles/Interior"));
    ExpectColor(Picker("Canvas/InteriorPaint/Picker")->color(), Color::white());
    ExpectColor(car()->GetColorSalon(), Color::white());
    ASSERT_TRUE(Tap("Canvas/Tiles/Calipers"));
    ExpectColor(car()->GetColorCalipers(), Color::white());
}

TEST_F(TuningPaintTest, ColourChangesShowAtOnceAndSaveStoresWhatTheCarShows) {
    Open(0);
    ASSERT_TRUE(Tap("Canvas/Tiles/BodyPaint"));
    ASSERT_TRUE(Tap("Canvas/BodyPaint/Picker1/Red"));
    // Swatch indices go with the button names: 2 is Red, 3 is Blue and 4 is Yellow.
    const Color red = content::PaintSwatches()[2].color;
    ExpectColor(car()->GetColorKuzov(), red, "body preview");
    // The two-colour car's second picker is switched on by the panel.
    ASSERT_TRUE(Shown("Canvas/BodyPaint/Picker2"));
    ASSERT_TRUE(Tap("Canvas/BodyPaint/Picker2/Black"));
    ExpectColor(car()->GetColorKuzov2(), Color::black(), "second body preview");

    ASSERT_TRUE(Tap("Canvas/Tiles/RimPaint"));
    ASSERT_TRUE(Shown("Canvas/RimPaint/Picker2")) << "rims have a second colour";
    ASSERT_TRUE(Tap("Canvas/RimPaint/Picker1/Blue"));
    ASSERT_TRUE(Tap("Canvas/Tiles/Calipers"));
    ASSERT_TRUE(Tap("Canvas/CaliperPaint/Picker/Yellow"));
    ExpectColor(car()->GetColorCalipers(), content::PaintSwatches()[4].color);
    EXPECT_FALSE(prefs().HasKey("0ColorR")) << "nothing is stored before the save";

    // The count shows that one tap on Save flushes the prefs once, however many keys it writes.
    const int saves = prefs().saveCount();
    ASSERT_TRUE(Tap("Canvas/SaveBar/Save"));
    EXPECT_EQ(prefs().saveCount(), saves + 1);
    // Every preview since the scene started, also of panels that are closed now.
    ExpectColor(StoredColor(prefs(), "0Color"), red);
    ExpectColor(StoredColor(prefs(), "0Color1"), Color::black());
    ExpectColor(StoredColor(prefs(), "0Diski"), content::PaintSwatches()[3].color);
    ExpectColor(StoredColor(prefs(), "0Calipers"), content::PaintSwatches()[4].color);
    // The interior was never opened, yet its white is stored: Save writes the colour of each part
    // the car has, changed or not.
    ExpectColor(StoredColor(prefs(), "0Salon"), Color::white());
    // The fallback of -1 tells a stored preset 0 from a missing key.
    EXPECT_EQ(prefs().GetInt("0PaintType", -1), 0);
    EXPECT_EQ(prefs().GetInt("0PaintTypeDisks", -1), 0);
    EXPECT_TRUE(Shown("Canvas/SaveBar")) << "the save bar stays";

    // Saving again stores the same and changes nothing else.
    const std::vector<std::string> keys = prefs().Keys();
    ASSERT_TRUE(Tap("Canvas/SaveBar/Save"));
    EXPECT_EQ(prefs().saveCount(), saves + 2);
    EXPECT_EQ(prefs().Keys(), keys);
    ExpectColor(StoredColor(prefs(), "0Color"), red);
}

TEST_F(TuningPaintTest, PresetSlidersChangeTheFinishAtOnceAndAreStoredBySave) {
    // Has to be stored before Open, because the screen reads the presets while the scene starts.
    prefs().SetInt("0PaintType", 1);
    prefs().SetInt("0PaintTypeDisks", 2);
    Open(0);
    // The sliders start at the stored presets without repainting.
    EXPECT_EQ(screen()->SliderForPaintType->value(), 1.0f);
    EXPECT_EQ(screen()->SliderForPaintTypeDisks->value(), 2.0f);
    EXPECT_EQ(screen()->currentPaintType(), T_Rings::paintTypes[1]);
    EXPECT_EQ(screen()->currentPaintTypeDisks(), T_Rings::diskPaintTypes[2]);

    ASSERT_TRUE(Tap("Canvas/Tiles/BodyPaint"));
    SliderAt("Canvas/BodyPaint/PaintType")->set_value(3.0f);
    // Written out in numbers to pin the contents of preset 3; the check after the colour change
    // compares with the table entry instead.
    EXPECT_EQ(BodyFinish(), (PaintType{0.9f, 1.0f, 0.9f, 0.8f}));
    // The next colour change uses the new preset.
    ASSERT_TRUE(Tap("Canvas/BodyPaint/Picker1/Green"));
    EXPECT_EQ(BodyFinish(), T_Rings::paintTypes[3]);
    ASSERT_TRUE(Tap("Canvas/SaveBar/Save"));
    EXPECT_EQ(prefs().GetInt("0PaintType", -1), 3);
    // The rim slider was never touched, so Save must write back the 2 it was loaded with and not
    // reset it.
    EXPECT_EQ(prefs().GetInt("0PaintTypeDisks", -1), 2);
}

TEST_F(TuningPaintTest, PresetValuesOutsideTheTablesAreIgnored) {
    Open(0);
    // Calls the handlers directly, so the values arrive without being clamped by a slider. For the
    // rims 3 is already past the end of the table, although it is a valid body preset.
    screen()->ChangeColorType(7.0f);
    screen()->ChangeColorType(-1.0f);
    screen()->ChangeColorTypeDisks(3.0f);
    EXPECT_EQ(screen()->currentPaintType(), T_Rings::paintTypes[0]);
    EXPECT_EQ(screen()->currentPaintTypeDisks(), T_Rings::diskPaintTypes[0]);
    // Truncated toward zero: 2.9 is preset 2.
    screen()->ChangeColorType(2.9f);
    EXPECT_EQ(screen()->currentPaintType(), T_Rings::paintTypes[2]);
}

TEST_F(TuningPaintTest, AlphaReachesTheCarButIsNeverStored) {
    Open(0);
    ASSERT_TRUE(Tap("Canvas/Tiles/BodyPaint"));
    Picker("Canvas/BodyPaint/Picker1")->set_color({0.3f, 0.6f, 0.9f, 0.5f});
    // The preview takes the picker's colour whole, with its alpha of 0.5, while the save below
    // leaves the alpha out.
    ExpectColor(car()->GetColorKuzov(), {0.3f, 0.6f, 0.9f, 0.5f});
    ASSERT_TRUE(Tap("Canvas/SaveBar/Save"));
    EXPECT_FALSE(prefs().HasKey("0ColorA"));
    // Opened again, the car shows the stored colour with alpha 1.
    world.LoadSceneNow(content::scene::kTuning);
    world.Step();
    ExpectColor(car()->GetColorKuzov(), {0.3f, 0.6f, 0.9f, 1.0f});
}

TEST_F(TuningPaintTest, ReopeningAPanelDropsOnlyItsOwnUnsavedPreviews) {
    Open(0);
    ASSERT_TRUE(Tap("Canvas/Tiles/BodyPaint"));
    ASSERT_TRUE(Tap("Canvas/BodyPaint/Picker1/Red"));
    ASSERT_TRUE(Tap("Canvas/Tiles/RimPaint"));
    ASSERT_TRUE(Tap("Canvas/RimPaint/Picker1/Blue"));
    // The body colour was never saved, so opening its panel again reads the prefs and falls back
    // to white. The rim panel is not opened a second time, so its blue stays on the car.
    ASSERT_TRUE(Tap("Canvas/Tiles/BodyPaint"));
    ExpectColor(car()->GetColorKuzov(), Color::white(), "the body's preview is gone");
    ExpectColor(car()->GetColorDisks(), content::PaintSwatches()[3].color, "the rims keep theirs");
}

TEST_F(TuningPaintTest, ACarWithOneBodyColourAndNoInterior) {
    content::CarModelSpec spec;
    spec.hasSecondBodyColor = false;
    spec.hasInterior = false;
    // Must come before Open: the scene registers the catalogue as it loads and keeps a car that is
    // already there.
    ReplaceCar(0, spec);
    Open(0);
    ASSERT_FALSE(car()->TwoColorKuzov());
    ASSERT_FALSE(car()->HasSalon());

    ASSERT_TRUE(Tap("Canvas/Tiles/BodyPaint"));
    EXPECT_TRUE(Shown("Canvas/BodyPaint/Picker1"));
    EXPECT_FALSE(Shown("Canvas/BodyPaint/Picker2")) << "only the first picker is preset";
    ASSERT_TRUE(Tap("Canvas/Tiles/Interior"));
    ASSERT_TRUE(Tap("Canvas/InteriorPaint/Picker/Red"));  // nothing to paint
    ASSERT_TRUE(Tap("Canvas/SaveBar/Save"));
    EXPECT_TRUE(prefs().HasKey("0ColorR"));
    EXPECT_TRUE(prefs().HasKey("0DiskiR"));
    // Save skips the parts this car lacks, so neither a second body colour nor an interior colour
    // appears in the prefs, even though the interior picker was tapped.
    EXPECT_FALSE(prefs().HasKey("0Color1R"));
    EXPECT_FALSE(prefs().HasKey("0SalonR"));
}

TEST_F(TuningPaintTest, ACarShowingNoRimPartsKeepsTheStoredRimColour) {
    // A wheel catalogue whose rims carry no paintable slot: the car has no rim parts.
    auto catalogue = std::make_shared<WheelsTunings>();
    // Builds an asset whose renderer is given no material, so there is no slot to paint and
    // HasDisks is false for the car made from it.
    auto plain = [&](const std::string& name) {
        GameObject* go = world.CreateAsset(name);
        go->AddComponent<engine::MeshRenderer>();
        return go;
    };
    catalogue->disks = {plain("Rim0"), plain("Rim1")};
    catalogue->tires = {plain("Tyre0")};
    catalogue->caliper = plain("Caliper");
    // Registered before Open, so the car takes its wheels from this catalogue when the scene
    // builds it.
    engine::Resources::Of(world).Register(WheelsTunings::kResourcePath, catalogue);
    // Stored in advance to show that Save leaves it alone. With no rim parts the car has no rim
    // colour to read, and writing one anyway would lose the player's earlier choice.
    LoaderSystem::SaveColor(prefs(), {0.2f, 0.3f, 0.4f, 1.0f}, "0Diski");
    Open(0);
    ASSERT_FALSE(car()->HasDisks());

    ASSERT_TRUE(Tap("Canvas/Tiles/RimPaint"));
    ASSERT_TRUE(Tap("Canvas/RimPaint/Picker1/Red"));
    ASSERT_TRUE(Tap("Canvas/SaveBar/Save"));
    ExpectColor(StoredColor(prefs(), "0Diski"), {0.2f, 0.3f, 0.4f, 1.0f});
    EXPECT_TRUE(prefs().HasKey("0ColorR")) << "the rest is saved as usual";
}

TEST_F(TuningPaintTest, StoredPresetsOutsideTheTablesShowAsPresetZero) {
    prefs().SetInt("0PaintType", 9);
    prefs().SetInt("0PaintTypeDisks", -2);
    Open(0);
    // 9 and -2 are outside their tables, so sliders and car both start at preset 0. Save then
    // replaces the bad numbers with 0.
    EXPECT_EQ(screen()->SliderForPaintType->value(), 0.0f);
    EXPECT_EQ(screen()->SliderForPaintTypeDisks->value(), 0.0f);
    EXPECT_EQ(BodyFinish(), T_Rings::paintTypes[0]) << "what the car shows";
    ASSERT_TRUE(Tap("Canvas/Tiles/BodyPaint"));
    ASSERT_TRUE(Tap("Canvas/SaveBar/Save"));
    EXPECT_EQ(prefs().GetInt("0PaintType", -1), 0);
    EXPECT_EQ(prefs().GetInt("0PaintTypeDisks", -1), 0);
}

TEST_F(TuningPaintTest, GetAndSaveColorUseTheThreeChannelKeys) {
    // Both functions work on the prefs alone, so no scene is opened here.
    engine::PlayerPrefs& p = prefs();
    ExpectColor(LoaderSystem::GetColor(p, "5Salon"), Color::white(), "nothing stored");
    LoaderSystem::SaveColor(p, {0.1f, 0.2f, 0.3f, 0.4f}, "5Salon");
    // Exact comparison is fine, because the same float literal goes in and comes out with no
    // arithmetic between.
    EXPECT_EQ(p.GetFloat("5SalonR"), 0.1f);
    EXPECT_EQ(p.GetFloat("5SalonG"), 0.2f);
    EXPECT_EQ(p.GetFloat("5SalonB"), 0.3f);
    EXPECT_FALSE(p.HasKey("5SalonA"));
    // The alpha of 0.4 that was passed in is lost, and loading always gives 1.
    ExpectColor(LoaderSystem::GetColor(p, "5Salon"), {0.1f, 0.2f, 0.3f, 1.0f});
}

}  // namespace
}  // namespace game::testing
