/*
 * Drives the garage's colour buttons by their paths and reads the result from the shown car's
 * materials and from the stored preferences. One world serves both garage loads, so whatever
 * survives the second load must have come from the preferences. The body paint is recorded at the
 * start and compared after the edits and again after the reload.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/build_list.h"
#include "content/cars/car_model.h"
#include "content/garage/catalogue.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/vehicle/vehicle_registry.h"
#include "game/cars/t_rings.h"
#include "game/tuning/swipe.h"

namespace content {
namespace {

// The garage's older colour buttons and colour sets, played through their buttons on a car
// whose tuning paint is stored: they colour the car's trim only, never its paint.
class GarageColours : public ::testing::Test {
protected:
    static engine::WorldOptions Options() {
        engine::WorldOptions o;
        o.buildList = BuildList();
        return o;
    }
    engine::World world{Options()};
    engine::World::Scope scope{world};

    // A failed ASSERT leaves only this helper and the test carries on, so the path is added to the
    // message to show which tap broke.
    void Tap(const std::string& path) {
        engine::GameObject* go = world.Find(path);
        ASSERT_NE(go, nullptr) << path;
        ASSERT_TRUE(go->GetComponent<engine::Button>()->Click()) << path;
    }
    // Looked up on each use, because loading the garage again replaces the car.
    game::T_Rings* ShownCar() {
        auto* c = engine::VehicleRegistry::Of(world).activePlayerVehicle();
        return c ? c->GetComponent<game::T_Rings>() : nullptr;
    }
    // Needs a shown car with a trim object. An out-of-range slot throws through at().
    engine::MaterialPtr TrimSlot(size_t slot) {
        engine::Transform* t = ShownCar()->transform()->Find(kCarTrimObject);
        return t->gameObject()->GetComponent<engine::Renderer>()->sharedMaterials().at(slot);
    }
};

TEST_F(GarageColours, ButtonsAndSetsColourTheTrimAndLeaveThePaint) {
    // Stored before the scene loads, so that the car is painted from them on start. The leading 0
    // is the car's id, as is the trailing one in CarColor0.
    world.prefs().SetFloat("0ColorR", 0.9f);
    world.prefs().SetFloat("0ColorG", 0.1f);
    world.prefs().SetFloat("0ColorB", 0.2f);
    world.LoadSceneNow(scene::kGarage);
    world.StepFrames(2);
    ASSERT_NE(ShownCar(), nullptr);
    const engine::Color paint = ShownCar()->GetColorKuzov();
    EXPECT_EQ(world.prefs().GetInt("canColor", 0), 1);
    EXPECT_EQ(TrimSlot(kStripeSlot)->color(), engine::Color(1, 1, 1, 1));  // first start: white
    EXPECT_EQ(TrimSlot(kHubSlot)->color(), engine::Color(0, 0, 0, 0));

    Tap("Canvas/MainMenu/Customize");
    world.Step();
    Tap("Canvas/CustomizeMenu/ColourList/Content/Colour2");
    EXPECT_EQ(world.prefs().GetInt("CarColor0", -1), 2);
    EXPECT_EQ(TrimSlot(kTrimSlot)->color(), CarTrimColours()[2]);
    // The list needs time to scroll to the tapped colour before its selection is read.
    world.StepSeconds(1.5f);
    auto* list = world.Find("Canvas/CustomizeMenu/ColourList/Content")->GetComponent<game::swipe>();
    EXPECT_EQ(list->selected(), 2);

    Tap("Canvas/CustomizeMenu/ColourSets/Open");
    world.Step();
    Tap("Canvas/CustomizeMenu/ColourSets/Picker/Red");
    Tap("Canvas/CustomizeMenu/ColourSets/Buttons/Save");
    // Taken from the material instead of written as a literal, then used to check both the stored
    // value and the colour after the reload.
    const engine::Color red = TrimSlot(kStripeSlot)->color();
    EXPECT_NE(red, engine::Color(1, 1, 1, 1));
    EXPECT_FLOAT_EQ(world.prefs().GetFloat("CVET_r_0", 0.0f), red.r);
    Tap("Canvas/CustomizeMenu/ColourSets/Buttons/Close");
    EXPECT_EQ(world.Find("Canvas/CustomizeMenu/ColourSets/Picker"), nullptr);
    EXPECT_NE(world.Find("Canvas/CustomizeMenu/ColourSets/Open"), nullptr);

    // The tuning paint is what it was, and stays so when the garage opens again; the trim keeps
    // its colours across the new start.
    EXPECT_EQ(ShownCar()->GetColorKuzov(), paint);
    world.LoadSceneNow(scene::kGarage);
    world.StepFrames(2);
    EXPECT_EQ(ShownCar()->GetColorKuzov(), paint);
    EXPECT_EQ(TrimSlot(kStripeSlot)->color(), red);
    EXPECT_EQ(TrimSlot(kTrimSlot)->color(), CarTrimColours()[2]);
}

}  // namespace
}  // namespace content
