#include "content/build_list.h"

namespace content {

// Filled in as the scene's parts are built.
void BuildTuning(engine::World& w) {
    w.CreateObject("Tuning");
}

}  // namespace content
