#include "content/build_list.h"

namespace content {

// Filled in as the scene's parts are built.
void BuildSquare(engine::World& w) {
    w.CreateObject("Square");
}

}  // namespace content
