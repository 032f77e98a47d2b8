/*
 * Turns speed or RPM into pitch and layer volumes on looping child audio sources. Awake finds or
 * creates the sources, and Update computes one shared pitch plus a level per layer, scales the
 * levels by distance to the listener and passes them to Drive, which also starts and stops
 * playback. SpeedEngineSound eases its levels over time and keeps plain source pointers between
 * hierarchy changes, while RpmEngineSound sets its levels directly from the current inputs.
 */
#include "engine/vehicle/engine_sound.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/vehicle/local_pose.h"

namespace engine {

namespace {

// Finds or makes the child source of one layer.
AudioSource* LayerSource(Component& owner, const char* name, const AudioClipPtr& clip) {
    // Looked up by name first, so a child that already exists is reused with its own settings;
    // only a missing clip is filled in.
    Transform* t = owner.transform()->Find(name);
    GameObject* go = t ? t->gameObject() : owner.world().CreateObject(name, owner.transform());
    AudioSource* s = go->GetComponent<AudioSource>();
    if (!s) {
        s = go->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->loop = true;
        s->set_spatialBlend(1.0f);
        // A new source starts silent and stopped, and Drive plays it once its layer becomes
        // audible.
        s->set_volume(0.0f);
    }
    if (!s->clip) s->clip = clip;
    return s;
}

// Without a listener, the scene is searched again only once its hierarchy changed.
AudioListener* PickListener(Component& owner, Ref<AudioListener>& slot, AudioListenerMode mode,
                            HierarchyCache<AudioListener*>& search) {
    if (!slot && mode == AudioListenerMode::Automatic) {
        World& w = owner.world();
        const auto& found = search.Get(w, [&w] {
            std::vector<AudioListener*> out;
            if (AudioListener* l = w.FindObjectOfType<AudioListener>()) out.push_back(l);
            return out;
        });
        if (!found.empty()) slot = found.front();
    }
    return slot.get();
}

// 1 next to the listener, falling to 0 at maxDistance; 1 without a listener.
float DistanceFade(const Component& owner, const AudioListener* l, float maxDistance) {
    // No fade when maxDistance is zero, negative or NaN, which also keeps the division below
    // valid. With maxDistance 60, a listener 15 units away gives 0.75.
    if (!l || !(maxDistance > 0.0f)) return 1.0f;
    // The source's place from its parent's pose: nothing else reads the sound object's own
    // pose, which goes stale whenever the car moves.
    float d = Vector3::Distance(local_pose::WorldPositionOf(owner.transform()),
                                l->transform()->position());
    return Mathf::Clamp01(1.0f - d / maxDistance);
}

// `inUse`: whether the source is active and enabled.
void Drive(AudioSource* s, bool inUse, float pitch, float volume) {
    if (!s) return;
    s->pitch = pitch;
    s->set_volume(volume);
    // Near-silent layers are stopped rather than played at zero volume, so a layer that returns
    // goes through Play again.
    bool want = volume > 0.001f && s->clip && inUse;
    if (want && !s->isPlaying())
        s->Play();
    else if (!want && s->isPlaying())
        s->Stop();
}
void Drive(AudioSource* s, float pitch, float volume) {
    Drive(s, s && s->isActiveAndEnabled(), pitch, volume);
}

// Replaces NaN and infinity with 0, so that a bad input does not reach the pitch or, through it,
// the sources.
float Safe(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

}  // namespace

void SpeedEngineSound::Awake() {
    accelSource_ = LayerSource(*this, "Engine Acceleration", accelerationClip);
    decelSource_ = LayerSource(*this, "Engine Deceleration", decelerationClip);
    reverseSource_ = LayerSource(*this, "Engine Reverse", reverseClip);
    // The handles were just reassigned, so pointers kept under the old stamp must not be used
    // again.
    layers_.stamp.Reset();
}

const std::array<SpeedEngineSound::Layer, 3>& SpeedEngineSound::KeptLayers() {
    if (layers_.stamp.Stale(world())) {
        const Ref<AudioSource>* handles[] = {&accelSource_, &decelSource_, &reverseSource_};
        for (std::size_t i = 0; i < layers_.layer.size(); ++i) {
            AudioSource* s = handles[i]->get();
            layers_.layer[i] = {s, s && s->isActiveAndEnabled()};
        }
        layers_.stamp.Take(world());
    }
    return layers_.layer;
}

void SpeedEngineSound::Update() {
    float dt = world().deltaTime();
    float full = maxSpeed > 0.0f ? maxSpeed : 1.0f;
    // Speed -100 with maxSpeed 200 gives t = 0.5, and a pitch of 1.4 with the default range of 0.6
    // to 2.2.
    float t = Mathf::Clamp01(std::fabs(Safe(currentSpeed)) / full);
    pitch_ = Mathf::Lerp(minPitch, maxPitch, t);
    // The largest change of a level this frame: fadeSpeed 6 at 60 frames per second gives 0.1, so
    // a full fade takes about ten frames.
    float step = fadeSpeed * dt;
    // At most one of the three targets is 1, and reversing silences both other layers whatever the
    // gas does. The levels stay free of distance and maxVolume, which are applied only when
    // driving the sources.
    accel_ = Mathf::MoveTowards(accel_, gasPressed && !isReversing ? 1.0f : 0.0f, step);
    decel_ = Mathf::MoveTowards(decel_, !gasPressed && !isReversing ? 1.0f : 0.0f, step);
    reverse_ = Mathf::MoveTowards(reverse_, isReversing ? 1.0f : 0.0f, step);
    float fade =
        maxVolume * DistanceFade(*this,
                                 PickListener(*this, audioListener, listenerMode, listenerSearch_),
                                 maxDistance);
    const std::array<Layer, 3>& layers = KeptLayers();
    // Indices follow the handle order in KeptLayers.
    Drive(layers[0].source, layers[0].inUse, pitch_, accel_ * fade);
    Drive(layers[1].source, layers[1].inUse, pitch_, decel_ * fade);
    Drive(layers[2].source, layers[2].inUse, pitch_, reverse_ * fade);
}

void RpmEngineSound::Awake() {
    lowOnSource_ = LayerSource(*this, "Engine Low On", lowOnClip);
    lowOffSource_ = LayerSource(*this, "Engine Low Off", lowOffClip);
    highOnSource_ = LayerSource(*this, "Engine High On", highOnClip);
    highOffSource_ = LayerSource(*this, "Engine High Off", highOffClip);
    reverseSource_ = LayerSource(*this, "Engine Reverse", reverseClip);
}

void RpmEngineSound::Update() {
    float r = maxRPM > 0.0f ? Mathf::Clamp01(Safe(engineRPM) / maxRPM) : 0.0f;
    pitch_ = Mathf::Lerp(minPitch, maxPitch, r);
    // A shift counts as gas released, so the level moves to the off-throttle layers instead of
    // going silent.
    bool gas = gasPressed && !isShifting;
    // At 4200 of 7000 RPM, r is 0.6, so high is 0.75 and low 0.25; the two always add up to 1.
    float high = Mathf::Clamp01((r - 0.3f) / 0.4f);  // low layer until 30 %, high from 70 %
    float low = 1.0f - high;
    lowOn_ = gas ? low : 0.0f;
    lowOff_ = gas ? 0.0f : low;
    highOn_ = gas ? high : 0.0f;
    highOff_ = gas ? 0.0f : high;
    // Reverse plays on top of the low and high layers and switches without a fade.
    reverse_ = isReversing && allowReverseSound ? 1.0f : 0.0f;
    float fade =
        maxVolume * DistanceFade(*this,
                                 PickListener(*this, audioListener, listenerMode, listenerSearch_),
                                 maxDistance);
    Drive(lowOnSource_.get(), pitch_, lowOn_ * fade);
    Drive(lowOffSource_.get(), pitch_, lowOff_ * fade);
    Drive(highOnSource_.get(), pitch_, highOn_ * fade);
    Drive(highOffSource_.get(), pitch_, highOff_ * fade);
    Drive(reverseSource_.get(), pitch_, reverse_ * fade);
}

void RpmEngineSound::LateUpdate() {
    if (!listenerProvider) return;
    // Takes effect from the next Update, and replaces the current listener in either listener
    // mode.
    if (AudioListener* l = listenerProvider()) audioListener = l;
}

}  // namespace engine
