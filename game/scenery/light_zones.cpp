/*
 * Switches shared lights by counting entries. On Start a zone hands its list to the manager, which
 * registers the lights and turns them off; entries and exits of colliders tagged "Player" then
 * move each listed light's count up or down. A light is switched only when its count reaches 1 on
 * the way up or 0 on the way down. The manager sits in a per-World slot and is made on first
 * demand.
 */
#include "game/scenery/light_zones.h"

#include "engine/core/gameobject.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"

namespace game::LightZones {

namespace {

struct LightZoneStatics {
    engine::Ref<LightZoneManager> instance;
};

LightZoneStatics& Statics(engine::World& w) {
    return w.Get<LightZoneStatics>();
}

void Switch(engine::Light* light, bool on) {
    if (light) light->set_enabled(on);
}

}  // namespace

// ------------------------------------------------------------------ manager

LightZoneManager* LightZoneManager::Instance(engine::World& world) {
    LightZoneStatics& st = Statics(world);
    // The reference reads as null once its manager is destroyed, so a stale slot leads to a new
    // manager.
    if (LightZoneManager* m = st.instance.get()) return m;
    // Not kept across scene loads: each scene counts its own zones from scratch.
    engine::GameObject* go = world.CreateObject("LightZoneManager");
    auto* m = go->AddComponent<LightZoneManager>();
    st.instance = m;  // also while a scene is built and its Awake is still to come
    return m;
}

LightZoneManager* LightZoneManager::Instance() {
    return Instance(engine::World::Require());
}

LightZoneManager* LightZoneManager::Existing(engine::World& world) {
    return Statics(world).instance.get();
}

void LightZoneManager::Awake() {
    Statics(world()).instance = this;
}

void LightZoneManager::AddLightZone(LightZone& zone) {
    for (const auto& ref : zone.lights) {
        engine::Light* light = ref.get();
        if (!light) continue;
        // An existing entry is left untouched by try_emplace; a leftover one whose light is gone
        // is overwritten below with count 0.
        auto [it, added] = lightActiveCounts.try_emplace(light->GetInstanceID());
        if (!added && it->second.light) continue;  // another zone registered it: keep its state
        it->second = Entry{light, 0};
        Switch(light, false);
    }
}

void LightZoneManager::SetZoneActive(LightZone& zone, bool active) {
    for (const auto& ref : zone.lights) {
        engine::Light* light = ref.get();
        if (!light) continue;
        auto it = lightActiveCounts.find(light->GetInstanceID());
        if (it == lightActiveCounts.end()) continue;
        // For a light shared by two zones, entering both gives 1 then 2 and leaving both gives 1
        // then 0, so it switches on once and off once. An exit without an entry gives -1, stored
        // as 0 so that the next entry still reaches 1.
        int n = it->second.count + (active ? 1 : -1);
        it->second.count = n < 0 ? 0 : n;
        if (active && n == 1)
            Switch(light, true);
        else if (!active && n <= 0)
            Switch(light, false);
    }
}

int LightZoneManager::CountOf(const engine::Light* light) const {
    if (!light) return -1;
    auto it = lightActiveCounts.find(light->GetInstanceID());
    return it == lightActiveCounts.end() || !it->second.light ? -1 : it->second.count;
}

// ------------------------------------------------------------------ zone

void LightZone::FindLights() {
    // Cleared before the collider check, so a zone without a box ends with an empty list, not an
    // old one.
    lights.clear();
    auto* box = GetComponent<engine::BoxCollider>();
    if (!box) {
        world().log().Warning("LightZone '" + gameObject()->name() + "' has no box collider");
        return;
    }
    engine::Bounds b = box->bounds();
    for (engine::Light* light : world().FindObjectsOfType<engine::Light>())
        if (b.Contains(light->transform()->position())) lights.emplace_back(light);
}

void LightZone::Start() {
    LightZoneManager::Instance(world())->AddLightZone(*this);
}

void LightZone::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Player")) return;
    LightZoneManager::Instance(world())->SetZoneActive(*this, true);
}

void LightZone::OnTriggerExit(engine::Collider& other) {
    if (!other.CompareTag("Player")) return;
    // A leave while the scene is going away finds no manager and must not make one.
    if (LightZoneManager* m = LightZoneManager::Existing(world())) m->SetZoneActive(*this, false);
}

}  // namespace game::LightZones
