#include "content/build_list.h"

namespace content {

// Filled in as the scene's parts are built.
void BuildCity(engine::World& w) {
    w.CreateObject("City");
}

}  // namespace content
