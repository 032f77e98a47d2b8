#include "content/build_list.h"

namespace content {

// Filled in as the scene's parts are built.
void BuildWinterMap(engine::World& w) {
    w.CreateObject("WinterMap");
}

}  // namespace content
