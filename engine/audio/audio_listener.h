#pragma once
// The audio listener (the ears of the camera it sits on) and the World's master volume.
#include "engine/core/component.h"

namespace engine {

class World;

class AudioListener : public Component {
    ENGINE_COMPONENT(AudioListener)
public:
    AudioListener() = default;

    // Master volume of everything heard, in [0, 1] (1 at start). A value outside is clamped; one
    // that is not a number is refused with a warning.
    static float volume(World& world);
    static void set_volume(World& world, float v);
    static float volume();  // of World::Require()
    static void set_volume(float v);
    static bool pause(World& world);
    static void set_pause(World& world, bool paused);
};

// The per-World values behind AudioListener's statics.
struct AudioMaster {
    float volume = 1.0f;
    bool paused = false;
};

}  // namespace engine
