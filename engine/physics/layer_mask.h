#pragma once
// Layers and layer masks. A layer is a number 0..31 on a game object; a mask is a bit set of
// layers. Names of the engine's built-in layers are always known; a project adds its own per
// World (the names are project settings, so every World of one process normally registers the
// same ones).
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class World;

struct LayerMask {
    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int v) : value(v) {}
    constexpr operator int() const { return value; }

    static constexpr int kLayerCount = 32;
    // Whether `layer` is a valid layer number whose bit is set in `mask`.
    static constexpr bool Contains(int mask, int layer) {
        return layer >= 0 && layer < kLayerCount && ((static_cast<unsigned>(mask) >> layer) & 1u);
    }

    // Layer number of a name, -1 when no layer has that name. Without a World only the
    // built-in names are known.
    static int NameToLayer(std::string_view name);
    static int NameToLayer(World& world, std::string_view name);
    // Name of a layer; empty for a layer without a name or out of range.
    static std::string LayerToName(int layer);
    static std::string LayerToName(World& world, int layer);
    // Mask of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
    static int GetMask(World& world, std::initializer_list<std::string_view> names);
    // Gives layer 8..31 a project name; built-in layers keep theirs. Returns false (and logs)
    // for a layer out of range or a built-in one.
    static bool SetLayerName(World& world, int layer, std::string name);
};

}  // namespace engine
