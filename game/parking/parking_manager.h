#pragma once
// The referee of a parking level: turns the park place's six flags into a 4-second hold,
// declares the win (coins on the first win, stars, best time, statistics, the next level
// unlocked, the finish menu) or the failure (a counted contact or the time limit; the failed
// menu), and owns the pack and statistics keys of the preference store.
//
// A level is decided exactly once. After a win the manager stays and does nothing more; after
// a contact failure it is removed; after a time-out it is disabled. Whatever arrives later (a
// hold that was running, a second contact in the same physics step, another time-out) changes
// nothing.
//
// The per-frame rules, the hold and the manager's own countdown run only in the service's
// offline mode, that is inside the offline room in which the levels are played.
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/render/renderer.h"
#include "engine/ui/label.h"
#include "engine/ui/text.h"

namespace engine {
class World;
}

namespace game {

class ParkingManager : public engine::Component {
    ENGINE_COMPONENT(ParkingManager)
public:
    ParkingManager() = default;

    // Seconds the car has to stay parked.
    static constexpr float kHoldSeconds = 4.0f;
    // A counted contact sets the contact count to this, the failure threshold.
    static constexpr int kFailureCount = 4;

    // --- editor values -------------------------------------------------------------------
    std::string LevelKey;     // the pack's key suffix: "" or "Prime2"
    int CollisionScore0 = 3;  // coins and level points of a win
    bool canLoadinnn = true;  // show the count overlay while parked
    bool timeLimit = false;   // the manager runs its own countdown
    float minutes = 0.0f;     // time left: whole minutes
    float seconds = 59.0f;    // time left: seconds in the current minute

    std::vector<engine::Ref<engine::GameObject>> buttons;  // the first two hide at the end
    engine::Ref<engine::GameObject> FinishMenu;
    engine::Ref<engine::GameObject> FailedMenu;
    engine::Ref<engine::GameObject> TimerCountMen;  // count overlay while parked
    engine::Ref<engine::Label> CountDownText;       // the hold countdown number
    engine::Ref<engine::GameObject> TimeDownMenu;   // shown iff timeLimit
    engine::Ref<engine::Text> _text;                // the time-limit label
    engine::Ref<engine::GameObject> Controller;     // on-screen driving controls
    engine::Ref<engine::GameObject> voidButton;     // brings a hidden HUD back
    engine::Ref<engine::GameObject> Helper;         // help panel of the result menus
    engine::Ref<engine::Renderer> ParkRenderer;     // the park place's marking
    engine::Ref<engine::AudioSource> AlarmSound;    // played on a counted contact
    engine::AudioClipPtr clipSucces;
    engine::AudioClipPtr clipLost;

    // --- park flags (written by the park place's triggers) --------------------------------
    bool t0 = false, t1 = false, t2 = false, t3 = false;
    bool tFront = false, tBack = false;

    // --- state ---------------------------------------------------------------------------
    bool isFinish = false;  // parked in the last frame
    bool FinisheD = false;  // won
    bool Score = false;     // the win has been scored
    float endTime = 0.0f;   // game time at which the shown hold count reaches 0
    int CollisionCount = 0;
    engine::Ref<engine::AudioSource> As;  // the manager's own 2D source, made at start

    // --- the level's manager and its keys -------------------------------------------------
    // The scene's manager while it exists (empty once it has been removed; a disabled manager
    // is still returned).
    static ParkingManager* Instance(engine::World& world);
    std::string currentLevelIdKey() const;  // "LevelID" + LevelKey
    std::string succesLevelsIdKey() const;  // "SuccessLevels" + LevelKey
    // The same keys for the scene's manager: "LevelID" / "SuccessLevels" while no manager has
    // been created in the active scene; after the manager was removed they keep its pack's
    // suffix until the scene is left.
    static std::string CurrentLevelIdKey(engine::World& world);
    static std::string SuccesLevelsIdKey(engine::World& world);
    // The level of the pack that the active scene plays: the one the level loader put into
    // it (a stored id past the pack's last level plays the last one), else the stored id. A
    // win, a contact and the result menus go by it, so that replaying the last level is a
    // replay and not a win of the frontier level.
    static int PlayedLevelId(engine::World& world);
    // Recorded by the level loader for the active scene.
    static void SetPlayedLevel(engine::World& world, int index);

    // --- outcomes ------------------------------------------------------------------------
    // The time-out failure (the manager's own countdown and the countdown component).
    void TimeFailed();
    // Whether the level is still open: not won and not failed.
    bool undecided() const { return alive() && !run_.decided; }
    bool holdRunning() const;
    // Coins the win added (0 before a win and for a level that had been won before).
    int rewardCoins() const { return run_.reward; }

    // Used by the contact rules: counts a contact (count set to the threshold, the log line,
    // "TotalCollisions", the alarm sound) and closes the level; false, doing nothing, when the
    // level is already decided.
    bool CountContact(const char* logLine);
    // The failed menu after a counted contact; hides the count overlay and the controls (and
    // the HUD restore button unless kept), counts "TotalFailed" and removes this manager.
    void FailByContact(bool keepVoidButton);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // Run-time state that a copy of the component does not take over.
    struct RunState {
        RunState() = default;
        RunState(const RunState&) {}
        RunState& operator=(const RunState&) { return *this; }
        engine::RoutineHandle hold;
        bool decided = false;
        bool warnedRenderer = false;
        int reward = 0;
    };

    bool Offline() const;
    void Parked();
    void Unparked();
    void CountdownStep();
    void StartHold();
    void CancelHold();
    engine::Coroutine Hold();
    void Win();
    void Paint(engine::Color c);
    void SetCount(int value);
    void RememberKey() const;

    RunState run_;
};

}  // namespace game
