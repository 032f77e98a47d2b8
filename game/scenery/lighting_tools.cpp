#include "game/scenery/lighting_tools.h"

#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace game {

void LightingAnchorOverride::Awake() {
    auto* anchor = GetComponentInParent<LightingAnchor>(true);
    if (!anchor) return;
    if (engine::Renderer* r = _renderer.get()) r->probeAnchor = anchor->transform();
}

namespace {

// The octants of a box in the order the cells are listed: x, y, z with 0 the lower and 1 the
// upper half, 000, 001, 100, 101, 010, 011, 110, 111.
constexpr int kOctants[8][3] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1},
                                {0, 1, 0}, {0, 1, 1}, {1, 1, 0}, {1, 1, 1}};

// Deep enough for any level (a 1 km box to 2 m cells is 9 levels); guards a cellSize of 0 or
// less, which would otherwise split for ever.
constexpr int kMaxDepth = 16;

}  // namespace

void ProbesPlaceVolume::Generate() {
    volumes = {};
    if (!std::isfinite(cellSize) || !std::isfinite(bounds.extents.x) ||
        !std::isfinite(bounds.extents.y) || !std::isfinite(bounds.extents.z)) {
        world().log().Warning("ProbesPlaceVolume '" + gameObject()->name() +
                              "': bounds or cell size not a number, nothing generated");
        return;
    }
    Split(bounds, 0);
}

void ProbesPlaceVolume::Split(const engine::Bounds& b, int depth) {
    engine::Vector3 size = b.size();
    bool small = size.x <= cellSize || size.y <= cellSize || size.z <= cellSize;
    if (small || depth >= kMaxDepth ||
        engine::Physics::OverlapBox(world(), b.center, b.extents).empty()) {
        volumes.push_back(b);
        return;
    }
    engine::Vector3 half = b.extents * 0.5f;  // the octants' extents
    engine::Vector3 lo = b.min();
    for (const auto& o : kOctants) {
        engine::Vector3 c{lo.x + half.x + (o[0] ? b.extents.x : 0.0f),
                          lo.y + half.y + (o[1] ? b.extents.y : 0.0f),
                          lo.z + half.z + (o[2] ? b.extents.z : 0.0f)};
        engine::Bounds child;
        child.center = c;
        child.extents = half;
        Split(child, depth + 1);
    }
}

}  // namespace game
