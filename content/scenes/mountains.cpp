#include "content/build_list.h"

namespace content {

// Filled in as the scene's parts are built.
void BuildMountains(engine::World& w) {
    w.CreateObject("Mountains");
}

}  // namespace content
