#include "content/build_list.h"
#include "content/lobby/online_map.h"

namespace content {

// Online map 2, the hotel: an indoor car park (no tyre smoke here), the players in a row of bays.
void BuildHotel(engine::World& w) {
    OnlineMapLayout layout;
    layout.name = "Hotel";
    layout.buildIndex = scene::kHotel;
    layout.groundSize = {120.0f, 1.0f, 120.0f};
    layout.firstSpawn = {-21.0f, 0.5f, 0.0f};
    layout.spawnStep = {6.0f, 0.0f, 0.0f};
    layout.spawnYaw = 90.0f;
    BuildOnlineMap(w, layout);
}

}  // namespace content
