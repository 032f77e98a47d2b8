#pragma once
// The car's engine is heard through the engine-sound package, not through the vehicle
// controller's own engine sources.
//
// EngineSoundBridge sits on the car's engine-sound object next to a speed-driven sound. At
// start it silences the controller's own engine (one-source mode, clips cleared, its sources
// under "All Audio Sources" cleared and stopped) and sets the sound's full-scale speed to the
// car's maximum speed. Each frame it hands the sound the listener of the camera in use (the
// camera manager's active camera, else the main camera, else the object tagged
// "MainListener"), the car's speed, whether the gas is pressed (throttle at or above
// gasPedalSensity; released inside the band around zero; kept in between) and whether the car
// reverses.
//
// EngineSoundSetBridge does the same for cars with RPM-driven sound sets among its children:
// set 0 is heard from outside, set 1 from the cockpit, chosen by whether the cockpit camera is
// in use.
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/hierarchy_cache.h"
#include "engine/core/object.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/engine_sound.h"

namespace engine {
class World;
class Camera;
}  // namespace engine

namespace game {

class CameraManager;

// The camera the player hears through: the camera manager's active camera, when the scene has
// a manager (null otherwise).
engine::Camera* ListeningCamera(engine::World& world);
// Whether the camera manager's cockpit camera is in use (false without a manager).
bool ListeningFromCockpit(engine::World& world);

class EngineSoundBridge final : public engine::Component {
    ENGINE_COMPONENT(EngineSoundBridge)
public:
    EngineSoundBridge() = default;
    // A copy finds its own car, sound and sources when it starts.
    EngineSoundBridge(const EngineSoundBridge& o)
        : engine::Component(o), gasPedalSensity(o.gasPedalSensity) {}

    engine::Ref<engine::GameObject> car;
    engine::Ref<engine::CarController> controller;
    engine::Ref<engine::SpeedEngineSound> engineSound;
    float gasPedalSensity = 0.01f;
    engine::Ref<engine::AudioSource> engineHighSource, engineHighOffSource, engineIdleSource,
        reverseSource;

    bool gasPressed() const { return gas_; }
    bool reversing() const { return reversing_; }

    void UpdateListener();

    void Start() override;
    void Update() override;

private:
    // The listener on a camera's object, kept for the camera last asked about until the
    // hierarchy changes (a listener added or removed moves its version).
    engine::AudioListener* ListenerOnCamera(engine::Camera* camera);

    bool gas_ = false;
    bool reversing_ = false;
    double nextListenerSearch_ = 0;  // the "MainListener" search runs at most once a second
    const engine::Camera* listenerCamera_ = nullptr;
    engine::HierarchyFind<engine::AudioListener> cameraListener_;
    // The scene's camera manager, found again only when the hierarchy changed (a manager made
    // or destroyed moves its version); the camera in use is asked of it every frame.
    engine::HierarchyFind<CameraManager> manager_;
};

class EngineSoundSetBridge final : public engine::Component {
    ENGINE_COMPONENT(EngineSoundSetBridge)
public:
    EngineSoundSetBridge() = default;
    EngineSoundSetBridge(const EngineSoundSetBridge& o)
        : engine::Component(o), gasPedalSensity(o.gasPedalSensity) {}

    float gasPedalSensity = 0.01f;

    // The sound sets found at start: 0 outside, 1 in the cockpit.
    const std::vector<engine::Ref<engine::RpmEngineSound>>& sets() const { return sets_; }
    // The set chosen now; -1 before the first frame.
    int chosenSet() const { return chosen_; }
    engine::CarController* controller() const { return controller_.get(); }

    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    std::vector<engine::Ref<engine::RpmEngineSound>> sets_;
    engine::Ref<engine::GameObject> car_;
    engine::Ref<engine::CarController> controller_;
    int chosen_ = -1;
    bool gas_ = false;
};

}  // namespace game
