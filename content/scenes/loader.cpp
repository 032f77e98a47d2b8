#include "content/build_list.h"

namespace content {

// Filled in as the scene's parts are built.
void BuildLoader(engine::World& w) {
    w.CreateObject("Loader");
}

}  // namespace content
