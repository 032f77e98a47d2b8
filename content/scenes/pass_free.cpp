#include "content/build_list.h"
#include "content/lobby/online_map.h"

namespace content {

// Online map 1, the mountain pass driven freely: the players one behind the other at the foot of
// the road.
void BuildPassFree(engine::World& w) {
    OnlineMapLayout layout;
    layout.name = "PassFree";
    layout.buildIndex = scene::kPassFree;
    layout.groundSize = {200.0f, 1.0f, 1200.0f};
    layout.firstSpawn = {-3.0f, 0.5f, -500.0f};
    layout.spawnStep = {0.0f, 0.0f, 8.0f};
    BuildOnlineMap(w, layout);
}

}  // namespace content
