#include "content/build_list.h"
#include "content/lobby/online_map.h"

namespace content {

// Online map 0, the city: wide flat streets, the players side by side on the main road.
void BuildCity(engine::World& w) {
    OnlineMapLayout layout;
    layout.name = "City";
    layout.buildIndex = scene::kCity;
    layout.groundSize = {600.0f, 1.0f, 600.0f};
    BuildOnlineMap(w, layout);
}

}  // namespace content
