#include "content/build_list.h"
#include "content/lobby/online_map.h"

namespace content {

// Online map 3, the mountains: open high ground, the players on the plateau's edge.
void BuildMountains(engine::World& w) {
    OnlineMapLayout layout;
    layout.name = "Mountains";
    layout.buildIndex = scene::kMountains;
    layout.groundSize = {800.0f, 1.0f, 800.0f};
    layout.firstSpawn = {-14.0f, 0.5f, 100.0f};
    layout.spawnYaw = 180.0f;
    BuildOnlineMap(w, layout);
}

}  // namespace content
