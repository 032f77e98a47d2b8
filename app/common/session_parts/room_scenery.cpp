#include "app/common/session_parts/parts.h"

namespace app::session_parts {

// In the room: light zones and tyre smoke.
std::string RoomScenery() {
    return R"()";
}

}  // namespace app::session_parts
