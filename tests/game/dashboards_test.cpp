// The car's dials and the driving interface's widgets.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/label.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_registry.h"
#include "game/dashboards/dials.h"
#include "game/dashboards/hud_widgets.h"

namespace game {
namespace {

using engine::GameObject;

// The fixture gives each test a fresh world that is current for the test's length. `scope` is
// built from `world`, so it must stay declared after it; members are destroyed in reverse order,
// which ends the scope while its world still exists. Tests write speed or rpm on the controller,
// step one frame, then read the result from the renderer and the label.
class DialsTest : public ::testing::Test {
protected:
    engine::World world;
    engine::World::Scope scope{world};
    // This one material fills the slots of every renderer made here, so comparing a slot with
    // `face` tells a dial's private copy from the shared asset.
    engine::MaterialPtr face = engine::Material::Create(engine::Shader::Create("Dial"), "Face");

    // A car root with a disabled controller (its values are set by the test) and a dial below.
    struct Car {
        engine::CarController* controller;
        SpeedDial* dial;
        engine::MeshRenderer* renderer;
        engine::Label* text;
    };
    // Builds and wires the whole car, then runs one frame, so the dial has already started when a
    // test first writes a speed. With the default maximum of 200, a speed of 100 is a level of
    // 0.5.
    Car AddCar(SpeedDial::Mode mode, float maxValue = 200.0f) {
        GameObject* root = world.CreateObject("Car");
        // The car is put together while inactive, so the dial's mode, renderer, slot and label are
        // all set before it first becomes active.
        root->SetActive(false);
        auto* c = root->AddComponent<engine::CarController>();
        c->set_enabled(false);
        GameObject* dash = world.CreateObject("Dash", root->transform());
        auto* r = dash->AddComponent<engine::MeshRenderer>();
        // Two slots hold the same material, but the dial is given slot 1 only. Slot 0 stays as the
        // control that shows whether the dial touched more than its own slot.
        r->set_sharedMaterials({face, face});
        auto* dial = dash->AddComponent<SpeedDial>();
        dial->mode = mode;
        dial->meshRenderer = r;
        dial->materialIndex = 1;
        dial->maxValue = maxValue;
        auto* text = world.CreateObject("Text", dash->transform())->AddComponent<engine::Label>();
        dial->Text = text;
        root->SetActive(true);
        world.Step();
        return {c, dial, r, text};
    }
    // Reads the level from slot 1 of the renderer and not from `face`, because the dial replaces
    // that slot with its own copy.
    static float Level(const Car& car) {
        return car.renderer->sharedMaterials().at(1)->GetFloat("_Level");
    }
};

TEST_F(DialsTest, SpeedLevelIsUnclampedAndTheTextHasNoDecimals) {
    struct Case {
        float speed;
        float level;
        const char* text;
    };
    // The level is the speed's magnitude over 200 and may pass 1: 250 / 200 = 1.25, and -50.4
    // gives 0.252. The text is rounded, the level is not: 99.5 shows "100" while the level stays
    // 99.5 / 200 = 0.4975.
    const Case cases[] = {
        {250.0f, 1.25f, "250"}, {-50.4f, 0.252f, "50"}, {99.5f, 0.4975f, "100"}, {0.0f, 0.0f, "0"}};
    Car car = AddCar(SpeedDial::Mode::Speed);
    for (const Case& c : cases) {
        car.controller->speed = c.speed;
        world.Step();
        EXPECT_FLOAT_EQ(Level(car), c.level) << c.speed;
        EXPECT_EQ(car.text->text(), c.text) << c.speed;
    }
}

// The text is made again only when the whole number changes; whatever else wrote on the label,
// or a label the dial was pointed at since, shows the dial's number on the next frame.
TEST_F(DialsTest, TheTextFollowsTheWholeNumberAndOverwritesOtherWrites) {
    Car car = AddCar(SpeedDial::Mode::Speed);
    engine::Label* other =
        world.CreateObject("Other", car.dial->transform())->AddComponent<engine::Label>();
    struct Case {
        float speed;
        const char* written;  // written on the dial's label before the frame (null: nothing)
        bool repoint;         // the dial is pointed at the other label before the frame
        const char* text;
    };
    // The rows run in order on one dial, and each starts from what the row before left. From 1.4
    // to 1.45 the whole number stays 1, so only the foreign "x" or empty text can cause the
    // rewrite. In the repoint row the number stays 2 and the new label must still receive it. The
    // last row's "3 " differs from the right text only by a space.
    const Case cases[] = {
        {0.4f, nullptr, false, "0"}, {0.6f, nullptr, false, "1"}, {1.4f, nullptr, false, "1"},
        {1.45f, "x", false, "1"},    {1.45f, "", false, "1"},     {1.5f, nullptr, false, "2"},
        {2.4f, nullptr, true, "2"},  {2.4f, nullptr, false, "2"}, {-2.6f, nullptr, false, "3"},
        {-2.6f, "3 ", false, "3"},
    };
    for (const Case& c : cases) {
        // The write goes to the label the dial points at now, so after the repoint row it lands on
        // `other` and no longer on the car's first label.
        if (c.written) car.dial->Text.get()->set_text(c.written);
        if (c.repoint) car.dial->Text = other;
        car.controller->speed = c.speed;
        world.Step();
        EXPECT_EQ(car.dial->Text.get()->text(), c.text) << c.speed;
    }
    // The first label last got "2" from the 1.5 row. The later "3" from -2.6 goes to `other` only.
    EXPECT_EQ(car.text->text(), "2") << "the label left behind keeps what it showed";
}

TEST_F(DialsTest, RpmModeMapsThroughTheCurveAndLeavesTheTextAlone) {
    Car car = AddCar(SpeedDial::Mode::RPM);
    car.dial->useCurveInstead = true;
    // The line runs from 0 at 0 rpm to 1 at 8000 rpm, so 6000 rpm gives 6000 / 8000 = 0.75 and
    // `maxValue` plays no part.
    car.dial->curve = engine::AnimationCurve::Linear(0.0f, 0.0f, 8000.0f, 1.0f);
    car.text->set_text("--");
    car.controller->engineRPM = 6000.0f;
    // The speed is set as well, so a dial that wrongly showed it in this mode would replace "--"
    // with "120".
    car.controller->speed = 120.0f;
    world.Step();
    EXPECT_FLOAT_EQ(Level(car), 0.75f);
    EXPECT_EQ(car.text->text(), "--");
}

// Both cars start from the same `face`. If the dials wrote to it directly, the two levels would be
// equal; with a copy each, 100 / 200 = 0.5 and 40 / 200 = 0.2 stand side by side.
TEST_F(DialsTest, EachDialDrivesItsOwnMaterialCopy) {
    Car a = AddCar(SpeedDial::Mode::Speed);
    Car b = AddCar(SpeedDial::Mode::Speed);
    a.controller->speed = 100.0f;
    b.controller->speed = 40.0f;
    world.Step();
    EXPECT_FLOAT_EQ(Level(a), 0.5f);
    EXPECT_FLOAT_EQ(Level(b), 0.2f);
    EXPECT_NE(a.renderer->sharedMaterials().at(1), face);
    EXPECT_EQ(a.renderer->sharedMaterials().at(0), face) << "other slots keep the shared one";
    EXPECT_FLOAT_EQ(face->GetFloat("_Level"), 0.0f) << "the shared asset is untouched";
    // Nothing hands the controller to the dial in the setup; the dial gets it from the car root
    // above it.
    EXPECT_EQ(a.dial->CarController(), a.controller);
}

// Two faults are combined: no car above the dial, and slot 3 on a renderer that has only slot 0.
// Neither may crash, make a material copy or change the slot that does exist.
TEST_F(DialsTest, ADialWithoutACarOrWithABadSlotKeepsItsState) {
    GameObject* loose = world.CreateObject("Loose");
    auto* r = loose->AddComponent<engine::MeshRenderer>();
    r->set_sharedMaterials({face});
    auto* dial = loose->AddComponent<SpeedDial>();
    dial->meshRenderer = r;
    dial->materialIndex = 3;  // not on the renderer
    // The second frame covers an ordinary update after the dial's first one.
    world.StepFrames(2);
    EXPECT_EQ(dial->CarController(), nullptr);
    EXPECT_EQ(r->sharedMaterials().at(0), face);
    EXPECT_EQ(dial->material, nullptr);
}

TEST_F(DialsTest, NeedleFollowsTheActiveCarsRpmAndShowsWholeKmh) {
    Car car = AddCar(SpeedDial::Mode::Speed);
    GameObject* go = world.CreateObject("Needle");
    // The x and z values differ from zero, so the checks below can tell that the needle moves
    // along y and keeps the other two.
    go->transform()->set_localPosition({0.3f, 0.0f, 0.1f});
    auto* needle = go->AddComponent<SpeedometrLerp>();
    auto* kmh = world.CreateObject("Kmh")->AddComponent<engine::Label>("?");
    needle->KMH = kmh;
    world.Step();
    EXPECT_EQ(kmh->text(), "?") << "no active car: nothing changes";
    // This needle hangs under no car. It learns its car from the world's registry, which is why
    // nothing moved until this call.
    engine::VehicleRegistry::Of(world).SetActivePlayerVehicle(car.controller);
    struct Case {
        float rpm;
        float y;
        float speed;
        const char* text;
    };
    // The travel is held between 0 and 0.2: 500 rpm rests at the bottom, 3900 is halfway and 9000
    // stays at the top. Unlike SpeedDial, the text drops the fraction toward zero and keeps the
    // sign: 12.9 shows "12" and -7.8 shows "-7".
    const Case cases[] = {
        {500.0f, 0.0f, 12.9f, "12"}, {3900.0f, 0.1f, -7.8f, "-7"}, {9000.0f, 0.2f, 199.99f, "199"}};
    for (const Case& c : cases) {
        car.controller->engineRPM = c.rpm;
        car.controller->speed = c.speed;
        // One frame must reach the full position for the new rpm; nothing is eased over several
        // frames.
        world.Step();
        EXPECT_NEAR(go->transform()->localPosition().y, c.y, 1e-6f) << c.rpm;
        EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 0.3f);
        EXPECT_FLOAT_EQ(go->transform()->localPosition().z, 0.1f);
        EXPECT_EQ(kmh->text(), c.text) << c.speed;
    }
}

TEST(CrosshairTest, ShowsAtThreeQuartersAndFadesOutInOneSecond) {
    engine::World world;
    engine::World::Scope scope(world);
    GameObject* holder = world.CreateObject("Crosshair");
    holder->SetActive(false);
    GameObject* pricel = world.CreateObject("PRICEL", holder->transform());
    // The crosshair starts hidden, so seeing it active right after the holder is switched on
    // proves that enabling the manager shows it, before any frame runs.
    pricel->SetActive(false);
    auto* group = pricel->AddComponent<engine::CanvasGroup>();
    auto* m = holder->AddComponent<PRICELManager>();
    m->PRICEL = pricel;
    m->PRICELalpha = group;
    holder->SetActive(true);
    EXPECT_TRUE(pricel->activeSelf());
    // A step of zero length runs a frame without using up fade time, so the starting alpha can be
    // read exactly.
    world.Step(0.0f);
    EXPECT_FLOAT_EQ(group->alpha(), 0.75f);
    // The fade is linear over one second: after half of it, 0.75 * (1 - 0.5) = 0.375.
    world.Step(0.5f);
    EXPECT_NEAR(group->alpha(), 0.375f, 1e-6f);
    EXPECT_TRUE(pricel->activeSelf());
    m->set_enabled(false);
    m->set_enabled(true);  // again while it fades: from 0.75 once more
    world.Step(0.0f);
    EXPECT_FLOAT_EQ(group->alpha(), 0.75f);
    // 0.6 + 0.4 makes the full second counted from the restart, not from the first showing. At its
    // end the object is switched off as well as transparent.
    world.Step(0.6f);
    world.Step(0.4f);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    EXPECT_FALSE(pricel->activeSelf());
}

TEST(SliderMenuTest, MenuOpensAndClosingItClosesTheDoorPanel) {
    engine::World world;
    engine::World::Scope scope(world);
    GameObject* panel = world.CreateObject("Menu");
    auto* animator = panel->AddComponent<engine::Animator>();
    animator->AddParameter("show", engine::AnimatorParameterType::Bool);
    GameObject* doors = world.CreateObject("Doors");
    auto* s = world.CreateObject("Hud")->AddComponent<SliderMenuAnimation>();
    s->PanelMenu = panel;
    s->OpenDoorPanel = doors;

    // No frame is stepped in this test, so each call must take effect before it returns.
    s->ShowHideMenu();
    EXPECT_TRUE(animator->GetBool("show"));
    EXPECT_TRUE(doors->activeSelf()) << "opening leaves the door panel as it was";
    s->ShowHideOpenDoorPanel();
    EXPECT_FALSE(doors->activeSelf());
    // The door panel is shown again here so that closing the menu has something to hide.
    s->ShowHideOpenDoorPanel();
    EXPECT_TRUE(doors->activeSelf());
    s->ShowHideMenu();
    EXPECT_FALSE(animator->GetBool("show"));
    EXPECT_FALSE(doors->activeSelf()) << "closing the menu closes the door panel";

    // The animator must be gone at once, because no frame follows that could carry out a delayed
    // removal.
    world.DestroyImmediate(animator);
    doors->SetActive(true);
    s->ShowHideMenu();  // no animator: nothing happens
    EXPECT_TRUE(doors->activeSelf());
}

}  // namespace
}  // namespace game
