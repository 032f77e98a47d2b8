#pragma once
// The room-creation form's choice of map: one tile per map index, the chosen one outlined.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/object.h"

namespace game {

class MapElementSelection final : public engine::Component {
    ENGINE_COMPONENT(MapElementSelection)
public:
    MapElementSelection() = default;

    engine::Ref<engine::GameObject> outline;

    void SetState(bool state);
};

class MapSelector final : public engine::Component {
    ENGINE_COMPONENT(MapSelector)
public:
    MapSelector() = default;

    // One tile per map index, in index order.
    std::vector<engine::Ref<MapElementSelection>> maps;
    int SelectedMap = 0;

    // An index without a tile is refused (logged) and the choice stays.
    void SelectMap(int index);
};

}  // namespace game
