#include "app/common/session_parts/parts.h"

namespace app::session_parts {

// The garage's older colour buttons and the snap lists.
std::string GarageColours() {
    return R"()";
}

}  // namespace app::session_parts
