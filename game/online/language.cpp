/*
 * Reads the stored preference on each call, so a changed setting shows at the next call.
 */
#include "game/online/language.h"

#include "engine/core/prefs.h"

namespace game {

Language CurrentLanguage(engine::World& world) {
    return world.prefs().GetInt("language", 0) == 0 ? Language::Rus : Language::Eng;
}

}  // namespace game
