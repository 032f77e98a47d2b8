#include "app/common/session_parts/parts.h"

namespace app::session_parts {

// In the room: the pause menu, and leaving.
std::string RoomPause() {
    return R"()";
}

}  // namespace app::session_parts
