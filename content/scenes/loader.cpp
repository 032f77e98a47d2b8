#include "content/build_list.h"
#include "game/garage/load_scene.h"

namespace content {

// Build index 0: opens the garage at launch, or the scene a reload path asked for.
void BuildLoader(engine::World& w) {
    w.CreateObject("Loader")->AddComponent<game::LoadScene>()->scene = scene::kGarage;
}

}  // namespace content
