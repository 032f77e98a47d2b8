#include "content/build_list.h"
#include "content/pass/pass_scene.h"

namespace content {

// Build index 7, "PerevalllWinter": the winter pass run on snow; contacts count and the
// player's car runs on winter tyres.
void BuildPassWinter(engine::World& w) {
    PassLayout layout;
    layout.name = "PassWinter";
    layout.buildIndex = scene::kPassWinter;
    layout.winter = true;
    layout.length = 1600.0f;
    BuildPassScene(w, layout);
}

}  // namespace content
