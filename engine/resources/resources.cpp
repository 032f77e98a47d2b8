/*
 * Maps paths and addresses to assets in two separate tables. Each entry holds either a prefab
 * reference or a shared data asset, and both kinds of load go through Lookup, which warns and
 * returns null on failure. World access comes from Of(), which stores the pointer used for
 * warnings and for instantiating.
 */
#include "engine/resources/resources.h"

#include "engine/core/world.h"

namespace engine {

Resources& Resources::Of(World& world) {
    auto& r = world.Get<Resources>();
    r.world_ = &world;
    return r;
}

Resources& Resources::Current() {
    return Of(World::Require());
}

void Resources::Register(std::string path, GameObject* prefab) {
    byPath_[std::move(path)] = Entry{Ref<GameObject>(prefab), nullptr};
}

void Resources::Register(std::string path, std::shared_ptr<DataAsset> asset) {
    // Replaces the whole entry, so a data asset registered over a prefab's path removes the prefab
    // from it.
    byPath_[std::move(path)] = Entry{Ref<GameObject>(), std::move(asset)};
}

void Resources::RegisterAddress(std::string address, GameObject* prefab) {
    byAddress_[std::move(address)] = Entry{Ref<GameObject>(prefab), nullptr};
}

void Resources::RegisterAddress(std::string address, std::shared_ptr<DataAsset> asset) {
    byAddress_[std::move(address)] = Entry{Ref<GameObject>(), std::move(asset)};
}

void Resources::Warn(std::string_view text) const {
    if (world_) world_->log().Warning(text);
}

const Resources::Entry* Resources::Lookup(const Map& map, std::string_view key,
                                          const char* what) const {
    auto it = map.find(key);
    // An entry with neither a prefab nor data counts as missing, so a key that Exists() reports
    // can still fail to load.
    if (it == map.end() || (!it->second.prefab && !it->second.data)) {
        Warn(std::string("No asset at ") + what + " \"" + std::string(key) + "\"");
        return nullptr;
    }
    return &it->second;
}

AssetHandle<GameObject> Resources::InstantiateAsync(std::string_view address, Transform* parent) {
    AssetHandle<GameObject> h;
    auto loaded = LoadAssetAsync<GameObject>(address);
    // A failed load leaves h.result null, which the next line turns into Failed.
    if (loaded.result && world_) h.result = world_->Instantiate(loaded.result, parent);
    h.status = h.result ? AsyncStatus::Succeeded : AsyncStatus::Failed;
    return h;
}

bool Resources::UnloadAsset(std::string_view path) {
    auto it = byPath_.find(path);
    // Prefab entries have no data, so they are refused and stay registered.
    if (it == byPath_.end() || !it->second.data) return false;
    byPath_.erase(it);
    return true;
}

}  // namespace engine
