#pragma once
// Asset loading by resource path and by address. The content library registers the World's
// assets (prefab templates made with World::CreateAsset, and data assets) under their paths and
// addresses at start-up; the game loads them as it would from a phone's bundled resources.
// Loading by address completes at once: the returned handle is already done.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/object.h"

namespace engine {

class World;

// Base of data assets (catalogues and other authored records). The registry owns them.
class DataAsset : public Object {
public:
    DataAsset() = default;
    explicit DataAsset(std::string name) : Object(std::move(name)) {}
    DataAsset(const DataAsset& other) = default;
};

enum class AsyncStatus { None, Succeeded, Failed };

// A load by address. It completes synchronously, so isDone is always true.
template <class T>
struct AssetHandle {
    bool isDone = true;
    AsyncStatus status = AsyncStatus::Failed;
    T* result = nullptr;
    T* WaitForCompletion() const { return result; }
};

class Resources {
public:
    static Resources& Of(World& world);
    static Resources& Current();  // of World::Require()

    // Registration (content). A second registration under the same key replaces the first.
    void Register(std::string path, GameObject* prefab);
    void Register(std::string path, std::shared_ptr<DataAsset> asset);
    void RegisterAddress(std::string address, GameObject* prefab);
    void RegisterAddress(std::string address, std::shared_ptr<DataAsset> asset);
    bool Exists(std::string_view path) const { return byPath_.count(std::string(path)) != 0; }

    // Loads by resource path: GameObject gives the prefab template, a component type the
    // component on the prefab's root, a data asset type the asset. Null (with a warning) for an
    // unknown path or an asset of another type.
    template <class T>
    T* Load(std::string_view path) {
        ++loads_;
        return Resolve<T>(Lookup(byPath_, path, "resource path"), path);
    }
    GameObject* LoadPrefab(std::string_view path) { return Load<GameObject>(path); }

    // Loads by address.
    template <class T>
    AssetHandle<T> LoadAssetAsync(std::string_view address) {
        ++loads_;
        AssetHandle<T> h;
        h.result = Resolve<T>(Lookup(byAddress_, address, "address"), address);
        h.status = h.result ? AsyncStatus::Succeeded : AsyncStatus::Failed;
        return h;
    }
    // Loads the prefab at an address and makes an instance of it at the prefab's own pose.
    AssetHandle<GameObject> InstantiateAsync(std::string_view address, Transform* parent = nullptr);

    // Frees data assets that were unloaded; recorded, since nothing else is held.
    void UnloadUnusedAssets() { ++unloadUnusedCalls_; }
    int unloadUnusedCalls() const { return unloadUnusedCalls_; }
    // Takes a data asset off its resource path; once nothing else holds it (an address, the
    // game) it is freed, and references to it read empty.
    bool UnloadAsset(std::string_view path);
    int loadCount() const { return loads_; }

private:
    struct Entry {
        Ref<GameObject> prefab;
        std::shared_ptr<DataAsset> data;
    };
    using Map = std::map<std::string, Entry, std::less<>>;
    const Entry* Lookup(const Map& map, std::string_view key, const char* what) const;
    void Warn(std::string_view text) const;

    template <class T>
    T* Resolve(const Entry* e, std::string_view key) const {
        if (!e) return nullptr;
        T* out = nullptr;
        if constexpr (std::is_same_v<T, GameObject>) {
            out = e->prefab.get();
        } else if constexpr (std::is_base_of_v<Component, T>) {
            if (GameObject* go = e->prefab.get()) out = go->GetComponent<T>();
        } else if constexpr (std::is_base_of_v<DataAsset, T>) {
            out = dynamic_cast<T*>(e->data.get());
        }
        if (!out) Warn("Asset \"" + std::string(key) + "\" is not of the type asked for");
        return out;
    }

    World* world_ = nullptr;
    Map byPath_;
    Map byAddress_;
    int loads_ = 0;
    int unloadUnusedCalls_ = 0;
};

}  // namespace engine
