/*
 * Saves and loads garage colours through PlayerPrefs and compares what arrives in the materials.
 * The ColourStores tests fill the prefs or the materials first, then wake a ColorSelector or start
 * a ColorLoader, because both read the store at that moment. Materials are shared by pointer, so a
 * test sees the writes in its own lists. The ColourPainter test works without that store: a colour
 * picker paints the material of the car that the showroom currently shows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cars_fixture.h"
#include "engine/core/log.h"
#include "engine/render/shader.h"
#include "engine/ui/color_picker.h"
#include "game/garage/color_stores.h"
#include "garage_fixture.h"

namespace game {
namespace {

using engine::Color;
using engine::MaterialPtr;
using testing::ExpectColor;

// Each material starts grey, which is neither the white nor the clear colour of a first start, so
// an untouched material can be told from a written one.
std::vector<MaterialPtr> Materials(const std::string& name, size_t count) {
    auto shader = engine::Shader::Create("Test/Old");
    std::vector<MaterialPtr> list;
    for (size_t i = 0; i < count; ++i) {
        list.push_back(engine::Material::Create(shader, name + std::to_string(i)));
        list.back()->set_color({0.3f, 0.3f, 0.3f, 1});
    }
    return list;
}

class ColourStores : public ::testing::Test {
protected:
    engine::World world;
    engine::World::Scope scope{world};

    // A colour-set panel over the given lists; its creation step runs here (a garage start).
    ColorSelector* Selector(std::vector<MaterialPtr> body, std::vector<MaterialPtr> rims,
                            std::vector<MaterialPtr> elements) {
        engine::GameObject* go = world.CreateObject("ColourSets");
        // The object stays off while the lists are set, so the creation step finds them filled
        // when it is switched on. Calling Selector again with the same lists stands for a later
        // garage start.
        go->SetActive(false);
        auto* s = go->AddComponent<ColorSelector>();
        s->mat = std::move(body);
        s->matOfDisk = std::move(rims);
        s->matOfElements = std::move(elements);
        go->SetActive(true);
        return s;
    }
    // A car tagged "Player" with a ColorLoader for car `carId` on a child, not yet started.
    ColorLoader* Car(const std::string& carId, std::vector<Color> colours) {
        engine::GameObject* car = world.CreateObject("Car");
        car->set_tag("Player");
        // The tag is on the car and the loader on its child, so a search that starts from the
        // tagged object has to look below it.
        engine::GameObject* trim = world.CreateObject("Trim", car->transform());
        auto* loader = trim->AddComponent<ColorLoader>();
        loader->CarID = carId;
        loader->Colors = std::move(colours);
        loader->mat = Materials("Trim", 1)[0];
        return loader;
    }
    // Red rises and blue falls with the index, so each colour names its place: index 3 is (0.3,
    // 0.5, 0.7).
    static std::vector<Color> EightColours() {
        std::vector<Color> c;
        for (int i = 0; i < 8; ++i)
            c.push_back(
                {0.1f * static_cast<float>(i), 0.5f, 1.0f - 0.1f * static_cast<float>(i), 1});
        return c;
    }
};

TEST_F(ColourStores, TheFirstGarageStartShowsWhiteBodiesAndClearRims) {
    auto body = Materials("Body", 22), rims = Materials("Rim", 22), el = Materials("El", 12);
    Selector(body, rims, el);
    EXPECT_EQ(world.prefs().GetInt("canColor", 0), 1);
    for (size_t i = 0; i < 22; ++i) {
        ExpectColor(body[i]->color(), {1, 1, 1, 1}, "body " + std::to_string(i));
        ExpectColor(rims[i]->color(), {0, 0, 0, 0}, "rim " + std::to_string(i));
    }
    for (size_t i = 0; i < 12; ++i)
        ExpectColor(el[i]->color(), {0, 0, 0, 0}, "element " + std::to_string(i));
    EXPECT_EQ(world.prefs().GetFloat("CVET_a_21", 0.0f), 1.0f);
    // The white bodies were saved, but the rims have no stored key: their clear colour is what a
    // missing entry reads as.
    EXPECT_FALSE(world.prefs().HasKey("CVET_diski_r_0"));

    // A later start does not write the white bodies again over what was saved.
    world.prefs().SetFloat("CVET_g_3", 0.25f);
    Selector(body, rims, el);
    ExpectColor(body[3]->color(), {1, 0.25f, 1, 1});
}

TEST_F(ColourStores, AColourButtonStoresItsIndexForTheStoredCarAndRecoloursItsTrim) {
    // The stored car id and the loader's CarID have to match: together they lead to the key
    // CarColor1 and to this trim.
    world.prefs().SetInt("CarID", 1);
    ColorLoader* loader = Car("1", EightColours());
    // Lets the loader start before the button is pressed.
    world.Step();
    auto* buttons = world.CreateObject("Buttons")->AddComponent<ColorPicker>();
    buttons->Colors = EightColours();

    buttons->SetColor(3);
    EXPECT_EQ(world.prefs().GetInt("CarColor1", -1), 3);
    ExpectColor(loader->mat->color(), EightColours()[3]);

    // A button index the buttons have no colour for stores nothing and changes nothing.
    for (int bad : {-1, 8, 50}) {
        engine::LogCapture log(world.log());
        buttons->SetColor(bad);
        EXPECT_EQ(world.prefs().GetInt("CarColor1", -1), 3) << bad;
        ExpectColor(loader->mat->color(), EightColours()[3]);
        EXPECT_TRUE(log.Contains("ColorPicker: no colour " + std::to_string(bad))) << bad;
    }
}

TEST_F(ColourStores, ALoaderTakesOnlyAStoredIndexItHasAColourFor) {
    struct Case {
        int stored;
        size_t colours;
        bool applied;
    };
    // The limit is the loader's own list: index 5 is in range for eight colours but not for three,
    // while 2 is the last of three.
    const Case cases[] = {{0, 8, true},     {7, 8, true},  {8, 8, false}, {-1, 8, false},
                          {1000, 8, false}, {5, 3, false}, {2, 3, true}};
    for (const Case& c : cases) {
        // The index is stored before the Step below, in which the new loader starts and reads it.
        world.prefs().SetInt("CarColor4", c.stored);
        std::vector<Color> colours = EightColours();
        // Cutting the list keeps the first colours in place, so an accepted index still means the
        // same colour as in EightColours().
        colours.resize(c.colours);
        ColorLoader* loader = Car("4", colours);
        Color before = loader->mat->color();
        world.Step();
        ExpectColor(loader->mat->color(),
                    c.applied ? EightColours()[static_cast<size_t>(c.stored)] : before,
                    "stored " + std::to_string(c.stored));
    }
}

TEST_F(ColourStores, TheStoresRoundTripWithOneCountEachWay) {
    // Thirteen elements here, one more than in the first-start test, so that index 12 has to be
    // both saved and loaded.
    auto body = Materials("Body", 22), rims = Materials("Rim", 22), el = Materials("El", 13);
    ColorSelector* s = Selector(body, rims, el);
    // The four channels differ, so two channels swapped on the way would show.
    body[4]->set_color({0.1f, 0.2f, 0.3f, 0.4f});
    rims[21]->set_color({0.5f, 0.6f, 0.7f, 0.8f});
    el[12]->set_color({0.9f, 0.8f, 0.7f, 0.6f});
    s->ConcretniySave();
    EXPECT_FLOAT_EQ(world.prefs().GetFloat("CVET_EL_r_12", 0.0f), 0.9f);

    // Painting everything grey makes sure that the colours checked next come from the store.
    for (auto* list : {&body, &rims, &el})
        for (auto& m : *list)
            m->set_color({0.3f, 0.3f, 0.3f, 1});
    Selector(body, rims, el);
    ExpectColor(body[4]->color(), {0.1f, 0.2f, 0.3f, 0.4f});
    ExpectColor(rims[21]->color(), {0.5f, 0.6f, 0.7f, 0.8f});
    ExpectColor(el[12]->color(), {0.9f, 0.8f, 0.7f, 0.6f});  // the last element comes back too

    // A store saved with one element fewer or more than the list still loads: the list's own
    // elements are read, the missing one with the default, an extra one left alone.
    auto fewer = Materials("Fewer", 12), more = Materials("More", 14);
    // Element 11 was clear when saved and reads clear again. This load leaves the keys of element
    // 12 in place, which the longer list then finds, while its element 13 has no keys and gets the
    // clear default.
    Selector(body, rims, fewer);
    ExpectColor(fewer[11]->color(), {0, 0, 0, 0});
    Selector(body, rims, more);
    ExpectColor(more[12]->color(), {0.9f, 0.8f, 0.7f, 0.6f});
    ExpectColor(more[13]->color(), {0, 0, 0, 0});
}

// The picker colours the body material of the car the showroom shows, whichever it is now.
class ColourPainter : public testing::GarageFixture {};

TEST_F(ColourPainter, FollowsTheShowroomFromCarFourToCarFive) {
    RegisterCars(6);
    prefs().SetInt("CarID", 4);
    VehicleSelect* showroom = AddShowroom({0, 1, 2, 3, 4, 5}, {0, 0, 0, 0, 0, 0});
    EXPECT_EQ(ColorSelector::IdOfCar(world), 4);

    auto body = Materials("Body", 6);
    engine::GameObject* go = world.CreateObject("Picker");
    // Material list and picker are connected before the painter wakes.
    go->SetActive(false);
    auto* picker = go->AddComponent<engine::ColorPicker>();
    auto* painter = go->AddComponent<CarMaterialPainter>();
    painter->mat = body;
    painter->picker = picker;
    go->SetActive(true);
    world.Step();
    ExpectColor(picker->color(), {0.3f, 0.3f, 0.3f, 1});  // started at the material's colour

    picker->set_color({1, 0, 0, 1});
    ExpectColor(body[4]->color(), {1, 0, 0, 1});
    // The painter follows the car id at the time of each pick: after the step from 4 to 5 the
    // green goes to body 5 and body 4 keeps its red.
    showroom->NextCar();
    EXPECT_EQ(ColorSelector::IdOfCar(world), 5);
    picker->set_color({0, 1, 0, 1});
    ExpectColor(body[5]->color(), {0, 1, 0, 1});
    ExpectColor(body[4]->color(), {1, 0, 0, 1});

    // A car id past the painter's list colours nothing.
    ColorSelector::IdOfCar(world) = 9;
    engine::LogCapture log(world.log());
    picker->set_color({0, 0, 1, 1});
    EXPECT_TRUE(log.Contains("CarMaterialPainter: no body material for car 9"));
    for (size_t i = 0; i < body.size(); ++i)
        EXPECT_NE(body[i]->color(), Color(0, 0, 1, 1)) << i;
}

}  // namespace
}  // namespace game
