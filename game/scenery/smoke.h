#pragma once
// The tyre-smoke switch. SmokeManager is one object per World, made on first use and kept
// across scene loads, holding the switch (smoke allowed or not, off until first set) and the
// wheel smokes that are enabled now. A SmokeInstance sits on the smoke particle object of each
// wheel; the wheel's skid component hands itself over when it wakes, and from then on the
// switch decides whether that wheel may emit smoke. A wheel enabled after the switch was set
// takes the current setting at once.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/vehicle/skidmarks.h"

namespace engine {
class World;
}

namespace game {

class SmokeInstance;

class SmokeManager final : public engine::Component {
    ENGINE_COMPONENT(SmokeManager)
public:
    SmokeManager() = default;
    // A copy (one brought by a scene) registers nothing of the original's.
    SmokeManager(const SmokeManager& o) : engine::Component(o) {}

    // The manager, made when there is none: an object "SmokeManager" kept across scene loads.
    static SmokeManager* Instance(engine::World& world);
    static SmokeManager* Instance();  // of the current World
    // The manager if there is one; never makes one (for leaving, and for shutdown).
    static SmokeManager* Existing(engine::World& world);
    // The switch; only SetSmoke changes it.
    static bool smokeEnabled(engine::World& world);

    void SetSmoke(bool enabled);
    void Add(SmokeInstance* smoke);
    void Remove(SmokeInstance* smoke);

    // The registered wheel smokes, in order of registration.
    const std::vector<engine::Ref<SmokeInstance>>& smokes() const { return smokes_; }

    void Awake() override;

private:
    std::vector<engine::Ref<SmokeInstance>> smokes_;
};

class SmokeInstance final : public engine::Component, public engine::WheelSmokeReceiver {
    ENGINE_COMPONENT(SmokeInstance)
public:
    SmokeInstance() = default;

    // The wheel whose smoke this is; set by the wheel when it wakes.
    engine::Ref<engine::WheelSkidSmoke> system;

    // Sets the wheel's emission-allowed flag (nothing without a wheel).
    void Apply(bool allowed);

    void SetWheelSmoke(engine::WheelSkidSmoke* wheel) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool registered_ = false;
};

}  // namespace game
