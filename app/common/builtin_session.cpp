#include "app/common/session.h"

namespace app {

// Grows with the game: each part that lands adds the player's steps that show it.
const std::string& BuiltinSession() {
    static const std::string script = R"(# The built-in session
say == tunedrive: a headless session ==
wait 1
say == session over ==
)";
    return script;
}

}  // namespace app
