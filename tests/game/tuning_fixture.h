#pragma once
// The tuning scene in a small World: the real scene at build index 3 with the real car
// catalogue, stub scenes elsewhere (the garage at 1 is an empty scene unless a test asks for
// the real build list).
#include <gtest/gtest.h>

#include <string>

#include "content/build_list.h"
#include "content/cars/car_model.h"
#include "content/garage/catalogue.h"
#include "content/tuning/tuning_layout.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/color_picker.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "game/cars/t_rings.h"
#include "game/tuning/loader_system.h"

namespace game::testing {

inline engine::WorldOptions TuningWorldOptions(bool realScenes) {
    engine::WorldOptions o;
    o.seed = 11;
    if (realScenes) {
        o.buildList = content::BuildList();
        return o;
    }
    for (const char* name : {"Loader", "Garage", "Menu"})
        o.buildList.push_back({name, [](engine::World& w) { w.CreateObject("SceneRoot"); }});
    o.buildList.push_back({"Tuning", content::BuildTuning});
    return o;
}

class TuningFixture : public ::testing::Test {
protected:
    explicit TuningFixture(bool realScenes = false) : world(TuningWorldOptions(realScenes)) {}

    engine::World world;
    engine::World::Scope scope{world};

    engine::PlayerPrefs& prefs() { return world.prefs(); }

    // Opens the tuning scene for a car and runs its first frame (every start step has run).
    void Open(int carId = 0, int coins = 0) {
        prefs().SetInt("CarID", carId);
        prefs().SetInt("Coins", coins);
        world.LoadSceneNow(content::scene::kTuning);
        world.Step();
        ASSERT_NE(screen(), nullptr);
        ASSERT_NE(car(), nullptr) << "the spawner made no car";
    }

    // A car model of our own in place of catalogue car `carId` (registered before the scene
    // registers the catalogue, which then keeps it).
    void ReplaceCar(int carId, content::CarModelSpec spec) {
        content::RegisterCatalogue(world);
        spec.name = "Car" + std::to_string(carId);
        spec.resourcePath = "Cars/" + spec.name;
        spec.carID = carId;
        content::BuildCarModel(world, spec);
    }

    LoaderSystem* screen() const { return world.FindObjectOfType<LoaderSystem>(); }
    T_Rings* car() const { return screen() ? screen()->car() : nullptr; }

    engine::GameObject* At(const std::string& path) const {
        engine::GameObject* go = world.Find(path);
        EXPECT_NE(go, nullptr) << "no active object " << path;
        return go;
    }
    bool Shown(const std::string& path) const { return world.Find(path) != nullptr; }
    // Taps a button as the player does; false when it is not there or cannot be pressed.
    bool Tap(const std::string& path) {
        engine::GameObject* go = world.Find(path);
        auto* b = go ? go->GetComponent<engine::Button>() : nullptr;
        return b && b->Click();
    }
    engine::Slider* SliderAt(const std::string& path) const {
        engine::GameObject* go = At(path);
        return go ? go->GetComponent<engine::Slider>() : nullptr;
    }
    std::string TextAt(const std::string& path) const {
        engine::GameObject* go = At(path);
        auto* l = go ? go->GetComponent<engine::Label>() : nullptr;
        return l ? l->text() : "<no label>";
    }
    std::string Price() const { return TextAt("Canvas/Price"); }
    bool BuyShown() const { return Shown("Canvas/Buy"); }

    // The rim index every wheel of the car shows; -1 when the wheels differ.
    int RimOnCar() const {
        int rim = -2;
        for (const T_Rings::Wheel& w : car()->wheels) {
            if (rim == -2) rim = w.diskIndex();
            if (w.diskIndex() != rim) return -1;
        }
        return rim;
    }

    static void ExpectColor(engine::Color actual, engine::Color expected,
                            const std::string& what = {}) {
        EXPECT_NEAR(actual.r, expected.r, 1e-6f) << what;
        EXPECT_NEAR(actual.g, expected.g, 1e-6f) << what;
        EXPECT_NEAR(actual.b, expected.b, 1e-6f) << what;
        EXPECT_NEAR(actual.a, expected.a, 1e-6f) << what;
    }
    static void ExpectVector(engine::Vector3 actual, engine::Vector3 expected,
                             const std::string& what = {}) {
        EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
        EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
        EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
    }
};

}  // namespace game::testing
