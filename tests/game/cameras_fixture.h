#pragma once
// A small driving scene for the camera tests: named scene cameras, the HUD's settings, photo and
// door buttons, a car moved through the physics scene by its velocity (no gravity, no wheels)
// with an optional cockpit (mount, hood camera rig, pivot, seat and the camera tagged
// "FPS_camera"), and the camera manager. The scene is built by the build list, so that a test
// can play it under another scene name.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_registry.h"
#include "game/cameras/camera_manager.h"
#include "game/cameras/car_fps_camera.h"

namespace game::testing {

using engine::GameObject;
using engine::Vector3;

struct CameraSceneSpec {
    std::vector<std::string> cameras{"Chase", "Orbit"};
    bool cockpit = true;
    bool doors = true;
};

class CameraFixture : public ::testing::Test {
protected:
    CameraSceneSpec spec;
    engine::World world{Options(this)};
    engine::World::Scope scope{world};

    // Set by the scene builder.
    std::vector<engine::Camera*> sceneCameras;
    GameObject* settingsButton = nullptr;
    GameObject* photoButton = nullptr;
    GameObject* doorButton = nullptr;
    CameraManager* manager = nullptr;
    GameObject* car = nullptr;
    engine::Rigidbody* body = nullptr;
    engine::CarController* controller = nullptr;
    CarFPSCamera* rig = nullptr;
    GameObject* seat = nullptr;
    engine::Camera* cockpit = nullptr;

    static engine::WorldOptions Options(CameraFixture* self) {
        engine::WorldOptions o;
        auto build = [self](engine::World&) { self->BuildScene(); };
        o.buildList = {{"Cameras", build}, {"Perevalll_TP", build}};
        return o;
    }

    // Plays the scene (under the given build index); the car is added by AddCar.
    void Open(int buildIndex = 0) { world.LoadSceneNow(buildIndex); }

    void BuildScene() {
        sceneCameras.clear();
        for (const std::string& name : spec.cameras) {
            GameObject* go = world.CreateObject(name);
            go->AddComponent<engine::Camera>();
            sceneCameras.push_back(go->GetComponent<engine::Camera>());
        }
        GameObject* main = world.CreateObject("Main");
        main->set_tag("MainCamera");
        main->AddComponent<engine::Camera>();
        settingsButton = world.CreateObject("Settings");
        settingsButton->SetActive(false);
        photoButton = world.CreateObject("Photo");
        doorButton = world.CreateObject("Door");
        doorButton->SetActive(false);
        GameObject* m = world.CreateObject("CameraManager");
        manager = m->AddComponent<CameraManager>();
        manager->camerasName = spec.cameras;
        manager->SettingsFpsCamera = settingsButton;
        manager->ButtonForPhotoMode = photoButton;
        manager->OpenDoorButton = doorButton;
    }

    engine::Camera* mainCamera() const {
        return world.Find("Main")->GetComponent<engine::Camera>();
    }

    // The car at `at`, facing +z; with the fixture's cockpit when `spec.cockpit`.
    GameObject* AddCar(Vector3 at = {0.0f, 0.5f, 0.0f}, bool makeActive = true) {
        car = world.CreateObject("Car");
        car->set_tag("Player");
        car->transform()->set_position(at);
        auto* box = car->AddComponent<engine::BoxCollider>();
        box->size = {1.8f, 1.2f, 4.2f};
        body = car->AddComponent<engine::Rigidbody>();
        body->mass = 1200.0f;
        body->useGravity = false;
        body->angularDrag = 0.0f;
        body->constraints = engine::RigidbodyConstraints::FreezeRotation;
        controller = car->AddComponent<engine::CarController>();
        controller->rigid = body;
        controller->airDrag = 0.0f;
        controller->downForce = 0.0f;
        controller->hasDoors = spec.doors;
        if (spec.cockpit) AddCockpit(car);
        if (makeActive) engine::VehicleRegistry::Of(world).SetActivePlayerVehicle(controller);
        return car;
    }

    void AddCockpit(GameObject* parent) {
        GameObject* mount = world.CreateObject("HoodMount", parent->transform());
        mount->transform()->set_localPosition({-0.35f, 1.1f, 0.0f});
        auto* mb = mount->AddComponent<engine::Rigidbody>();
        mb->mass = 1.0f;
        mb->useGravity = false;
        auto* joint = mount->AddComponent<engine::ConfigurableJoint>();
        joint->LockAll();
        joint->connectedMassScale = 0.0f;
        mount->AddComponent<CarFPSAdditional>();
        GameObject* rigObject = world.CreateObject("HoodCamera", mount->transform());
        GameObject* pivot = world.CreateObject("Pivot", rigObject->transform());
        seat = world.CreateObject("Seat", pivot->transform());
        GameObject* cam = world.CreateObject("Camera", seat->transform());
        cam->set_tag(CameraManager::kFpsCameraTag);
        cockpit = cam->AddComponent<engine::Camera>();
        cam->AddComponent<engine::AudioListener>();
        cam->AddComponent<CameraListener>();
        rig = rigObject->AddComponent<CarFPSCamera>();
        rig->pivot = pivot;
        auto* marker = parent->AddComponent<fpsCameraLogic>();
        marker->pivotForFps = seat;
        marker->fpsCamera = cam;
        marker->hoodCamera = rig;
    }

    // The slots whose camera component is enabled / whose object is active.
    std::vector<int> EnabledSlots() const {
        std::vector<int> out;
        for (int i = 0; i < manager->slotCount(); ++i)
            if (manager->Cams[static_cast<size_t>(i)]->enabled()) out.push_back(i);
        return out;
    }
    std::vector<int> ActiveSlots() const {
        std::vector<int> out;
        for (int i = 0; i < manager->slotCount(); ++i)
            if (manager->Cams[static_cast<size_t>(i)]->gameObject()->activeSelf()) out.push_back(i);
        return out;
    }

    // Steps until the manager has finished its start (the frame after the list was made).
    void StartManager() {
        world.StepFrames(3);
        ASSERT_TRUE(manager->listBuilt());
    }
};

}  // namespace game::testing
