#include "app/common/session_parts/parts.h"

namespace app::session_parts {

// A mountain-pass run.
std::string Pass() {
    return R"()";
}

}  // namespace app::session_parts
