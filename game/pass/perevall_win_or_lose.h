#pragma once
// The controller of a mountain-pass run: the clock, the count of contacts with the pass's
// obstacles, the loss after too many of them, the finish (a trigger volume entered by the
// player's layer-4 collider) with its coins and points, and the rank stepped up or down after
// the run. The run ends once, by the first of loss and finish; what arrives later changes
// nothing. The traffic amount comes from the garage's launcher.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"

namespace engine {
class TrafficSystem;
class World;
}  // namespace engine

namespace game {

class PerevallWinOrLose : public engine::Component {
    ENGINE_COMPONENT(PerevallWinOrLose)
public:
    PerevallWinOrLose() = default;

    // The layer of the player's collider that the finish volume takes.
    static constexpr int kFinishLayer = 4;
    // Waits of the rank routines.
    static constexpr float kRankDelay = 1.7f;
    static constexpr float kNewRankShown = 1.0f;

    // The run of the active scene, while it exists.
    static PerevallWinOrLose* instance(engine::World& world);

    // --- editor values -------------------------------------------------------------------
    engine::Ref<engine::TrafficSystem> TrafficComp;
    int AmountFails = 3;  // counted contacts tolerated; the next one loses
    std::string garageName = "Garage";
    engine::Ref<engine::GameObject> WinMenu;
    engine::Ref<engine::GameObject> LoseMenu;
    std::vector<engine::Ref<engine::GameObject>> SetFalseObjects;  // hidden at the end
    engine::Ref<engine::Label> TimeLeft;                           // the clock
    // The win menu's widgets.
    engine::Ref<engine::Slider> mainSlider;
    engine::Ref<engine::Label> WinCoins, WinExp, GetExp, expForLvl, CurLvl;
    engine::Ref<engine::GameObject> redLvl, yellowLvl, AnimNewLvl;
    // The lose menu's widgets.
    engine::Ref<engine::Slider> mainSliderLOSE;
    engine::Ref<engine::Label> WinCoinsLOSE, WinExpLOSE, GetExpLOSE, expForLvlLOSE, CurLvlLOSE;
    engine::Ref<engine::GameObject> redLvlLOSE, yellowLvlLOSE;

    // --- state ---------------------------------------------------------------------------
    float TimeForLevel = 0.0f;
    int AmountTraffic = 0;
    int AmountExp = 0;  // the pass points when the run started
    int ColisionInGame = 0;
    bool wasFinish = false;

    // One counted contact (from the obstacles); the loss once there are more than AmountFails.
    void CollisionEvent();
    // The finish: coins, points and the rank; nothing once the run has ended.
    void Finish();
    // Leaves the run for the garage (the result menus' button); one leave however often it
    // is tapped.
    void LoaderScene();

    // Coins and points the finish paid (0 before it).
    int paidCoins() const { return run_.coins; }
    int paidPoints() const { return run_.points; }

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    struct RunState {
        RunState() = default;
        RunState(const RunState&) {}
        RunState& operator=(const RunState&) { return *this; }
        int shownSeconds = -1;
        bool leaving = false;
        int coins = 0;
        int points = 0;
    };

    void EndRun(engine::GameObject* menu);
    engine::Coroutine RankUp();
    engine::Coroutine RankDown();
    engine::Coroutine LoadMenu();

    RunState run_;
};

}  // namespace game
