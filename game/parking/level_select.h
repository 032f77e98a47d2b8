#pragma once
// A level list of one pack: lock and three-star marks from the pack's won count, the choice of
// a level and the play button. The garage's list opens the offline room and loads the pack's
// level scene once the room exists; a list inside a level reloads the level scene directly.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace game {

class LevelSelect : public engine::Component {
    ENGINE_COMPONENT(LevelSelect)
public:
    LevelSelect() = default;

    // --- editor values -------------------------------------------------------------------
    std::vector<engine::Ref<engine::GameObject>> Locks;       // per level
    std::vector<engine::Ref<engine::GameObject>> star3Level;  // per level
    engine::Ref<engine::GameObject> loading;                  // may be absent
    bool inGarage = false;
    std::string levelName = "Day_Car 1";
    std::string levelKey;

    // --- state ---------------------------------------------------------------------------
    int temp = 0;           // the pack's won count, read at start
    int tempID = 0;         // the chosen level
    int flagForCoslil = 0;  // 1 while the chosen level is locked

    std::string CurrentLevelIdKey() const;  // "LevelID" + levelKey
    std::string SuccesLevelsIdKey() const;  // "SuccessLevels" + levelKey

    // A level button.
    void SelectLevel(int id);
    // The play button: nothing for a locked level or a car that is not owned.
    void SelectLevelNow();
    // Stores the chosen level (unless locked) and launches nothing.
    void SelectLevelNowOnline();

    // A launch is under way (the offline room is being opened or the level is loading).
    bool launching() const { return run_.launching; }

    void Start() override;

private:
    struct RunState {
        RunState() = default;
        RunState(const RunState&) {}
        RunState& operator=(const RunState&) { return *this; }
        bool launching = false;
    };
    engine::Coroutine LaunchFromGarage();
    void LaunchFailed(const std::string& why);

    RunState run_;
};

}  // namespace game
