/*
 * Turns menu button calls into scene loads, object toggles and quitting, and switches a menu
 * camera off in garage scenes. PhoneMenu compares the scene name: the garage goes through an
 * asynchronous leave, other names load directly. That leave logs its own failures, since LoadMenu
 * discards the task.
 */
#include "game/frontend/menu_navigation.h"

#include <exception>

#include "engine/core/world.h"
#include "game/frontend/marks.h"
#include "game/online/leave_to_garage.h"

namespace game {

void MainMenu::LoadLevel(std::string sceneName) {
    frontend::SetShown(Loading.get(), true);
    world().LoadScene(sceneName);
}

void MainMenu::Exit() {
    world().Quit();
}

void MenuCamera::Start() {
    if (world().activeScene().name.find("Garage") != std::string::npos)
        gameObject()->SetActive(false);
}

void PhoneMenu::SetTrue(engine::GameObject* target) {
    frontend::SetShown(target, true);
}

void PhoneMenu::SetFalse(engine::GameObject* target) {
    frontend::SetShown(target, false);
}

void PhoneMenu::ToggleObject(engine::GameObject* target) {
    if (target) target->SetActive(!target->activeSelf());
}

void PhoneMenu::LoadLevel(std::string sceneName) {
    if (sceneName == kGarage) {
        LoadMenu();
        return;
    }
    world().LoadScene(sceneName);
}

// Holds the World by reference across the await, so the World must outlive the task.
engine::Task<void> PhoneMenu::LeaveToMenu(engine::World& world) {
    try {
        engine::Task<bool> leave = online::LeaveToGarage(world, kGarage);
        co_await leave;
        // The result is read after the await; false is logged and no second leave is started.
        if (!leave.Result())
            world.log().Warning("Phone menu: a way back to the garage is under way");
    } catch (const std::exception& e) {
        world.log().Exception(e.what());
    }
}

void PhoneMenu::LoadMenu() {
    // Not owned by this component: the flow goes on while its scene is torn down.
    (void)LeaveToMenu(world());
}

}  // namespace game
