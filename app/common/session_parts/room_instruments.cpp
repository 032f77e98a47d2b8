#include "app/common/session_parts/parts.h"

namespace app::session_parts {

// In the room: dials and engine sound.
std::string RoomInstruments() {
    return R"()";
}

}  // namespace app::session_parts
