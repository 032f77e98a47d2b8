#pragma once
// The start screen of the garage's main menu. When the garage starts it asks for the language
// on the very first start, marks the stored throttle mode, shows how many rewarded videos are
// left, skips the start overlay once when a scene asked for that, and puts the garage's orbit
// camera ("CM") into its start pose. Its buttons start a rewarded video for coins, fade the
// start overlay away, switch between the menu's three panels, move a panel in the drawing
// order, set the throttle mode and ask for the overlay to be skipped next time.
//
// Keys: "SL" (1 once the first-run language panel has been shown), "LoadingFlag1" (1: skip the
// overlay at the next garage start), "canShowAds" (rewarded videos left, created as 10),
// "GasType".
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/frontend/marks.h"

namespace game {

class MyLoadingScreen : public engine::Component {
    ENGINE_COMPONENT(MyLoadingScreen)
public:
    MyLoadingScreen() = default;

    static constexpr int kStartingAllowance = 10;
    static constexpr float kFadeSeconds = 2.0f;
    static constexpr float kCameraYaw = -125.0f;
    static constexpr int kSettingsSiblingIndex = 2;

    // --- editor values -------------------------------------------------------------------
    engine::Ref<engine::GameObject> SelectLanguage;  // the first-run language panel
    frontend::Marks ScritoGM;                        // the menu's three panels
    engine::Ref<engine::GameObject> zelForGas0;      // may be absent
    engine::Ref<engine::GameObject> zelForGas1;
    engine::Ref<engine::GameObject> GM0;  // the start overlay
    engine::Ref<engine::Button> butn0;    // the overlay's two buttons that fade out
    engine::Ref<engine::Button> butn1;
    engine::Ref<engine::Label> canShowADS;  // rewarded videos left

    // Presses of the overlay's next button: the fade runs on the first press and on every
    // press from the fifth on.
    int flag = 0;

    void showADS();
    void saver();
    void mynext();
    // Shows panel `id` of the three and hides the others; an id that is not a panel changes
    // nothing.
    void ShowMenu(int id);
    void MoveSettings(engine::Transform* panel);
    void SetGasType(int id);

    void Start() override;

private:
    void ShowAllowance();
    engine::Coroutine Fade(engine::Ref<engine::Button> button, int hide);
};

}  // namespace game
