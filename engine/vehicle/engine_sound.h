#pragma once
// The engine-sound package: two components that the game feeds each frame and that turn what
// they are fed into the pitch and volume of their own audio sources (children named after the
// layer, created when the component wakes). Both fade with the distance to their audio
// listener.
//
// - SpeedEngineSound: driven by speed. Pitch rises with |currentSpeed| / maxSpeed; the
//   acceleration layer plays while the gas is pressed, the deceleration layer while it is not,
//   the reverse layer while reversing.
// - RpmEngineSound: driven by engine RPM. Low and high layers cross-fade over the RPM range,
//   each in an on-throttle and an off-throttle variant; a shifting pause drops the throttle
//   layers; reverse plays while reversing when allowReverseSound is set.
//
// Listener: in Automatic mode a component without a listener takes the first AudioListener of
// the scene; in Manual mode it uses only the one it is given. RpmEngineSound can also be given
// a listenerProvider, asked after each frame.
#include <array>
#include <functional>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/hierarchy_cache.h"
#include "engine/core/object.h"

namespace engine {

enum class AudioListenerMode { Automatic, Manual };

class SpeedEngineSound final : public Component {
    ENGINE_COMPONENT(SpeedEngineSound)
public:
    // Inputs.
    float currentSpeed = 0.0f;  // any unit; signed values are taken by magnitude
    bool gasPressed = false;
    bool isReversing = false;
    float maxSpeed = 200.0f;  // speed at full scale
    Ref<AudioListener> audioListener;
    AudioListenerMode listenerMode = AudioListenerMode::Automatic;

    // Editor values.
    AudioClipPtr accelerationClip;
    AudioClipPtr decelerationClip;
    AudioClipPtr reverseClip;
    float minPitch = 0.6f;
    float maxPitch = 2.2f;
    float maxVolume = 1.0f;
    float maxDistance = 60.0f;  // beyond this far from the listener nothing is heard
    float fadeSpeed = 6.0f;     // how fast layers fade in and out, per second

    SpeedEngineSound() = default;

    // Outputs.
    float pitch() const { return pitch_; }
    float accelerationVolume() const { return accel_; }
    float decelerationVolume() const { return decel_; }
    float reverseVolume() const { return reverse_; }

    void Awake() override;
    void Update() override;

private:
    // A layer's source as a plain pointer, with whether it is active and enabled. Kept from one
    // hierarchy version to the next: a source destroyed, enabled, disabled, (de)activated or
    // moved moves the version, and the handles are set in Awake alone. Reading the handles'
    // life blocks and the sources' objects every frame was a cache line each.
    struct Layer {
        AudioSource* source = nullptr;
        bool inUse = false;
    };
    struct Layers {
        Layers() = default;
        // A copy finds its own.
        Layers(const Layers&) {}
        Layers& operator=(const Layers&) {
            stamp.Reset();
            return *this;
        }
        HierarchyStamp stamp;
        std::array<Layer, 3> layer;  // acceleration, deceleration, reverse
    };
    const std::array<Layer, 3>& KeptLayers();

    Ref<AudioSource> accelSource_, decelSource_, reverseSource_;
    float pitch_ = 0.0f, accel_ = 0.0f, decel_ = 0.0f, reverse_ = 0.0f;
    HierarchyCache<AudioListener*> listenerSearch_;
    Layers layers_;
};

class RpmEngineSound final : public Component {
    ENGINE_COMPONENT(RpmEngineSound)
public:
    // Inputs.
    float engineRPM = 0.0f;
    float maxRPM = 7000.0f;
    float speed = 0.0f;
    float maxSpeed = 200.0f;
    bool isShifting = false;
    bool gasPressed = false;
    bool isReversing = false;
    bool allowReverseSound = true;
    Ref<AudioListener> audioListener;
    AudioListenerMode listenerMode = AudioListenerMode::Automatic;
    // Asked after each frame for the listener to use (null answer: keep the current one).
    std::function<AudioListener*()> listenerProvider;

    // Editor values.
    AudioClipPtr lowOnClip, lowOffClip, highOnClip, highOffClip, reverseClip;
    float minPitch = 0.7f;
    float maxPitch = 1.9f;
    float maxVolume = 1.0f;
    float maxDistance = 60.0f;

    RpmEngineSound() = default;

    float pitch() const { return pitch_; }
    float lowOnVolume() const { return lowOn_; }
    float lowOffVolume() const { return lowOff_; }
    float highOnVolume() const { return highOn_; }
    float highOffVolume() const { return highOff_; }
    float reverseVolume() const { return reverse_; }

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

private:
    Ref<AudioSource> lowOnSource_, lowOffSource_, highOnSource_, highOffSource_, reverseSource_;
    float pitch_ = 0.0f, lowOn_ = 0.0f, lowOff_ = 0.0f, highOn_ = 0.0f, highOff_ = 0.0f,
          reverse_ = 0.0f;
    HierarchyCache<AudioListener*> listenerSearch_;
};

}  // namespace engine
