#include "content/cars/car_parts.h"

#include "engine/audio/audio_listener.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/cameras/camera_manager.h"
#include "game/cameras/car_fps_camera.h"

namespace content {

// The cockpit view: a mount at the driver's head riding on a locked one-way joint to the car's
// body, the hood camera rig on it, and under the rig's "Pivot" a "Seat" that the cockpit presets
// move (the rig resets its pivot whenever it is enabled; the seat keeps the player's preset) with
// the camera tagged "FPS_camera". The camera starts off: the camera manager switches it on.
void AddCarCameras(engine::World& w, const CarModelParts& car, const CarModelSpec& spec) {
    engine::GameObject* mount = w.CreateObject("HoodMount", car.root->transform());
    mount->transform()->set_localPosition({-0.35f, 1.1f, spec.rearAxle * 0.1f});
    auto* body = mount->AddComponent<engine::Rigidbody>();
    body->mass = 1.0f;
    body->useGravity = false;
    body->interpolation = engine::RigidbodyInterpolation::Interpolate;
    auto* joint = mount->AddComponent<engine::ConfigurableJoint>();
    joint->LockAll();
    joint->connectedMassScale = 0.0f;
    joint->connectedBody = car.rigid;
    mount->AddComponent<game::CarFPSAdditional>();

    engine::GameObject* rigObject = w.CreateObject("HoodCamera", mount->transform());
    engine::GameObject* pivot = w.CreateObject("Pivot", rigObject->transform());
    engine::GameObject* seat = w.CreateObject("Seat", pivot->transform());
    engine::GameObject* cameraObject = w.CreateObject("Camera", seat->transform());
    cameraObject->set_tag(game::CameraManager::kFpsCameraTag);
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->nearClipPlane = 0.05f;
    camera->set_enabled(false);
    cameraObject->AddComponent<engine::AudioListener>()->set_enabled(false);
    cameraObject->AddComponent<game::CameraListener>();
    auto* rig = rigObject->AddComponent<game::CarFPSCamera>();
    rig->pivot = pivot;
    rig->actualCamera = camera;

    auto* marker = car.root->AddComponent<game::fpsCameraLogic>();
    marker->pivotForFps = seat;
    marker->fpsCamera = cameraObject;
    marker->hoodCamera = rig;
}

}  // namespace content
