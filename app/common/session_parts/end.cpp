#include "app/common/session_parts/parts.h"

namespace app::session_parts {

// The end of the session.
std::string End() {
    return R"(
say == session over ==
)";
}

}  // namespace app::session_parts
