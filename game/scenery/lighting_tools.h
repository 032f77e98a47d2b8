#pragma once
// Lighting aids of the driving scenes.
//
// LightingAnchor marks an object whose position stands for the lighting of the renderers
// below it; LightingAnchorOverride, on a renderer's object, makes the nearest anchor on its
// object or above it that renderer's light-probe anchor when it is created.
//
// ProbesPlaceVolume is a level-building aid for placing light probes: Generate() splits its
// box into an octree of cells, finer where colliders are. The game never runs it.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/physics/bounds.h"
#include "engine/render/renderer.h"

namespace game {

class LightingAnchor final : public engine::Component {
    ENGINE_COMPONENT(LightingAnchor)
public:
    LightingAnchor() = default;
};

class LightingAnchorOverride final : public engine::Component {
    ENGINE_COMPONENT(LightingAnchorOverride)
public:
    LightingAnchorOverride() = default;

    engine::Ref<engine::Renderer> _renderer;

    void Awake() override;
};

class ProbesPlaceVolume final : public engine::Component {
    ENGINE_COMPONENT(ProbesPlaceVolume)
public:
    ProbesPlaceVolume() = default;

    engine::Bounds bounds;
    std::vector<engine::Bounds> volumes;
    float cellSize = 2.0f;  // a box this size or smaller along any axis is not split further

    // The colour the cells are drawn in while the object is selected.
    static constexpr engine::Color kCellColour{0.3729063f, 0.3368191f, 0.8207547f, 1.0f};

    // `volumes` = the split of `bounds`: a box with no collider in it, or no bigger than
    // `cellSize` along some axis, is a cell; any other box is split into its eight octants
    // (x, y, z; 0 lower, 1 upper half) in the order 000, 001, 100, 101, 010, 011, 110, 111.
    void Generate();

private:
    void Split(const engine::Bounds& b, int depth);
};

}  // namespace game
