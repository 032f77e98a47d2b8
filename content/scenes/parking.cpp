#include "content/build_list.h"

namespace content {

// Filled in as the scene's parts are built.
void BuildParking(engine::World& w) {
    w.CreateObject("Parking");
}

}  // namespace content
