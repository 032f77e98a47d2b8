/*
 * Feeds a car's engine sound components from its vehicle controller and from the camera in use.
 * Both bridges look up the controller above their parent once in Start and keep its game object
 * beside it, so that Update can fetch the controller again when the reference is empty. The
 * speed-driven bridge does its work in Update. The set bridge splits it: LateUpdate picks the set,
 * and Update of the next frame feeds the picked one. Both run the throttle through the same dead
 * band, whose result is carried from frame to frame in gas_.
 */
#include "game/cars/engine_sound_bridge.h"

#include <iterator>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "game/cameras/camera_manager.h"

namespace game {

namespace {

// The nearest ancestor of `self` (its parent first) that carries a vehicle controller.
engine::CarController* ControllerAboveParent(const engine::Component& self) {
    for (engine::Transform* t = self.transform()->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<engine::CarController>()) return c;
    return nullptr;
}

engine::AudioListener* ListenerOn(const engine::Component* c) {
    // A null camera gives a null listener, so results of ListeningCamera can be passed in
    // untested.
    return c ? c->gameObject()->GetComponent<engine::AudioListener>() : nullptr;
}

// The controller's own engine sources, which the engine-sound package replaces.
constexpr const char* kControllerSources[] = {
    "All Audio Sources/Engine Sound High AudioSource",
    "All Audio Sources/Engine Sound High Off AudioSource",
    "All Audio Sources/Engine Sound Idle AudioSource",
    "All Audio Sources/Reverse Sound AudioSource",
};

// Gas pedal with a dead band: pressed at or above the threshold, released inside the band
// around zero, unchanged in between (below minus the threshold).
bool GasPressed(bool was, float throttle, float threshold) {
    // With a threshold of 0.01, a throttle of 0.01 presses the pedal and 0.005 releases it. At
    // -0.01 and below neither test holds, so a jump from 1.0 straight to -0.5 keeps the pedal
    // pressed until the throttle passes through the band.
    if (throttle >= threshold) return true;
    if (throttle > -threshold && throttle < threshold) return false;
    return was;
}

}  // namespace

engine::Camera* ListeningCamera(engine::World& world) {
    CameraManager* m = CameraManager::Instance(world);
    return m ? m->ActiveCamera() : nullptr;
}

bool ListeningFromCockpit(engine::World& world) {
    CameraManager* m = CameraManager::Instance(world);
    return m && m->IsFirstPerson();
}

// ------------------------------------------------------------------ speed-driven sound

void EngineSoundBridge::Start() {
    engine::CarController* c = ControllerAboveParent(*this);
    controller = c;
    car = c ? c->gameObject() : nullptr;
    engineSound = GetComponent<engine::SpeedEngineSound>();
    // This and UpdateListener come before the test for a controller, so a sound without a car
    // still gets its listener.
    if (engine::SpeedEngineSound* s = engineSound.get())
        s->listenerMode = engine::AudioListenerMode::Manual;
    UpdateListener();
    if (!c) {
        world().log().Warning("EngineSoundBridge on '" + gameObject()->name() +
                              "' has no car controller above it");
        return;
    }
    c->audioType = engine::CarController::AudioType::OneSource;
    c->engineClipHigh = nullptr;
    c->engineClipIdle = nullptr;
    c->engineClipHighOff = nullptr;
    // The order must match kControllerSources, because the loop pairs the two arrays by index.
    engine::Ref<engine::AudioSource>* slots[] = {&engineHighSource, &engineHighOffSource,
                                                 &engineIdleSource, &reverseSource};
    for (size_t i = 0; i < std::size(kControllerSources); ++i) {
        engine::Transform* t = c->transform()->Find(kControllerSources[i]);
        auto* source = t ? t->gameObject()->GetComponent<engine::AudioSource>() : nullptr;
        *slots[i] = source;
        // A car model may lack one of these sources; its slot then holds null and the others are
        // still silenced.
        if (!source) continue;
        source->clip = nullptr;
        source->Stop();
    }
    if (engine::SpeedEngineSound* s = engineSound.get()) s->maxSpeed = c->maxspeed;
}

engine::AudioListener* EngineSoundBridge::ListenerOnCamera(engine::Camera* camera) {
    // The cached lookup notices hierarchy changes, not a different camera. Without the Invalidate,
    // switching cameras would go on returning the previous camera's listener.
    if (camera != listenerCamera_) {
        listenerCamera_ = camera;
        cameraListener_.Invalidate();
    }
    return cameraListener_.Get(world(), [camera] { return ListenerOn(camera); });
}

void EngineSoundBridge::UpdateListener() {
    engine::SpeedEngineSound* s = engineSound.get();
    if (!s) return;
    engine::World& w = world();
    CameraManager* m = manager_.Get(w, [&w] { return CameraManager::Instance(w); });
    // When the active camera carries no listener, the sound keeps the one it has. The two
    // fallbacks below run while it has none at all, so a listener found there stays until an
    // active camera offers another.
    if (engine::AudioListener* l = ListenerOnCamera(m ? m->ActiveCamera() : nullptr))
        if (s->audioListener.get() != l) s->audioListener = l;
    if (!s->audioListener)
        if (engine::AudioListener* l = ListenerOn(engine::Camera::main(world())))
            s->audioListener = l;
    // The next search time starts at 0, so the first search is not delayed. It is moved on by one
    // second before the result is known, so a failed search waits just as long.
    if (!s->audioListener && world().timeAsDouble() >= nextListenerSearch_) {
        nextListenerSearch_ = world().timeAsDouble() + 1.0;
        if (engine::GameObject* go = world().FindWithTag("MainListener"))
            if (auto* l = go->GetComponent<engine::AudioListener>()) s->audioListener = l;
    }
}

void EngineSoundBridge::Update() {
    UpdateListener();
    engine::CarController* c = controller.get();
    // The controller found again here is used from the next frame on; in this frame the sound
    // keeps its last values.
    if (!c) {
        if (engine::GameObject* g = car.get())
            controller = g->GetComponent<engine::CarController>();
        return;
    }
    engine::SpeedEngineSound* s = engineSound.get();
    if (!s) return;
    s->currentSpeed = c->speed;
    float throttle = c->throttleInput;
    gas_ = GasPressed(gas_, throttle, gasPedalSensity);
    // In reverse the negative throttle is the gas. At -0.5 GasPressed leaves the state unchanged,
    // so it is set here; back at 0 the band releases it.
    if (c->direction == -1) {
        if (throttle <= -gasPedalSensity) gas_ = true;
        reversing_ = true;
    } else {
        reversing_ = false;
    }
    s->gasPressed = gas_;
    s->isReversing = reversing_;
}

// ------------------------------------------------------------------ RPM-driven sound sets

void EngineSoundSetBridge::Start() {
    engine::CarController* c = ControllerAboveParent(*this);
    controller_ = c;
    car_ = c ? c->gameObject() : nullptr;
    sets_.clear();
    for (auto* set : gameObject()->GetComponentsInChildren<engine::RpmEngineSound>(true))
        sets_.emplace_back(set);
    // The providers outlive this method, so they capture the world's pointer by value and not a
    // reference to a local.
    engine::World* w = &world();
    for (const auto& ref : sets_) {
        engine::RpmEngineSound* set = ref.get();
        if (c) {
            set->maxRPM = c->maxEngineRPM;
            set->maxSpeed = c->maxspeed;
        }
        // Heard from the camera in use whenever the scene has a camera manager.
        set->listenerProvider = [w]() -> engine::AudioListener* {
            // The camera is looked up at each call, so a camera switch needs no notice to the
            // sets. Without a manager the result is null.
            return ListenerOn(ListeningCamera(*w));
        };
    }
    if (c) c->audioType = engine::CarController::AudioType::Off;
}

void EngineSoundSetBridge::Update() {
    // Until the first LateUpdate chosen_ is -1 and no set is fed.
    if (chosen_ < 0 || chosen_ >= static_cast<int>(sets_.size())) return;
    engine::CarController* c = controller_.get();
    if (!c) {
        if (engine::GameObject* g = car_.get())
            controller_ = g->GetComponent<engine::CarController>();
        return;
    }
    engine::RpmEngineSound* set = sets_[static_cast<size_t>(chosen_)].get();
    if (!set || !set->isActiveAndEnabled()) return;
    set->engineRPM = c->engineRunning ? c->engineRPM : 0.0f;
    set->speed = c->speed;
    set->isShifting = c->changingGear;
    // The pedal state is tracked through a gear change and masked only in the value handed on, so
    // a pedal held during the shift counts again right after it.
    gas_ = GasPressed(gas_, c->throttleInput, gasPedalSensity);
    set->gasPressed = gas_ && !c->changingGear;
    set->isReversing = c->direction == -1 && set->allowReverseSound;
}

void EngineSoundSetBridge::LateUpdate() {
    if (sets_.empty()) return;
    int want = sets_.size() >= 2 && ListeningFromCockpit(world()) ? 1 : 0;
    if (want == chosen_) return;
    chosen_ = want;
    // A lone set is always number 0 and is never switched on or off here. With more than two,
    // those after the second are left alone too.
    if (sets_.size() < 2) return;
    for (int i = 0; i < 2; ++i) {
        engine::RpmEngineSound* set = sets_[static_cast<size_t>(i)].get();
        if (!set) continue;
        bool shown = i == want;
        // A set on a child object is shown and hidden with it (its sources fall silent); one
        // on the bridge's own object only by its enabled flag.
        if (set->gameObject() != gameObject())
            set->gameObject()->SetActive(shown);
        else
            set->set_enabled(shown);
    }
}

}  // namespace game
