/*
 * Switches marks on and off, checking the id before the first change so that a rejected id leaves
 * the row untouched.
 */
#include "game/frontend/marks.h"

namespace game::frontend {

void SetShown(engine::GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}

void SetShown(const Marks& objects, bool shown) {
    for (const auto& o : objects)
        SetShown(o.get(), shown);
}

bool ShowOnly(const Marks& marks, int id) {
    if (id < 0 || id >= static_cast<int>(marks.size())) return false;
    for (size_t i = 0; i < marks.size(); ++i)
        SetShown(marks[i].get(), static_cast<int>(i) == id);
    // True means the id fits the row, even if the mark at that place is missing.
    return true;
}

bool ShowGasMarks(engine::GameObject* mark0, engine::GameObject* mark1, int gasType) {
    if (gasType != 0 && gasType != 1) return false;
    SetShown(mark0, gasType == 0);
    SetShown(mark1, gasType == 1);
    return true;
}

}  // namespace game::frontend
