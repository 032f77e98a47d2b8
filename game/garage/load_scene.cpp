/*
 * Chooses a build index and loads it on start. The request is an int held by the World rather than
 * by a component, so one scene can leave it for the loader in the next.
 */
#include "game/garage/load_scene.h"

#include <string>

#include "engine/core/world.h"

namespace game {

namespace {
struct LoadSceneValues {
    int sceneDayCar = 0;
};
}  // namespace

int& LoadScene::sceneDayCar(engine::World& world) {
    return world.Get<LoadSceneValues>().sceneDayCar;
}

int& LoadScene::sceneDayCar() {
    return sceneDayCar(engine::World::Require());
}

int LoadScene::Target() const {
    int asked = sceneDayCar(world());
    if (asked == 0) return scene;
    // With 5 scenes in the build, 4 is accepted, while 5 falls back to the component's own scene.
    if (asked < 0 || asked >= world().sceneCountInBuildSettings()) {
        world().log().Warning("LoadScene: no scene at build index " + std::to_string(asked) +
                              "; loading build index " + std::to_string(scene));
        return scene;
    }
    return asked;
}

void LoadScene::Start() {
    world().LoadScene(Target());
}

}  // namespace game
