#pragma once
// The loader scene's component: when it starts it loads the scene asked for in
// `LoadScene::sceneDayCar` (a level being replayed or continued), or its own `scene` (the
// garage) when nothing was asked, as at launch.
#include "engine/core/component.h"

namespace engine {
class World;
}

namespace game {

class LoadScene : public engine::Component {
    ENGINE_COMPONENT(LoadScene)
public:
    LoadScene() = default;

    int scene = 1;  // build index loaded when nothing else was asked

    // The build index to reload through the loader scene: 0 at launch, written by the reload
    // paths, never reset. One value per World.
    static int& sceneDayCar(engine::World& world);
    static int& sceneDayCar();  // of the current World

    // The build index this loader opens now.
    int Target() const;

    void Start() override;
};

}  // namespace game
