#include "app/common/session_parts/parts.h"

namespace app::session_parts {

// In the room: nicknames and chat.
std::string RoomChat() {
    return R"()";
}

}  // namespace app::session_parts
