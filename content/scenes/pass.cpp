#include "content/build_list.h"
#include "content/pass/pass_scene.h"

namespace content {

// Build index 4, "Perevalll": the summer pass run; contacts with barriers and traffic count.
void BuildPass(engine::World& w) {
    PassLayout layout;
    layout.name = "Pass";
    layout.buildIndex = scene::kPass;
    layout.length = 1600.0f;
    BuildPassScene(w, layout);
}

}  // namespace content
