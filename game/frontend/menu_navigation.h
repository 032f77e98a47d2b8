#pragma once
// Menu buttons: MainMenu loads a scene under the loading overlay and quits; MenuCamera is a
// menu camera that removes itself in the garage; PhoneMenu is the in-game phone menu of the
// driving scenes, whose way to "Garage" disconnects from the service first.
#include <string>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/object.h"
#include "engine/core/task.h"

namespace game {

class MainMenu : public engine::Component {
    ENGINE_COMPONENT(MainMenu)
public:
    MainMenu() = default;

    engine::Ref<engine::GameObject> Loading;

    void LoadLevel(std::string sceneName);
    void Exit();
};

class MenuCamera : public engine::Component {
    ENGINE_COMPONENT(MenuCamera)
public:
    MenuCamera() = default;
    // Deactivates its object in any scene whose name contains "Garage".
    void Start() override;
};

class PhoneMenu : public engine::Component {
    ENGINE_COMPONENT(PhoneMenu)
public:
    PhoneMenu() = default;

    static constexpr const char* kGarage = "Garage";

    void SetTrue(engine::GameObject* target);
    void SetFalse(engine::GameObject* target);
    void ToggleObject(engine::GameObject* target);
    // "Garage" exactly takes the way back to the garage; any other name loads at once and the
    // connection stays.
    void LoadLevel(std::string sceneName);
    // The way back to the garage. It belongs to no object once started: it outlives the scene
    // it leaves. A failure is logged and the player stays where they are.
    void LoadMenu();

    // The leave itself, for callers that want to wait for it.
    static engine::Task<void> LeaveToMenu(engine::World& world);
};

}  // namespace game
