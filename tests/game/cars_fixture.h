#pragma once
// A small World with the wheel catalogue and one car model, for the car tuning tests.
#include <gtest/gtest.h>

#include <string>

#include "content/cars/car_model.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"
#include "game/cars/t_rings.h"

namespace game::testing {

inline void ExpectColor(engine::Color actual, engine::Color expected,
                        const std::string& what = {}) {
    EXPECT_NEAR(actual.r, expected.r, 1e-6f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-6f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-6f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-6f) << what;
}

inline void ExpectVector(engine::Vector3 actual, engine::Vector3 expected,
                         const std::string& what = {}) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

class CarsFixture : public ::testing::Test {
protected:
    engine::World world;
    engine::World::Scope scope{world};
    content::CarModelSpec opts;
    engine::GameObject* model = nullptr;

    // Builds the catalogue and the model; call again after changing `opts`.
    void Build() {
        content::BuildWheelsTunings(world);
        model = content::BuildCarModel(world, opts);
    }
    void SetUp() override { Build(); }

    // A plain instance of the model, started (its start step has run).
    T_Rings* Spawn(int carID = 0) {
        engine::GameObject* go = world.Instantiate(model);
        auto* car = go->GetComponent<T_Rings>();
        car->carID = carID;
        world.Step();
        return car;
    }

    engine::PlayerPrefs& prefs() { return world.prefs(); }

    static engine::Renderer* RendererAt(T_Rings* car, const std::string& path) {
        engine::Transform* t = car->transform()->Find(path);
        return t ? t->gameObject()->GetComponent<engine::Renderer>() : nullptr;
    }
    static engine::MaterialPtr Slot(engine::Renderer* r, int i) {
        return r ? r->sharedMaterials().at(static_cast<size_t>(i)) : nullptr;
    }
    // The first rim renderer on a wheel of the car.
    static engine::Renderer* RimOf(T_Rings* car, size_t wheel = 0) {
        engine::GameObject* rim = car->wheels.at(wheel).diskInstance();
        return rim ? rim->GetComponent<engine::Renderer>() : nullptr;
    }
    static engine::Renderer* CaliperOf(T_Rings* car, size_t wheel = 0) {
        engine::GameObject* c = car->wheels.at(wheel).caliperInstance();
        return c ? c->GetComponent<engine::Renderer>() : nullptr;
    }
};

}  // namespace game::testing
