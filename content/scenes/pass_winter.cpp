#include "content/build_list.h"

namespace content {

// Filled in as the scene's parts are built.
void BuildPassWinter(engine::World& w) {
    w.CreateObject("PassWinter");
}

}  // namespace content
