#pragma once
// Highlight marks of the settings screens and menus: a row of marks of which the chosen one is
// shown. Ids come from buttons and from the preference store, so an id outside the row (a
// damaged or edited store) changes no mark at all rather than indexing past the row.
#include <vector>

#include "engine/core/gameobject.h"
#include "engine/core/object.h"

namespace game::frontend {

using Marks = std::vector<engine::Ref<engine::GameObject>>;

// Hides every mark of the row and shows mark `id`; false, with nothing changed, when `id` is
// not a place in the row. Missing marks are skipped.
bool ShowOnly(const Marks& marks, int id);

// The two throttle-mode marks: mode 0 shows the first and hides the second, mode 1 the reverse;
// any other mode changes neither. Missing marks are skipped. False for an unknown mode.
bool ShowGasMarks(engine::GameObject* mark0, engine::GameObject* mark1, int gasType);

// Null-safe show and hide.
void SetShown(engine::GameObject* go, bool shown);
void SetShown(const Marks& objects, bool shown);

}  // namespace game::frontend
