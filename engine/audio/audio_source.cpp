/*
 * Tracks playback by clock stamps alone: Play records the start, and time() derives the position
 * from it. Enabling may start the source and disabling stops it.
 */
#include "engine/audio/audio_source.h"

#include <cmath>

#include "engine/core/world.h"

namespace engine {

// Playback state, counters and one-shot names are not taken over, so a copy does not carry on the
// original's playback.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip(other.clip),
      playOnAwake(other.playOnAwake),
      loop(other.loop),
      mute(other.mute),
      pitch(other.pitch),
      volume_(other.volume_),
      spatialBlend_(other.spatialBlend_) {}

double AudioSource::Now() const {
    return gameObject() ? world().realtime() : 0.0;
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        if (gameObject()) world().log().Warning("Can not play a disabled audio source");
        return;
    }
    if (!clip) return;
    playing_ = true;
    paused_ = false;
    startedAt_ = Now();
    ++playCount_;
}

void AudioSource::Stop() {
    if (playing_) ++stopCount_;
    playing_ = false;
    paused_ = false;
}

void AudioSource::Pause() {
    if (!isPlaying() || paused_) return;
    paused_ = true;
    pausedAt_ = Now();
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    // Moves the start forward by the length of the pause: started at 10, paused at 14 and resumed
    // at 20, it becomes 16, so at 21 the unscaled position is 5.
    startedAt_ += Now() - pausedAt_;
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float /*volumeScale*/) {
    if (!oneShot || !isActiveAndEnabled()) return;
    oneShots_.push_back(oneShot->name);
}

float AudioSource::time() const {
    if (!playing_) return 0.0f;
    double at = (paused_ ? pausedAt_ : Now()) - startedAt_;
    float p = std::fabs(pitch);
    return static_cast<float>(at) * (p > 0.0f ? p : 0.0f);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace engine
