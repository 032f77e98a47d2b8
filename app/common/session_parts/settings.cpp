#include "app/common/session_parts/parts.h"

namespace app::session_parts {

// The settings screens.
std::string Settings() {
    return R"()";
}

}  // namespace app::session_parts
