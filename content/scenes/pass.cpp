#include "content/build_list.h"

namespace content {

// Filled in as the scene's parts are built.
void BuildPass(engine::World& w) {
    w.CreateObject("Pass");
}

}  // namespace content
