#pragma once
// Shows or hides a HUD object that a scene may leave unset.
#include "engine/core/gameobject.h"
#include "engine/core/object.h"

namespace game::cameras {

inline void Show(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (engine::GameObject* g = go.get()) g->SetActive(shown);
}

}  // namespace game::cameras
