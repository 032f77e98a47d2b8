#pragma once
// The cameras of a driving scene: the scene's own named cameras, then the cockpit camera of the
// player's car last. Remembers the player's choice across scenes under "KeyCamID", cycles on the
// camera button, shows the cockpit settings, photo and door buttons by the slot in use, and
// tells other parts which camera is active and whether the cockpit view is on.
//
// Two kinds of switch coexist: the start and ActivateCam toggle camera components (every camera
// object stays active), NextCam toggles the camera objects.
#include <string>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/input/pointer.h"
#include "engine/render/camera.h"
#include "engine/validation/validated_component.h"
#include "engine/vehicle/car_controller.h"

namespace engine {
class World;
}

namespace game {

class SnowSystem;

class CameraManager : public engine::Component {
    ENGINE_COMPONENT(CameraManager)
public:
    CameraManager() = default;

    static constexpr const char* kKeyCamID = "KeyCamID";
    static constexpr const char* kFpsCameraTag = "FPS_camera";
    // The scene whose cameras see far.
    static constexpr const char* kFarScene = "Perevalll_TP";
    static constexpr float kFarClip = 12000.0f;
    // The slot at which the cockpit settings replace the photo and door buttons.
    static constexpr int kSettingsSlot = 2;

    // The scene's manager (null in scenes without one, and once it is destroyed).
    static CameraManager* Instance(engine::World& world);
    static CameraManager* Instance();  // of the current World

    // --- editor values -----------------------------------------------------------------
    std::vector<std::string> camerasName;               // the scene's camera objects, in slot order
    engine::Ref<engine::GameObject> SettingsFpsCamera;  // shown only at slot 2
    engine::Ref<engine::GameObject> OpenDoorButton;     // the door button
    engine::Ref<engine::GameObject> ButtonForPhotoMode;  // the photo-mode button
    engine::Ref<SnowSystem> SnowSyst;                    // optional: follows the active camera

    // --- state -------------------------------------------------------------------------
    std::vector<engine::Ref<engine::Camera>> Cams;  // the slots (empty until the list is built)
    bool canChangeCamera = false;
    int CameraID = 0;  // the active slot; photo mode sets it to 0 on closing

    // The camera of the active slot; the engine's main camera while there is no list (or the
    // slot's camera is gone).
    engine::Camera* ActiveCamera() const;
    // The cockpit camera is in the list and its slot is active.
    bool IsFirstPerson() const;
    bool listBuilt() const { return listBuilt_; }
    engine::GameObject* fpsCamera() const { return FpsCamera.get(); }
    engine::CarController* car() const { return carController.get(); }
    int slotCount() const { return static_cast<int>(Cams.size()); }

    // The camera button: the next slot (wrapping), stored under "KeyCamID".
    void NextCam();
    // Enables only the camera of slot `index` (and activates its object, so that the camera
    // renders even after NextCam switched its object off); the slot and the key stay as they
    // are. An index outside the list does nothing.
    void ActivateCam(int index);

    void Awake() override;
    void Start() override;

private:
    engine::Coroutine StartRoutine();
    void ApplyHudRule();
    void PointSnowAtActive();
    engine::Camera* Slot(int index) const;

    engine::Ref<engine::GameObject> FpsCamera;
    engine::Ref<engine::CarController> carController;
    bool listBuilt_ = false;
    bool hasFpsSlot_ = false;
};

// A look drag on the HUD turns the hood camera of the local player's car while the cockpit view
// shows; elsewhere it does nothing.
void DragCockpitLook(engine::World& world, const engine::PointerEventData& data);

// Keeps the audio listener of a camera object in step with its camera component's enabled flag.
class CameraListener : public engine::ValidatedComponent {
    ENGINE_COMPONENT(CameraListener)
public:
    CameraListener() = default;

    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::AudioListener> listener;

    void OnEnable() override { Sync(); }
    void Update() override { Sync(); }

protected:
    void DeclareReferences(engine::ReferenceList& refs) override {
        refs.Self(cam, "cam");
        refs.Self(listener, "listener");
    }

private:
    void Sync();
};

// A trailer level's camera volume: while the player's car is inside, the configured slot shows
// and cycling is blocked; leaving it returns to slot 0 and allows cycling again.
class TrailerCameraVolume : public engine::Component {
    ENGINE_COMPONENT(TrailerCameraVolume)
public:
    TrailerCameraVolume() = default;

    int cameraSlot = 0;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    int inside_ = 0;  // colliders of the player's car inside
};

}  // namespace game
