#pragma once
// What per-frame code found in the hierarchy, kept until the hierarchy changes: components
// find things once and search again only after objects or components were made, destroyed,
// (de)activated, enabled, disabled, re-tagged or moved (World::hierarchyVersion).
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/world.h"

namespace engine {

// When something was last found in a World: stale once its hierarchy changed since.
class HierarchyStamp {
public:
    bool Stale(const World& world) const {
        return world_ != &world || version_ != world.hierarchyVersion();
    }
    // Taken after the search, so that what the search itself changed sends it again.
    void Take(const World& world) {
        world_ = &world;
        version_ = world.hierarchyVersion();
    }
    void Reset() { world_ = nullptr; }

private:
    const World* world_ = nullptr;
    std::uint64_t version_ = 0;
};

template <class T>
class HierarchyCache {
public:
    HierarchyCache() = default;
    // A copy (an instantiated component) finds again in its own hierarchy.
    HierarchyCache(const HierarchyCache&) {}
    HierarchyCache& operator=(const HierarchyCache&) {
        Invalidate();
        return *this;
    }

    // The list `find()` gave, asked again only when the World's hierarchy changed since.
    template <class Find>
    const std::vector<T>& Get(const World& world, Find&& find) {
        if (stamp_.Stale(world)) {
            items_ = std::forward<Find>(find)();
            stamp_.Take(world);
        }
        return items_;
    }
    void Invalidate() {
        stamp_.Reset();
        items_.clear();
    }

private:
    HierarchyStamp stamp_;
    std::vector<T> items_;
};

// One thing found in the hierarchy (a component next to this one, say), kept like
// HierarchyCache keeps a list: asked again only when the World's hierarchy changed since, so
// the pointer never outlives what it names (a destroyed component moves the version).
template <class T>
class HierarchyFind {
public:
    HierarchyFind() = default;
    HierarchyFind(const HierarchyFind&) {}
    HierarchyFind& operator=(const HierarchyFind&) {
        Invalidate();
        return *this;
    }

    template <class Find>
    T* Get(const World& world, Find&& find) {
        if (stamp_.Stale(world)) {
            item_ = std::forward<Find>(find)();
            stamp_.Take(world);
        }
        return item_;
    }
    void Invalidate() {
        stamp_.Reset();
        item_ = nullptr;
    }

private:
    HierarchyStamp stamp_;
    T* item_ = nullptr;
};

}  // namespace engine
