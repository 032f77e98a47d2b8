#pragma once
// The language of the game's visible texts, from the stored int "language": 0 is Russian, any
// other value English.
#include "engine/core/world.h"

namespace game {

enum class Language : int { Rus = 0, Eng = 1 };

// The player's language as stored under "language" (default 0).
Language CurrentLanguage(engine::World& world);

}  // namespace game
