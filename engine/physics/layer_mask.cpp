/*
 * Translates between layer names and numbers and builds masks from names. Built-in names come from
 * a fixed table, project names from a LayerNames record held by each World. The forms without a
 * World use the current one if there is one, and otherwise fall back on the built-in table.
 */
#include "engine/physics/layer_mask.h"

#include <array>

#include "engine/core/world.h"

namespace engine {

namespace {

const char* BuiltInName(int layer) {
    switch (layer) {
        case 0:
            return "Default";
        case 1:
            return "TransparentFX";
        case 2:
            return "Ignore Raycast";
        case 4:
            return "Water";
        case 5:
            return "UI";
        default:
            return nullptr;
    }
}

// The project's own layer names of one World.
struct LayerNames {
    // Indexed by layer number; an empty string marks a layer without a project name, and built-in
    // layers stay empty because SetLayerName refuses them.
    std::array<std::string, LayerMask::kLayerCount> names;
};

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    if (World* w = World::Current()) return NameToLayer(*w, name);
    for (int i = 0; i < kLayerCount; ++i)
        if (const char* n = BuiltInName(i); n && name == n) return i;
    return -1;
}

int LayerMask::NameToLayer(World& world, std::string_view name) {
    // Without this check an empty name would equal the empty entry of layer 0 and return 0 instead
    // of -1.
    if (name.empty()) return -1;
    auto& own = world.Get<LayerNames>();
    // Runs upwards, so when two layers share a name the lowest number is returned.
    for (int i = 0; i < kLayerCount; ++i) {
        if (const char* n = BuiltInName(i); n && name == n) return i;
        if (own.names[static_cast<size_t>(i)] == name) return i;
    }
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (World* w = World::Current()) return LayerToName(*w, layer);
    const char* n = layer >= 0 && layer < kLayerCount ? BuiltInName(layer) : nullptr;
    return n ? n : "";
}

std::string LayerMask::LayerToName(World& world, int layer) {
    if (layer < 0 || layer >= kLayerCount) return "";
    if (const char* n = BuiltInName(layer)) return n;
    return world.Get<LayerNames>().names[static_cast<size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        // The shift is unsigned so that layer 31 can set the top bit. "Water" (4) and "UI" (5)
        // give 16 | 32 = 48.
        if (l >= 0) mask |= static_cast<int>(1u << l);
    }
    return mask;
}

int LayerMask::GetMask(World& world, std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (auto n : names) {
        int l = NameToLayer(world, n);
        if (l >= 0) mask |= static_cast<int>(1u << l);
    }
    return mask;
}

bool LayerMask::SetLayerName(World& world, int layer, std::string name) {
    if (layer < 0 || layer >= kLayerCount || BuiltInName(layer)) {
        world.log().Warning("Layer " + std::to_string(layer) + " cannot be given a name");
        return false;
    }
    // Naming a layer again replaces its earlier name.
    world.Get<LayerNames>().names[static_cast<size_t>(layer)] = std::move(name);
    return true;
}

}  // namespace engine
