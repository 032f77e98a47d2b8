#include "game/scenery/smoke.h"

#include <algorithm>

#include "engine/core/gameobject.h"
#include "engine/core/world.h"

namespace game {

namespace {

struct SmokeStatics {
    engine::Ref<SmokeManager> instance;
    bool smokeEnabled = false;
};

SmokeStatics& Statics(engine::World& w) {
    return w.Get<SmokeStatics>();
}

}  // namespace

// ------------------------------------------------------------------ manager

SmokeManager* SmokeManager::Instance(engine::World& world) {
    SmokeStatics& st = Statics(world);
    if (SmokeManager* m = st.instance.get()) return m;
    engine::GameObject* go = world.CreateObject("SmokeManager");
    auto* m = go->AddComponent<SmokeManager>();
    // Claimed here, not only in Awake: while a scene is being built, Awake comes later, and the
    // manager must not mistake itself for a duplicate then.
    st.instance = m;
    world.DontDestroyOnLoad(go);
    return m;
}

SmokeManager* SmokeManager::Instance() {
    return Instance(engine::World::Require());
}

SmokeManager* SmokeManager::Existing(engine::World& world) {
    return Statics(world).instance.get();
}

bool SmokeManager::smokeEnabled(engine::World& world) {
    return Statics(world).smokeEnabled;
}

void SmokeManager::Awake() {
    SmokeStatics& st = Statics(world());
    if (!st.instance) {
        st.instance = this;
        world().DontDestroyOnLoad(gameObject());
        smokes_.clear();
        return;
    }
    if (st.instance.get() != this) world().Destroy(gameObject());
}

void SmokeManager::SetSmoke(bool enabled) {
    Statics(world()).smokeEnabled = enabled;
    std::erase_if(smokes_, [](const engine::Ref<SmokeInstance>& s) { return !s; });
    for (const auto& s : smokes_)
        s->Apply(enabled);
}

void SmokeManager::Add(SmokeInstance* smoke) {
    if (!smoke) return;
    std::erase_if(smokes_, [](const engine::Ref<SmokeInstance>& s) { return !s; });
    smokes_.emplace_back(smoke);
    smoke->Apply(Statics(world()).smokeEnabled);
}

void SmokeManager::Remove(SmokeInstance* smoke) {
    // A smoke being destroyed reads as gone already: it leaves with the other dead entries.
    std::erase_if(smokes_, [](const engine::Ref<SmokeInstance>& s) { return !s; });
    auto it =
        std::find_if(smokes_.begin(), smokes_.end(),
                     [smoke](const engine::Ref<SmokeInstance>& s) { return s.get() == smoke; });
    if (it != smokes_.end()) smokes_.erase(it);
}

// ------------------------------------------------------------------ wheel smoke

void SmokeInstance::Apply(bool allowed) {
    if (engine::WheelSkidSmoke* wheel = system.get()) wheel->emissionAllowed = allowed;
}

void SmokeInstance::SetWheelSmoke(engine::WheelSkidSmoke* wheel) {
    system = wheel;
    // A smoke registered before its wheel existed takes the switch now.
    if (registered_) Apply(SmokeManager::smokeEnabled(world()));
}

void SmokeInstance::OnEnable() {
    SmokeManager::Instance(world())->Add(this);
    registered_ = true;
}

void SmokeInstance::OnDisable() {
    registered_ = false;
    // At shutdown or a scene change the manager may be gone already: never make a new one.
    if (SmokeManager* m = SmokeManager::Existing(world())) m->Remove(this);
}

}  // namespace game
