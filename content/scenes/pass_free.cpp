#include "content/build_list.h"

namespace content {

// Filled in as the scene's parts are built.
void BuildPassFree(engine::World& w) {
    w.CreateObject("PassFree");
}

}  // namespace content
