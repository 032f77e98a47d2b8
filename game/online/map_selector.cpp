/*
 * Keeps one map tile outlined: SelectMap stores the index, then sets the state of each tile
 * present, which clears the earlier outline without having to remember it.
 */
#include "game/online/map_selector.h"

#include <string>

#include "engine/core/world.h"

namespace game {

void MapElementSelection::SetState(bool state) {
    if (outline) outline->SetActive(state);
}

void MapSelector::SelectMap(int index) {
    if (index < 0 || static_cast<size_t>(index) >= maps.size()) {
        world().log().Warning("Map tile " + std::to_string(index) + " does not exist");
        return;
    }
    SelectedMap = index;
    for (size_t i = 0; i < maps.size(); ++i)
        if (maps[i]) maps[i]->SetState(static_cast<int>(i) == index);
}

}  // namespace game
