#include "content/build_list.h"
#include "content/lobby/online_map.h"

namespace content {

// Online map 5, winter: a snowy field (traffic on winter tyres), the players in a row.
void BuildWinterMap(engine::World& w) {
    OnlineMapLayout layout;
    layout.name = "WinterMap";
    layout.buildIndex = scene::kWinterMap;
    layout.groundSize = {500.0f, 1.0f, 500.0f};
    layout.firstSpawn = {-14.0f, 0.5f, -40.0f};
    BuildOnlineMap(w, layout);
}

}  // namespace content
