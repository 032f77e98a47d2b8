#include "content/cars/car_parts.h"

#include "engine/audio/audio_clip.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/engine_sound.h"
#include "game/cars/engine_sound_bridge.h"

namespace content {

namespace {

engine::AudioClipPtr Clip(const CarModelSpec& spec, const char* layer) {
    return engine::AudioClip::Create(spec.name + " " + layer, 2.0f);
}

}  // namespace

// The engine sound: the package's speed-driven sound fed by the bridge, or, on cars with
// sound sets, an outside and a cockpit RPM-driven set. The controller's own engine clips are
// those of the driving package, which the bridge clears when the car starts.
void AddCarEngineSound(engine::World& w, const CarModelParts& car, const CarModelSpec& spec) {
    engine::CarController* c = car.controller;
    c->engineClipHigh = Clip(spec, "package high");
    c->engineClipHighOff = Clip(spec, "package high off");
    c->engineClipIdle = Clip(spec, "package idle");
    c->engineClipLow = Clip(spec, "package low");
    c->reversingClip = Clip(spec, "package reverse");

    engine::GameObject* sound = w.CreateObject("EngineSound", car.root->transform());
    if (!spec.rpmSoundSets) {
        // The bridge first, so that the sound hears this frame's speed and pedal.
        sound->AddComponent<game::EngineSoundBridge>();
        auto* s = sound->AddComponent<engine::SpeedEngineSound>();
        s->accelerationClip = Clip(spec, "acceleration");
        s->decelerationClip = Clip(spec, "deceleration");
        s->reverseClip = Clip(spec, "reverse");
        return;
    }
    sound->AddComponent<game::EngineSoundSetBridge>();
    const char* names[] = {"Exterior", "Interior"};
    for (int i = 0; i < 2; ++i) {
        engine::GameObject* set = w.CreateObject(names[i], sound->transform());
        auto* s = set->AddComponent<engine::RpmEngineSound>();
        std::string n = std::string(names[i]) + " ";
        s->lowOnClip = Clip(spec, (n + "low on").c_str());
        s->lowOffClip = Clip(spec, (n + "low off").c_str());
        s->highOnClip = Clip(spec, (n + "high on").c_str());
        s->highOffClip = Clip(spec, (n + "high off").c_str());
        s->reverseClip = Clip(spec, (n + "reverse").c_str());
        // Inside the car the engine is muffled.
        if (i == 1) s->maxVolume = 0.6f;
        // Hidden until the bridge has chosen, on the car's first frame.
        set->SetActive(i == 0);
    }
}

}  // namespace content
