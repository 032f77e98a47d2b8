#pragma once
// The ground the vehicle tests drive on: flat, its top at y = 0, too wide to drive off.
#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace engine::testing {

inline void AddFlatGround(World& w) {
    GameObject* g = w.CreateObject("ground");
    g->transform()->set_position({0, -0.5f, 0});
    g->AddComponent<BoxCollider>()->size = {6000, 1, 6000};
}

}  // namespace engine::testing
