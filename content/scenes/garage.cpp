#include "content/build_list.h"

namespace content {

// Filled in as the scene's parts are built.
void BuildGarage(engine::World& w) {
    w.CreateObject("Garage");
}

}  // namespace content
