#include "app/common/session_parts/parts.h"

namespace app::session_parts {

// In the room: opening the doors.
std::string RoomDoors() {
    return R"()";
}

}  // namespace app::session_parts
