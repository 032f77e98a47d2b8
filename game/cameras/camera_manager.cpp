/*
 * Waits for an active player vehicle, then builds the list of camera slots, with the car's own
 * first-person camera, if found, as the last. The stored CameraID picks the slot to show; stepping
 * through the slots writes it back, points the snow at the new camera and reapplies the HUD rule.
 * A trigger volume can show another slot and lock stepping while the player's car is inside.
 * Volumes and cockpit drags find the manager through the per-World instance set in Awake, and do
 * nothing without one.
 */
#include "game/cameras/camera_manager.h"

#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/vehicle/vehicle_registry.h"
#include "game/cameras/car_fps_camera.h"
#include "game/cameras/shown.h"
#include "game/cameras/snow_system.h"

namespace game {

using cameras::Show;

namespace {

struct CameraStatics {
    engine::Ref<CameraManager> instance;
};

}  // namespace

CameraManager* CameraManager::Instance(engine::World& world) {
    return world.Get<CameraStatics>().instance.get();
}

CameraManager* CameraManager::Instance() {
    engine::World* w = engine::World::Current();
    return w ? Instance(*w) : nullptr;
}

void CameraManager::Awake() {
    world().Get<CameraStatics>().instance = this;
}

void CameraManager::Start() {
    StartCoroutine(StartRoutine());
}

engine::Camera* CameraManager::Slot(int index) const {
    if (index < 0 || index >= slotCount()) return nullptr;
    return Cams[static_cast<size_t>(index)].get();
}

// CameraID is pulled into range because this can run before StartRoutine has checked the stored
// value. A slot without a camera falls back to the World's main camera.
engine::Camera* CameraManager::ActiveCamera() const {
    if (!Cams.empty()) {
        int i = engine::Mathf::Clamp(CameraID, 0, slotCount() - 1);
        if (engine::Camera* c = Slot(i)) return c;
    }
    return engine::Camera::main(world());
}

bool CameraManager::IsFirstPerson() const {
    // With three named cameras and a first-person one, the first-person slot is 3.
    return hasFpsSlot_ && !Cams.empty() && CameraID == slotCount() - 1;
}

engine::Coroutine CameraManager::StartRoutine() {
    engine::World& w = world();
    CameraID = w.prefs().GetInt(kKeyCamID, 0);
    auto& vehicles = engine::VehicleRegistry::Of(w);
    auto arrived = engine::WaitUntil{[&vehicles] { return vehicles.activePlayerVehicle(); }};
    co_await arrived;

    engine::CarController* car = vehicles.activePlayerVehicle();
    carController = car;
    if (!car->hasDoors) Show(OpenDoorButton, false);
    engine::Transform* carTransform = car->transform();
    // Other cars may carry the same tag, so only an object on or under the player's car counts.
    for (engine::GameObject* go : w.FindGameObjectsWithTag(kFpsCameraTag)) {
        engine::Transform* t = go->transform();
        if (t == carTransform || t->IsChildOf(carTransform)) {
            FpsCamera = go;
            break;
        }
    }
    hasFpsSlot_ = static_cast<bool>(FpsCamera);
    // The list has its full size before the wait, with every slot null. A name that finds no
    // camera leaves its slot null, so the later slot numbers do not shift.
    Cams.assign(camerasName.size() + (hasFpsSlot_ ? 1 : 0), nullptr);
    canChangeCamera = true;
    listBuilt_ = true;
    co_await engine::WaitForEndOfFrame{};

    for (size_t i = 0; i < camerasName.size(); ++i) {
        engine::GameObject* go = w.Find(camerasName[i]);
        engine::Camera* cam = go ? go->GetComponent<engine::Camera>() : nullptr;
        if (!cam) w.log().Warning("Cameras: no camera named \"" + camerasName[i] + "\"");
        Cams[i] = cam;
    }
    if (engine::GameObject* fps = FpsCamera.get())
        Cams.back() = fps->GetComponent<engine::Camera>();

    // A stored slot from a scene with more cameras, or a damaged value, starts at the first.
    if (CameraID < 0 || CameraID >= slotCount()) {
        CameraID = 0;
        w.prefs().SetInt(kKeyCamID, 0);
    }
    const bool far = w.activeScene().name == kFarScene;
    for (auto& slot : Cams) {
        engine::Camera* cam = slot.get();
        if (!cam) continue;
        cam->set_enabled(false);
        if (far) cam->farClipPlane = kFarClip;
    }
    if (engine::Camera* active = Slot(CameraID)) active->set_enabled(true);
    PointSnowAtActive();
    ApplyHudRule();
}

void CameraManager::NextCam() {
    if (!canChangeCamera || Cams.empty()) return;
    // Wraps at the end: with four slots, 2 goes to 3 and 3 goes to 0.
    CameraID = CameraID >= slotCount() - 1 ? 0 : CameraID + 1;
    world().prefs().SetInt(kKeyCamID, CameraID);
    for (auto& slot : Cams)
        if (engine::Camera* cam = slot.get()) cam->gameObject()->SetActive(false);
    if (engine::Camera* active = Slot(CameraID)) {
        // Both calls are needed: the loop above deactivates whole objects, while StartRoutine and
        // ActivateCam disable only the camera component.
        active->gameObject()->SetActive(true);
        active->set_enabled(true);
    }
    PointSnowAtActive();
    ApplyHudRule();
}

void CameraManager::ActivateCam(int index) {
    if (index < 0 || index >= slotCount()) return;
    for (auto& slot : Cams)
        if (engine::Camera* cam = slot.get()) cam->set_enabled(false);
    if (engine::Camera* cam = Slot(index)) {
        cam->gameObject()->SetActive(true);
        cam->set_enabled(true);
    }
}

void CameraManager::PointSnowAtActive() {
    SnowSystem* snow = SnowSyst.get();
    if (!snow) return;
    engine::Camera* cam = Slot(CameraID);
    snow->Target = cam ? cam->gameObject() : nullptr;
}

void CameraManager::ApplyHudRule() {
    const bool settings = CameraID == kSettingsSlot;
    Show(SettingsFpsCamera, settings);
    Show(ButtonForPhotoMode, !settings);
    engine::CarController* car = carController.get();
    // A car without doors is skipped here, so its button stays hidden as StartRoutine left it.
    if (car && car->hasDoors) Show(OpenDoorButton, !settings);
}

void DragCockpitLook(engine::World& world, const engine::PointerEventData& data) {
    CameraManager* m = CameraManager::Instance(world);
    fpsCameraLogic* marker = fpsCameraLogic::Instance(world);
    if (!m || !marker || !m->IsFirstPerson()) return;
    engine::GameObject* cam = marker->fpsCamera.get();
    // The marker must refer to the camera the manager took from the player's car; a drag must not
    // turn another car's rig.
    if (!cam || cam != m->fpsCamera()) return;
    if (CarFPSCamera* rig = marker->hoodCamera.get()) rig->OnDrag(data);
}

// ------------------------------------------------------------------------------ listener

void CameraListener::Sync() {
    engine::Camera* c = cam.get();
    engine::AudioListener* l = listener.get();
    if (c && l) l->set_enabled(c->enabled());
}

// ------------------------------------------------------------------------------ trailer

namespace {

bool IsPlayerCar(const engine::Collider& c) {
    if (c.gameObject() && c.gameObject()->CompareTag("Player")) return true;
    // A collider may sit on an untagged child object, so the body it belongs to is checked too.
    engine::Rigidbody* body = c.attachedRigidbody();
    return body && body->gameObject()->CompareTag("Player");
}

}  // namespace

void TrailerCameraVolume::OnTriggerEnter(engine::Collider& other) {
    // A car touches the volume with several colliders (body, end markers): act on the first in.
    if (!IsPlayerCar(other) || ++inside_ > 1) return;
    CameraManager* m = CameraManager::Instance(world());
    if (!m) return;
    m->ActivateCam(cameraSlot);
    // Stops NextCam from switching away from this view until the car has left.
    m->canChangeCamera = false;
}

void TrailerCameraVolume::OnTriggerExit(engine::Collider& other) {
    // inside_ counts the car's colliders: after two enter it is 2, the first exit leaves 1 and
    // returns, and the second reaches 0 and goes on. Testing for zero before the decrement keeps
    // an unmatched exit from making the count negative.
    if (!IsPlayerCar(other) || inside_ == 0 || --inside_ > 0) return;
    CameraManager* m = CameraManager::Instance(world());
    if (!m) return;
    m->ActivateCam(0);
    m->canChangeCamera = true;
}

}  // namespace game
