#pragma once
// A small parking level for the rule tests: a manager with its menus and labels, a park place
// with four corner triggers and a front and a back trigger, and a fixture car (rigid body, body
// box, "Front"/"Back" end markers, the vehicle controller) moved through the physics scene by
// its velocity. Obstacles and alarm cars are added by the tests that need them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_scene.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/ui/label.h"
#include "engine/ui/text.h"
#include "engine/vehicle/car_controller.h"
#include "game/parking/collision_items.h"
#include "game/parking/level_clock.h"
#include "game/parking/parking_keys.h"
#include "game/parking/parking_manager.h"
#include "game/parking/parking_triggers.h"
#include "net/bridge/network.h"

namespace game::testing {

using engine::GameObject;
using engine::Vector3;

// Where the fixture's park place lies and how the car fits it.
inline constexpr Vector3 kPlace{0.0f, 0.0f, 20.0f};

class ParkingFixture : public ::testing::Test {
protected:
    engine::World world;
    engine::World::Scope scope{world};

    // Reads empty once the manager has been removed.
    engine::Ref<ParkingManager> manager;
    GameObject* managerObject = nullptr;
    GameObject* finishMenu = nullptr;
    GameObject* failedMenu = nullptr;
    GameObject* countOverlay = nullptr;
    engine::Label* countText = nullptr;
    GameObject* timeMenu = nullptr;
    engine::Text* timeText = nullptr;
    GameObject* controls = nullptr;
    GameObject* voidButton = nullptr;
    GameObject* helper = nullptr;
    std::vector<GameObject*> hudButtons;
    engine::AudioSource* alarm = nullptr;
    engine::MeshRenderer* parkRenderer = nullptr;

    GameObject* car = nullptr;
    engine::Rigidbody* body = nullptr;

    engine::PlayerPrefs& prefs() { return world.prefs(); }

    void SetUp() override { net::Network::Of(world).client().SetOfflineMode(true); }

    static GameObject* Child(engine::World& w, const std::string& name, GameObject* parent,
                             bool active = true) {
        GameObject* go = w.CreateObject(name, parent ? parent->transform() : nullptr);
        go->SetActive(active);
        return go;
    }

    // The level's manager object with its menus; call before Start runs (first Step).
    ParkingManager* BuildManager(const std::string& levelKey = "") {
        managerObject = world.CreateObject("Manager");
        managerObject->set_tag("Manager");
        auto* m = managerObject->AddComponent<ParkingManager>();
        manager = m;
        m->LevelKey = levelKey;
        GameObject* canvas = Child(world, "Canvas", nullptr);
        finishMenu = Child(world, "FinishMenu", canvas, false);
        failedMenu = Child(world, "FailedMenu", canvas, false);
        countOverlay = Child(world, "CountOverlay", canvas, false);
        GameObject* countObj = Child(world, "Count", countOverlay);
        countText = countObj->AddComponent<engine::Label>();
        timeMenu = Child(world, "TimeMenu", canvas, false);
        timeText = Child(world, "Time", timeMenu)->AddComponent<engine::Text>();
        controls = Child(world, "Controls", canvas);
        voidButton = Child(world, "VoidButton", canvas);
        helper = Child(world, "Helper", canvas, false);
        hudButtons = {Child(world, "Pause", canvas), Child(world, "Camera", canvas),
                      Child(world, "Chat", canvas)};
        alarm = Child(world, "Alarm", managerObject)->AddComponent<engine::AudioSource>();
        alarm->playOnAwake = false;
        alarm->clip = engine::AudioClip::Create("alarm", 2.0f);

        m->FinishMenu = finishMenu;
        m->FailedMenu = failedMenu;
        m->TimerCountMen = countOverlay;
        m->CountDownText = countText;
        m->TimeDownMenu = timeMenu;
        m->_text = timeText;
        m->Controller = controls;
        m->voidButton = voidButton;
        m->Helper = helper;
        for (GameObject* b : hudButtons)
            m->buttons.emplace_back(b);
        m->AlarmSound = alarm;
        m->clipSucces = engine::AudioClip::Create("success", 1.0f);
        m->clipLost = engine::AudioClip::Create("lost", 1.0f);
        return m;
    }

    static GameObject* Trigger(engine::World& w, const std::string& name, GameObject* parent,
                               Vector3 local, Vector3 size) {
        GameObject* go = Child(w, name, parent);
        go->transform()->set_localPosition(local);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = size;
        return go;
    }

    // The park place: corner triggers inset from the car's outline, the front trigger ahead
    // (+z) and the back trigger behind.
    GameObject* BuildParkPlace(Vector3 at = kPlace) {
        GameObject* place = world.CreateObject("Park Place");
        place->transform()->set_position(at);
        parkRenderer = place->AddComponent<engine::MeshRenderer>();
        parkRenderer->set_sharedMaterial(engine::Material::Create(nullptr, "Marking"));
        const Vector3 corner{0.3f, 0.3f, 0.3f};
        const float cx = 0.6f, cz = 1.6f, y = 0.75f;
        Trigger(world, "Corner 1", place, {-cx, y, cz}, corner)->AddComponent<ParkingTrigger>(1);
        Trigger(world, "Corner 2", place, {cx, y, cz}, corner)->AddComponent<ParkingTrigger>(2);
        Trigger(world, "Corner 3", place, {-cx, y, -cz}, corner)->AddComponent<ParkingTrigger>(3);
        Trigger(world, "Corner 4", place, {cx, y, -cz}, corner)->AddComponent<ParkingTrigger>(4);
        Trigger(world, "Front", place, {0.0f, y, 2.0f}, {2.0f, 1.0f, 0.8f})
            ->AddComponent<TriggerFrontBack>(TriggerType::Front);
        Trigger(world, "Back", place, {0.0f, y, -2.0f}, {2.0f, 1.0f, 0.8f})
            ->AddComponent<TriggerFrontBack>(TriggerType::Back);
        if (manager) manager->ParkRenderer = parkRenderer;
        return place;
    }

    // The fixture car at `at`, facing +z: no gravity, moving only in the ground plane.
    GameObject* BuildCar(Vector3 at = {0.0f, 0.0f, 0.0f}) {
        car = world.CreateObject("Car");
        car->set_tag("Player");
        car->transform()->set_position(at);
        auto* box = car->AddComponent<engine::BoxCollider>();
        box->center = {0.0f, 0.75f, 0.0f};
        box->size = {1.8f, 0.7f, 4.2f};
        body = car->AddComponent<engine::Rigidbody>();
        body->mass = 1200.0f;
        body->useGravity = false;
        body->angularDrag = 0.0f;
        body->constraints = engine::RigidbodyConstraints::FreezeRotation |
                            engine::RigidbodyConstraints::FreezePositionY;
        auto* controller = car->AddComponent<engine::CarController>();
        controller->rigid = body;
        controller->airDrag = 0.0f;
        controller->downForce = 0.0f;
        Marker("Front", {0.0f, 0.75f, 1.9f});
        Marker("Back", {0.0f, 0.75f, -1.9f});
        return car;
    }

    void Marker(const std::string& tag, Vector3 local) {
        GameObject* m = Child(world, tag, car);
        m->set_tag(tag);
        m->transform()->set_localPosition(local);
        auto* box = m->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = {0.9f, 0.3f, 0.3f};
    }

    // A static obstacle box.
    CollisionItem* AddObstacle(Vector3 at, Vector3 size = {1.0f, 1.0f, 1.0f}) {
        GameObject* go = world.CreateObject("Cone");
        go->transform()->set_position(at);
        go->AddComponent<engine::BoxCollider>()->size = size;
        return go->AddComponent<CollisionItem>();
    }

    // A parked car with an alarm: a static box with its siren and two alarm lights.
    CollisionItemCar* AddAlarmCar(Vector3 at, Vector3 size = {1.0f, 1.0f, 1.0f}) {
        GameObject* go = world.CreateObject("Parked car");
        go->transform()->set_position(at);
        go->AddComponent<engine::BoxCollider>()->size = size;
        auto* siren = go->AddComponent<engine::AudioSource>();
        siren->playOnAwake = false;
        siren->clip = engine::AudioClip::Create("siren", 0.0f);
        auto* item = go->AddComponent<CollisionItemCar>();
        for (int i = 0; i < 2; ++i) {
            auto* light =
                Child(world, "Alarm light " + std::to_string(i), go)->AddComponent<engine::Light>();
            light->set_enabled(i == 0);
            item->AlarmLights.emplace_back(light);
        }
        item->AlarmDelay = 0.5f;
        return item;
    }

    // Sets the car moving at `speed` towards `target` (in the ground plane) and steps until
    // it is there, then stops it; false when it did not arrive (blocked) or `until` held first.
    bool DriveTo(Vector3 target, float speed = 6.0f, float maxSeconds = 20.0f,
                 const std::function<bool()>& until = {}) {
        const Vector3 flatTarget{target.x, car->transform()->position().y, target.z};
        const float endTime = world.time() + maxSeconds;
        while (world.time() < endTime && !(until && until())) {
            Vector3 d = flatTarget - car->transform()->position();
            float dist = d.magnitude();
            if (dist < 0.05f) {
                body->velocity = Vector3::zero();
                return true;
            }
            // Slow down on the last step so as not to overshoot.
            float v = std::min(speed, dist / world.fixedDeltaTime());
            body->velocity = d * (v / dist);
            world.Step();
        }
        body->velocity = Vector3::zero();
        return false;
    }

    // Steps until `pred` holds, collecting each new count shown.
    std::vector<std::string> StepCollectingCount(const std::function<bool()>& pred,
                                                 float maxSeconds) {
        std::vector<std::string> seen;
        const float endTime = world.time() + maxSeconds;
        while (world.time() < endTime && !pred()) {
            world.Step();
            if (countOverlay->activeInHierarchy() &&
                (seen.empty() || seen.back() != countText->text()))
                seen.push_back(countText->text());
        }
        return seen;
    }

    bool Parked() const {
        return manager && manager->t0 && manager->t1 && manager->t2 && manager->t3 &&
               manager->tFront && manager->tBack;
    }
};

}  // namespace game::testing
