#pragma once
// The in-game menu of every driving scene, offline levels and online rooms alike.
//
// When the scene starts it restores the player's HUD choices (speedometer, tachometer, chat
// panel), the throttle mode, the control scheme and the driving-behaviour preset. Its buttons
// open and close the pause panel, hide and show the HUD, toggle the dials and the chat panel
// (which are never shown together by these toggles), choose the control scheme, throttle mode
// and behaviour, retry the scene and leave to the garage.
//
// Opening the pause panel leaves the time scale as it is, so the clocks of a level go on;
// closing it, leaving and the start set the time scale to 1.
//
// Keys (ints, a missing key reads 0): "speedometer" and "tahometer" 1 hidden, "chatOpenClose"
// 1 closed, "FType" the behaviour option (preset "FType" + 1 is selected at start),
// "1perviyrazzashel" 1 once the first driving scene has started; "ControllType" and "GasType"
// as the settings store them.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/frontend/marks.h"

namespace engine {
class MobileControls;
}

namespace game {

class PauseMen : public engine::Component {
    ENGINE_COMPONENT(PauseMen)
public:
    PauseMen() = default;

    // --- editor values -------------------------------------------------------------------
    engine::Ref<engine::GameObject> PauseMenu;
    frontend::Marks buttons;  // HUD buttons; the first three hide while the panel is open
    engine::Ref<engine::GameObject> voidButton;  // full screen: brings the HUD back
    engine::Ref<engine::GameObject> speedometer;
    engine::Ref<engine::GameObject> tahometer;
    engine::Ref<engine::GameObject> ChatUI;  // the room chat panel
    engine::Ref<engine::GameObject> GasDefault;
    engine::Ref<engine::GameObject> GasAnalog;
    engine::Ref<engine::GameObject> zelForGas0;
    engine::Ref<engine::GameObject> zelForGas1;
    frontend::Marks zelsForControll;  // control schemes 0, 1, 2
    frontend::Marks zelsForPhysics;   // behaviour options 0, 1
    engine::Ref<engine::GameObject> loading;
    std::string garageName = "Garage";

    static constexpr int kHudButtonsHiddenOnPause = 3;

    void Pause();
    void Resume();
    void krestPause();
    void PokazatInterface1();
    void ScritInterface();
    void PokazatInterface();
    // 0 the speedometer, 1 the tachometer; other ids do nothing.
    void ScritPokazatPribori(int id);
    void OpenCloseChatUI();
    void SetGasType(int id);
    void SetControllType(int id);
    void SetPhysicsType(int id);
    // Online: the car back to its spawn point, nothing else. Offline: the scene afresh through
    // the loader scene.
    void Retry();
    // The way back to the garage.
    void Exit();
    void SetTrue(engine::GameObject* target);
    void SetFalse(engine::GameObject* target);

    void Start() override;

private:
    void ShowFirstButtons(bool shown);
    // Whether a reload or leave has already been asked for in this scene (here or from a
    // level's result menu).
    bool FlowUnderWay() const;
    engine::Coroutine Leave();

    engine::Ref<engine::MobileControls> controls_;
    bool flowStarted_ = false;
};

}  // namespace game
