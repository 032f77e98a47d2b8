/*
 * Checks how paint travels from stored preferences and direct setter calls into the materials of a
 * spawned car, and back out through the getters. Keys must be stored before Spawn, because its
 * world step runs the car's start step, which reads them. After that the setters write shader
 * values on the parts in the car's paint lists, and the getters report what those parts show. The
 * lists may be absent, empty, hold a part twice or hold parts whose renderer is gone, and several
 * tests put them in such a state on purpose.
 */
#include <gtest/gtest.h>

#include "cars_fixture.h"

namespace game {
namespace {

using engine::Color;
using testing::CarsFixture;
using testing::ExpectColor;

// Pins every number of both preset tables. The columns are smoothness, coat smoothness, metallic
// and darken, in that order: body row 0 is 0.6, 1.0, 0.3, 0.5, and a car with nothing stored shows
// these four values on its body.
TEST(CarsPaintTables, PresetTablesHoldTheFixedValues) {
    struct Row {
        float s, c, m, d;
    };
    const Row body[] = {{0.6f, 1.0f, 0.3f, 0.5f},
                        {0.6f, 1.0f, 0.6f, 0.0f},
                        {0.6f, 0.5f, 1.0f, 0.6f},
                        {0.9f, 1.0f, 0.9f, 0.8f}};
    const Row rims[] = {
        {0.6f, 1.0f, 0.2f, 0.5f}, {0.6f, 1.0f, 0.5f, 0.0f}, {0.2f, 0.45f, 0.25f, 0.6f}};
    // The sizes are asserted first, so the loops below cannot index past a shortened table.
    ASSERT_EQ(T_Rings::paintTypes.size(), 4u);
    ASSERT_EQ(T_Rings::diskPaintTypes.size(), 3u);
    for (size_t i = 0; i < 4; ++i) {
        // The outer parentheses are needed: the commas inside the braces would otherwise split the
        // macro's arguments.
        EXPECT_EQ(T_Rings::paintTypes[i], (PaintType{body[i].s, body[i].c, body[i].m, body[i].d}))
            << "body " << i;
    }
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(T_Rings::diskPaintTypes[i],
                  (PaintType{rims[i].s, rims[i].c, rims[i].m, rims[i].d}))
            << "rim " << i;
    }
}

class CarsPaint : public CarsFixture {};

// An absent colour key counts as 1 for its channel, which makes white, and an absent preset key
// counts as 0. Body and rims have separate tables, so their preset 0 differs: metallic 0.3 against
// 0.2.
TEST_F(CarsPaint, NothingStoredPaintsWhiteWithPresetZero) {
    T_Rings* car = Spawn(4);
    ASSERT_TRUE(car->HasKuzov());
    ASSERT_TRUE(car->HasDisks());
    ExpectColor(car->GetColorKuzov(), Color::white(), "body");
    ExpectColor(car->GetColorKuzov2(), Color::white(), "body2");
    ExpectColor(car->GetColorDisks(), Color::white(), "rims");
    ExpectColor(car->GetColorDisks2(), Color::white(), "rims2");
    ExpectColor(car->GetColorSalon(), Color::white(), "interior");
    ExpectColor(car->GetColorCalipers(), Color::white(), "calipers");
    auto body = Slot(RendererAt(car, "Body"), 0);
    EXPECT_FLOAT_EQ(body->GetFloat("_Smoothness"), 0.6f);
    EXPECT_FLOAT_EQ(body->GetFloat("_CoatSmoothness"), 1.0f);
    EXPECT_FLOAT_EQ(body->GetFloat("_Metallic"), 0.3f);
    EXPECT_FLOAT_EQ(body->GetFloat("_Darken"), 0.5f);
    auto rim = Slot(RimOf(car), 0);
    EXPECT_FLOAT_EQ(rim->GetFloat("_Metallic"), 0.2f);
    EXPECT_FLOAT_EQ(rim->GetFloat("_Darken"), 0.5f);
}

TEST_F(CarsPaint, QueueOffsetAndRenderQueueOnBodyPartsOnly) {
    T_Rings* car = Spawn();
    engine::Renderer* body = RendererAt(car, "Body");
    engine::Renderer* kit = RendererAt(car, "Kit/Spoiler/Spoiler_0");
    // Both body colour slots and a body-kit part are covered. The offset of -5 moves the ordinary
    // queue 2000 to 1995.
    for (auto m : {Slot(body, 0), Slot(body, 1), Slot(kit, 0)}) {
        EXPECT_FLOAT_EQ(m->GetFloat("_QueueOffset"), -5.0f) << m->name();
        EXPECT_EQ(m->renderQueue(), 1995) << m->name();
    }
    // Rim, interior, caliper and the unpainted glass keep their material's queue.
    struct Case {
        engine::MaterialPtr m;
        int queue;
    };
    const Case others[] = {{Slot(RimOf(car), 0), 2000},
                           {Slot(RimOf(car), 1), 2000},
                           {Slot(RendererAt(car, "Interior"), 0), 2000},
                           {Slot(CaliperOf(car), 0), 2000},
                           {Slot(body, 2), engine::RenderQueue::Transparent}};
    for (const Case& c : others) {
        EXPECT_EQ(c.m->renderQueue(), c.queue) << c.m->name();
        // Asks whether the material holds a value of its own, which tells a property that was
        // never written from one written as 0.
        EXPECT_FALSE(c.m->HasOwnValue("_QueueOffset")) << c.m->name();
    }
}

// The second colour is the base colour times the preset's darken, alpha included. Rim preset 2 has
// darken 0.6, so 0.8, 0.4, 0.2, 1.0 becomes 0.48, 0.24, 0.12, 0.6.
TEST_F(CarsPaint, RimSecondColourFollowsDarkenWithAlpha) {
    T_Rings* car = Spawn();
    car->SetDisksColor({0.8f, 0.4f, 0.2f, 1.0f}, T_Rings::diskPaintTypes[2]);
    // The same colour and preset as the call above, so one set of expectations holds for both
    // material slots.
    car->SetDisksColor2({0.8f, 0.4f, 0.2f, 1.0f}, T_Rings::diskPaintTypes[2]);
    for (size_t w = 0; w < car->wheels.size(); ++w)
        for (int slot : {0, 1}) {
            auto m = Slot(RimOf(car, w), slot);
            ExpectColor(m->GetColor("_BaseColor"), {0.8f, 0.4f, 0.2f, 1.0f});
            ExpectColor(m->GetColor("_SecondColor"), {0.48f, 0.24f, 0.12f, 0.6f});
            EXPECT_FLOAT_EQ(m->GetFloat("_Smoothness"), 0.2f);
            EXPECT_FLOAT_EQ(m->GetFloat("_CoatSmoothness"), 0.45f);
        }
    // A preset change alone leaves the second colour at the earlier darken.
    car->SetPaintTypeDisks(T_Rings::diskPaintTypes[1]);
    // Darken is now 0, so a recomputed second colour would be all zeros. It keeps the product made
    // with 0.6 until a colour is set again.
    auto m = Slot(RimOf(car), 0);
    EXPECT_FLOAT_EQ(m->GetFloat("_Darken"), 0.0f);
    ExpectColor(m->GetColor("_SecondColor"), {0.48f, 0.24f, 0.12f, 0.6f});
}

// Calipers have no preset; their second colour is half the base, alpha included, so (1, 0, 0, 1)
// gives (0.5, 0, 0, 0.5). The getter returns the full base colour.
TEST_F(CarsPaint, CalipersTakeHalfTheirColour) {
    T_Rings* car = Spawn();
    car->SetCalipersColor({1, 0, 0, 1});
    for (size_t w = 0; w < car->wheels.size(); ++w) {
        auto m = Slot(CaliperOf(car, w), 0);
        ExpectColor(m->GetColor("_BaseColor"), {1, 0, 0, 1});
        ExpectColor(m->GetColor("_SecondColor"), {0.5f, 0, 0, 0.5f});
    }
    ExpectColor(car->GetColorCalipers(), {1, 0, 0, 1});
}

TEST_F(CarsPaint, StoredColoursAndPresetsAreRead) {
    prefs().SetFloat("7ColorR", 0.25f);
    prefs().SetFloat("7ColorG", 0.5f);
    prefs().SetFloat("7ColorB", 0.75f);
    // The only stored interior channel, and it is zero. The result (1, 0, 1, 1) shows that a
    // stored 0 is kept and not taken for a missing key.
    prefs().SetFloat("7SalonG", 0.0f);
    prefs().SetInt("7PaintType", 3);
    prefs().SetInt("7PaintTypeDisks", 1);
    T_Rings* car = Spawn(7);
    ExpectColor(car->GetColorKuzov(), {0.25f, 0.5f, 0.75f, 1});
    ExpectColor(car->GetColorSalon(), {1, 0, 1, 1});
    EXPECT_EQ(car->GetCurrentPaintType(), T_Rings::paintTypes[3]);
    EXPECT_EQ(car->GetCurrentPaintTypeDisks(), T_Rings::diskPaintTypes[1]);
    auto body = Slot(RendererAt(car, "Body"), 0);
    EXPECT_FLOAT_EQ(body->GetFloat("_Smoothness"), 0.9f);
    EXPECT_FLOAT_EQ(body->GetFloat("_Darken"), 0.8f);
}

TEST_F(CarsPaint, StoredPresetOutsideItsTableIsLoggedAndNeverIndexed) {
    engine::LogCapture cap(world.log());
    // 4 is the first index past the four body presets, -1 lies below the table and the last is far
    // outside. Each must fall back to preset 0. The keys start with 0 because Spawn's default car
    // ID is 0.
    for (int bad : {4, -1, 1000000}) {
        prefs().SetInt("0PaintType", bad);
        prefs().SetInt("0PaintTypeDisks", bad);
        EXPECT_EQ(Spawn()->GetCurrentPaintType(), T_Rings::paintTypes[0]) << bad;
    }
    EXPECT_TRUE(cap.Contains("outside the presets"));
}

// Both cars come from one model, so painting through a shared material would show on the other car
// and on the model itself. Each car must therefore paint its own copies.
TEST_F(CarsPaint, TwoCarsOfOneModelKeepTheirOwnPaint) {
    T_Rings* a = Spawn();
    T_Rings* b = Spawn();
    a->SetColorKuzov({1, 0, 0, 1});
    b->SetColorKuzov({0, 0, 1, 1});
    a->SetDisksColor({0, 1, 0, 1});
    ExpectColor(a->GetColorKuzov(), {1, 0, 0, 1});
    ExpectColor(b->GetColorKuzov(), {0, 0, 1, 1});
    // Only the first car's rims were painted green, so the second car's keep their white.
    ExpectColor(b->GetColorDisks(), Color::white());
    // The model's own materials are untouched.
    auto modelBody =
        model->transform()->Find("Body")->gameObject()->GetComponent<engine::Renderer>();
    ExpectColor(Slot(modelBody, 0)->GetColor("_Color"), opts.bodyColor);
    EXPECT_NE(Slot(RendererAt(a, "Body"), 0), Slot(RendererAt(b, "Body"), 0));
}

TEST_F(CarsPaint, ReEnabledPartRegistersTwiceAndLooksTheSame) {
    T_Rings* car = Spawn();
    // The body and the stock option of each body-kit slot.
    ASSERT_EQ(car->Kuzov()->size(), 3u);
    engine::GameObject* body = car->transform()->Find("Body")->gameObject();
    const size_t before = car->Kuzov()->size();
    body->SetActive(false);
    // Switching a part off does not take it out of the list, and switching it on adds it again, so
    // the count goes 3, 3, 4.
    EXPECT_EQ(car->Kuzov()->size(), before);
    body->SetActive(true);
    EXPECT_EQ(car->Kuzov()->size(), before + 1);
    EXPECT_EQ(car->KuzovSecond()->size(), 2u);
    car->SetColorKuzov({0.1f, 0.2f, 0.3f, 1});
    ExpectColor(Slot(RendererAt(car, "Body"), 0)->GetColor("_Color"), {0.1f, 0.2f, 0.3f, 1});
    // The part is listed twice, yet its queue is 1995 and not 1990: the offset is not added a
    // second time.
    EXPECT_EQ(Slot(RendererAt(car, "Body"), 0)->renderQueue(), 1995);
    ExpectColor(car->GetColorKuzov(), {0.1f, 0.2f, 0.3f, 1});
}

TEST_F(CarsPaint, PartWhoseRendererIsGoneIsSkipped) {
    T_Rings* car = Spawn();
    engine::GameObject* kit = car->transform()->Find("Kit")->gameObject();
    engine::GameObject* body = car->transform()->Find("Body")->gameObject();
    // The body goes first in the list; once gone, the spoiler stands for it.
    world.Destroy(body);
    car->SetColorKuzov({0, 1, 0, 1});
    ExpectColor(car->GetColorKuzov(), {0, 1, 0, 1});
    // The spoiler sits below "Kit" and goes with it, leaving no body part to paint. The setters
    // must then do nothing, and the getter answers black.
    world.Destroy(kit);
    world.Step();
    car->SetColorKuzov({1, 0, 1, 1});
    car->SetPaintType(T_Rings::paintTypes[2]);
    ExpectColor(car->GetColorKuzov(), Color::black());
    // Swapped rims leave parts with destroyed renderers in the list; painting skips them.
    ASSERT_TRUE(car->SetDisks(1));
    // Lets the swapped-out rims finish being destroyed before the new ones are painted.
    world.Step();
    car->SetDisksColor({0.5f, 0.5f, 0.5f, 1});
    ExpectColor(car->GetColorDisks(), {0.5f, 0.5f, 0.5f, 1});
}

TEST_F(CarsPaint, ModelWithoutSecondColoursOrInterior) {
    opts.name = "Plain";
    opts.hasSecondBodyColor = false;
    opts.hasInterior = false;
    opts.bodyKits.clear();
    // SetUp has already built a model from the default options. This call replaces it, so Spawn
    // below uses the changed ones.
    Build();
    T_Rings* car = Spawn();
    EXPECT_FALSE(car->TwoColorKuzov());
    EXPECT_TRUE(car->TwoColorDisks());  // the catalogue's rims carry a second slot
    EXPECT_FALSE(car->HasSalon());
    // Black means that the model has no such part, while a part with nothing stored is white.
    ExpectColor(car->GetColorKuzov2(), Color::black());
    ExpectColor(car->GetColorSalon(), Color::black());
    // The start step made every list, empty where the model has no such part.
    ASSERT_NE(car->KuzovSecond(), nullptr);
    EXPECT_TRUE(car->KuzovSecond()->empty());
    // Both lists are empty, so these calls have nothing to paint; the check is that they return
    // normally.
    car->SetColorKuzov2({1, 0, 0, 1});
    car->SetSalonColor({1, 0, 0, 1});
}

TEST_F(CarsPaint, PaintListsAreAbsentUntilAPartRegisters) {
    opts.name = "Bare";
    opts.hasSecondBodyColor = false;
    opts.hasInterior = false;
    opts.bodyKits.clear();
    Build();
    // Instantiated directly and not through Spawn, which would step the world. The start step
    // creates every list, and this test needs the state before it, when only the body has
    // registered.
    engine::GameObject* go = world.Instantiate(model);
    auto* car = go->GetComponent<T_Rings>();
    EXPECT_NE(car->Kuzov(), nullptr);
    EXPECT_EQ(car->KuzovSecond(), nullptr);
    EXPECT_EQ(car->Salon(), nullptr);
    EXPECT_EQ(car->Diski(), nullptr);   // no wheels set before the start step
    car->SetColorKuzov2({1, 1, 0, 1});  // nothing to paint, nothing happens
    ExpectColor(car->GetColorKuzov2(), Color::black());
}

TEST_F(CarsPaint, DescribePaintNamesEveryKind) {
    T_Rings* car = Spawn(2);
    car->SetColorKuzov({1, 0, 0, 1});
    // Looks for fragments and not the whole line, so the order and wording of the rest may change.
    // The calipers were not painted and appear as white.
    std::string line = DescribePaint(*car);
    EXPECT_NE(line.find("car 2"), std::string::npos) << line;
    EXPECT_NE(line.find("body (1, 0, 0, 1)"), std::string::npos) << line;
    EXPECT_NE(line.find("calipers (1, 1, 1, 1)"), std::string::npos) << line;
}

}  // namespace
}  // namespace game
