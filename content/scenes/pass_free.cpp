#include "content/build_list.h"
#include "content/pass/pass_scene.h"

namespace content {

// Build index 5, "Perevalll_TP": the long pass. Launched from the garage (the second summer
// mode) it is a timed run through traffic whose contacts do not count; as online map 1 it is
// driven freely, the players one behind the other at the foot of the road, and the run's
// objects are left out.
void BuildPassFree(engine::World& w) {
    PassLayout layout;
    layout.name = "PassFree";
    layout.buildIndex = scene::kPassFree;
    layout.onlineMap = true;
    layout.startZ = -500.0f;
    layout.length = 3000.0f;
    layout.spawnCount = 8;
    BuildPassScene(w, layout);
}

}  // namespace content
