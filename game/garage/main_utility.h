#pragma once
// The garage's utility component: writes the first-run defaults when it wakes and offers the
// small actions that buttons are bound to.
#include <string>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/object.h"
#include "game/garage/garage_keys.h"

namespace game {

class MainUtility : public engine::Component {
    ENGINE_COMPONENT(MainUtility)
public:
    MainUtility() = default;

    int startingScore = kStartingScore;       // the first balance
    engine::Ref<engine::GameObject> Loading;  // loading overlay of LoadLevel

    void Exit();
    void SetTrue(engine::GameObject* target);
    void SetFalse(engine::GameObject* target);
    // Flips the object's own active flag.
    void ToggleObject(engine::GameObject* target);
    // Shows the loading overlay and loads the scene of that name.
    void LoadLevel(std::string sceneName);
    void OpenURL(std::string address);

    void Awake() override;
};

}  // namespace game
