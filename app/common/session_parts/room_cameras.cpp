#include "app/common/session_parts/parts.h"

namespace app::session_parts {

// In the room: cameras and photo mode.
std::string RoomCameras() {
    return R"()";
}

}  // namespace app::session_parts
