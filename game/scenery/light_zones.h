#pragma once
// Light zones: scene lights that burn only while the player's car is near them.
//
// A LightZone is a box trigger that lists the lights inside it. The scene's LightZoneManager
// counts, per light, how many of its zones hold a collider tagged "Player": the light goes on
// at the first entry and off at the last exit. Every zoned light starts off, and a light that
// several zones list keeps one count. A collider that goes away inside a zone (destroyed or
// deactivated) is counted out by the physics layer's exit, so a light never stays on for a
// car that is gone.
#include <map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/light.h"

namespace engine {
class World;
}

namespace game::LightZones {

class LightZone;

class LightZoneManager final : public engine::Component {
    ENGINE_COMPONENT(LightZoneManager)
public:
    LightZoneManager() = default;
    // A copy has counted nothing yet.
    LightZoneManager(const LightZoneManager& o) : engine::Component(o) {}

    // The scene's manager, made (an object "LightZoneManager") when there is none.
    static LightZoneManager* Instance(engine::World& world);
    static LightZoneManager* Instance();  // of the current World
    // The scene's manager if there is one; never makes one.
    static LightZoneManager* Existing(engine::World& world);

    // Registers the zone's lights: each one not yet known gets count 0 and is switched off.
    void AddLightZone(LightZone& zone);
    // Counts the player into (true) or out of (false) the zone.
    void SetZoneActive(LightZone& zone, bool active);

    // How many zones hold the player for this light; -1 when the light is not registered.
    int CountOf(const engine::Light* light) const;
    int registeredCount() const { return static_cast<int>(lightActiveCounts.size()); }

    void Awake() override;

private:
    struct Entry {
        engine::Ref<engine::Light> light;
        int count = 0;  // never below 0
    };
    // By the light's instance id, so that a destroyed light's entry can never be mistaken for
    // a new light at the same address.
    std::map<int, Entry> lightActiveCounts;
};

class LightZone final : public engine::Component {
    ENGINE_COMPONENT(LightZone)
public:
    LightZone() = default;

    // The lights inside the zone (found by FindLights, stored with the scene); may hold empty
    // entries.
    std::vector<engine::Ref<engine::Light>> lights;

    // Fills `lights` with every active light whose position lies inside the world-space box
    // of the zone's box collider. A level-building tool: never called while driving.
    void FindLights();

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace game::LightZones
