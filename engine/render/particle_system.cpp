/*
 * Tracks playback with a flag, a start time and counters. The end of a run that does not loop is
 * worked out from the clock when asked.
 */
#include "engine/render/particle_system.h"

#include "engine/core/world.h"

namespace engine {

ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Component(other),
      emission(other.emission),
      shape(other.shape),
      playOnAwake(other.playOnAwake),
      loop(other.loop),
      duration(other.duration) {}

void ParticleSystem::Play() {
    // Tests isPlaying(), not playing_, which stays true after a run has timed out: with duration
    // 5, a call at 6 seconds starts afresh.
    if (isPlaying()) return;
    playing_ = true;
    startedAt_ = gameObject() ? world().timeAsDouble() : 0.0;
    ++playCount_;
}

void ParticleSystem::Stop() {
    if (playing_) ++stopCount_;
    playing_ = false;
}

float ParticleSystem::time() const {
    if (!gameObject() || playCount_ == 0) return 0.0f;
    return static_cast<float>(world().timeAsDouble() - startedAt_);
}

bool ParticleSystem::isPlaying() const {
    if (!playing_) return false;
    return loop || time() < duration;
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    Stop();
}

}  // namespace engine
