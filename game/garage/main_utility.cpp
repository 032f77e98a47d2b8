/*
 * Small actions that pass straight to the World or to an object's active flag, plus the first-run
 * step.
 */
#include "game/garage/main_utility.h"

#include "engine/core/world.h"

namespace game {

void MainUtility::Awake() {
    // This component's startingScore counts only if no earlier call has written the defaults.
    WriteFirstRunDefaults(world().prefs(), startingScore);
}

void MainUtility::Exit() {
    world().Quit();
}

void MainUtility::SetTrue(engine::GameObject* target) {
    // A null or destroyed target makes the action do nothing.
    if (engine::IsAlive(target)) target->SetActive(true);
}

void MainUtility::SetFalse(engine::GameObject* target) {
    if (engine::IsAlive(target)) target->SetActive(false);
}

void MainUtility::ToggleObject(engine::GameObject* target) {
    if (engine::IsAlive(target)) target->SetActive(!target->activeSelf());
}

void MainUtility::LoadLevel(std::string sceneName) {
    if (Loading) Loading->SetActive(true);
    world().LoadSceneAsync(sceneName);
}

void MainUtility::OpenURL(std::string address) {
    world().OpenURL(address);
}

}  // namespace game
