#pragma once
// Particle emitters: emission rate, emitter shape scale, play and stop. A system plays when its
// object becomes active if it plays on awake, and stops when the object goes inactive, so
// deactivating and activating an emitter restarts it. No particle is simulated.
#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

class ParticleSystem : public Component {
    ENGINE_COMPONENT(ParticleSystem)
public:
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10.0f;  // particles per second (a constant rate)
    };
    struct ShapeModule {
        bool enabled = true;
        Vector3 scale = Vector3::one();
    };

    ParticleSystem() = default;
    // A copy keeps the settings; it is not playing and has played no times yet.
    ParticleSystem(const ParticleSystem& other);

    EmissionModule emission;
    ShapeModule shape;
    bool playOnAwake = true;
    bool loop = true;
    float duration = 5.0f;  // seconds of one cycle; a system that does not loop ends after it

    // Starts from the beginning unless it is playing already. Counts every start.
    void Play();
    void Stop();
    bool isPlaying() const;
    bool isStopped() const { return !isPlaying(); }
    // Seconds since the last start (0 when never played).
    float time() const;
    int playCount() const { return playCount_; }
    int stopCount() const { return stopCount_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    bool playing_ = false;
    double startedAt_ = 0;
    int playCount_ = 0;
    int stopCount_ = 0;
};

}  // namespace engine
