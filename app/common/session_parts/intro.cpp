#include "app/common/session_parts/parts.h"

namespace app::session_parts {

// The first start: the loader opens the garage.
std::string Start() {
    return R"(
say == tunedrive: a headless session ==

# First run: the loader opens the garage, where a new player owns the first car.
wait-scene Garage
wait 0.6
)";
}

}  // namespace app::session_parts
