#include "app/common/session_parts/parts.h"

namespace app::session_parts {

// In the room: the drone and the chase cameras.
std::string RoomDrone() {
    return R"()";
}

}  // namespace app::session_parts
