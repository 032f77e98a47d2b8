/*
 * Reads and writes the master volume and pause flag in the World's AudioMaster, so listeners of
 * one World share them.
 */
#include "engine/audio/audio_listener.h"

#include <cmath>

#include "engine/core/world.h"

namespace engine {

float AudioListener::volume(World& world) {
    return world.Get<AudioMaster>().volume;
}

void AudioListener::set_volume(World& world, float v) {
    // Tested first because comparisons with NaN are false, so the clamp below would let it through
    // and store it.
    if (std::isnan(v)) {
        world.log().Warning("Master volume refused a value that is not a number");
        return;
    }
    world.Get<AudioMaster>().volume = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

float AudioListener::volume() {
    return volume(World::Require());
}

void AudioListener::set_volume(float v) {
    set_volume(World::Require(), v);
}

bool AudioListener::pause(World& world) {
    return world.Get<AudioMaster>().paused;
}

void AudioListener::set_pause(World& world, bool paused) {
    world.Get<AudioMaster>().paused = paused;
}

}  // namespace engine
