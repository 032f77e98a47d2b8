#include "content/build_list.h"

namespace content {

// Filled in as the scene's parts are built.
void BuildMenu(engine::World& w) {
    w.CreateObject("Menu");
}

}  // namespace content
