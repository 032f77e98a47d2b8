#pragma once
// A small World for the garage tests: a few car models under test paths with the vehicle
// catalogue naming them, and builders for a wallet and a showroom.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/cars/car_model.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"
#include "engine/ui/label.h"
#include "game/cars/t_rings.h"
#include "game/garage/t_money.h"
#include "game/garage/vehicle_select.h"
#include "game/garage/vehicles_list.h"

namespace game::testing {

inline engine::WorldOptions GarageWorldOptions() {
    engine::WorldOptions o;
    o.seed = 7;
    // Scenes the showroom opens: 1 the garage, 3 the tuning scene.
    for (const char* name : {"Loader", "Garage", "Menu", "Tuning"})
        o.buildList.push_back({name, [](engine::World& w) { w.CreateObject("SceneRoot"); }});
    return o;
}

class GarageFixture : public ::testing::Test {
protected:
    engine::World world{GarageWorldOptions()};
    engine::World::Scope scope{world};
    std::vector<std::string> paths;

    engine::PlayerPrefs& prefs() { return world.prefs(); }

    // `count` car models at "Test/Car0".. and the vehicle catalogue naming them.
    void RegisterCars(int count = 3) {
        content::BuildWheelsTunings(world);
        paths.clear();
        for (int i = 0; i < count; ++i) {
            content::CarModelSpec spec;
            spec.name = "Car" + std::to_string(i);
            spec.resourcePath = "Test/Car" + std::to_string(i);
            content::BuildCarModel(world, spec);
            paths.push_back(spec.resourcePath);
        }
        auto list = std::make_shared<VehiclesList>();
        list->vehiclesPaths = paths;
        engine::Resources::Of(world).Register(VehiclesList::kResourcePath, list);
    }

    // A wallet with its label, not yet started.
    T_Money* AddWallet(const std::string& name = "Wallet") {
        engine::GameObject* go = world.CreateObject(name);
        auto* money = go->AddComponent<T_Money>();
        money->totalMoneyText = go->AddComponent<engine::Label>();
        return money;
    }
    static std::string LabelOf(const T_Money* money) { return money->totalMoneyText->text(); }

    // Showroom parts, filled in by AddShowroom.
    struct Parts {
        engine::GameObject* lock = nullptr;
        engine::GameObject* buy = nullptr;
        engine::GameObject* prev = nullptr;
        engine::GameObject* next = nullptr;
        engine::GameObject* loading = nullptr;
        engine::GameObject* mainMenu = nullptr;
        engine::GameObject* customizeMenu = nullptr;
        engine::GameObject* selectButtons = nullptr;
        engine::Label* price = nullptr;
        engine::Transform* point = nullptr;
    } parts;

    // A showroom over the registered cars (its Awake runs here: it shows the stored car).
    VehicleSelect* AddShowroom(std::vector<int> order, std::vector<int> prices) {
        engine::GameObject* root = world.CreateObject("Showroom");
        engine::GameObject* point = world.CreateObject("Point", root->transform());
        point->transform()->set_position({3.0f, 0.0f, -2.0f});
        parts.point = point->transform();
        auto make = [&](const char* name, bool active) {
            engine::GameObject* go = world.CreateObject(name);
            go->SetActive(active);
            return go;
        };
        parts.lock = make("Lock", true);
        parts.buy = make("Buy", true);
        parts.prev = make("Prev", true);
        parts.next = make("Next", true);
        parts.loading = make("Loading", false);
        parts.mainMenu = make("MainMenu", true);
        parts.customizeMenu = make("CustomizeMenu", false);
        parts.selectButtons = make("SelectButtons", true);
        parts.price = world.CreateObject("Price")->AddComponent<engine::Label>();

        // Editor values are set while the object is inactive; it wakes when switched on, as
        // it would in a scene being built.
        root->SetActive(false);
        auto* s = root->AddComponent<VehicleSelect>();
        s->vehiclesPaths = paths;
        s->indexesRemap = std::move(order);
        s->Values = std::move(prices);
        s->point = parts.point;
        s->Lock = parts.lock;
        s->Buy = parts.buy;
        s->Bprev = parts.prev;
        s->Bnext = parts.next;
        s->Loading = parts.loading;
        s->mainMenu = parts.mainMenu;
        s->customizeMenu = parts.customizeMenu;
        s->selectButtons = parts.selectButtons;
        s->vehiclePriceText = parts.price;
        root->SetActive(true);
        return s;
    }

    // Every live car (tuning component) in the World.
    std::vector<T_Rings*> Cars() { return world.FindObjectsOfType<T_Rings>(); }
};

}  // namespace game::testing
