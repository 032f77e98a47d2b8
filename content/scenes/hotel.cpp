#include "content/build_list.h"

namespace content {

// Filled in as the scene's parts are built.
void BuildHotel(engine::World& w) {
    w.CreateObject("Hotel");
}

}  // namespace content
