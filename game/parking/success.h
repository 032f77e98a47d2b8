#pragma once
// The actions of a level's finish and failed menus: the help panel, the next level, retry and
// exit. Next level and offline retry reload the level scene through the loader scene; online
// retry only puts the car back on its spawn point; exit pays the frontier bonus and takes the
// way back to the garage.
//
// One flow per level scene: once next level, retry or exit has started, further taps on any
// of them (on this menu or another) do nothing until a new scene is loaded.
#include <string>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class World;
}

namespace game {

class ParkingManager;

class Success : public engine::Component {
    ENGINE_COMPONENT(Success)
public:
    Success() = default;

    // Coins for leaving from the frontier level.
    static constexpr int kExitBonus = 10000;

    engine::Ref<engine::GameObject> loading;
    engine::Ref<ParkingManager> manager;  // found after the first frame; empty once removed
    std::string garageName = "Garage";

    void ActiveHelper();
    void Continue();
    void Retry();
    void Exit();

    // Whether a next-level, retry or exit flow has started in the active scene.
    static bool FlowStarted(engine::World& world);

    void Start() override;

private:
    bool BeginFlow();
    void ReloadThroughLoader();
    engine::Coroutine FindManager();
    engine::Coroutine Leave();
};

}  // namespace game
