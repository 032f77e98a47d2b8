#pragma once
// Around the mountain-pass runs, outside them: the garage's launcher (summer mode, traffic
// sliders, summer and winter start), the traffic slider of a free-drive scene, and the rank
// display that re-derives the rank from the pass points when the garage menu starts.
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

class ChangeTrafficRank : public engine::Component {
    ENGINE_COMPONENT(ChangeTrafficRank)
public:
    ChangeTrafficRank() = default;

    static constexpr const char* kSummerScenes[2] = {"Perevalll", "Perevalll_TP"};
    static constexpr const char* kWinterScene = "PerevalllWinter";

    // The traffic amount of the next pass run: 0 at launch, kept for the whole process (one
    // value per World).
    static int& AmountTraffic(engine::World& world);

    // --- editor values -------------------------------------------------------------------
    engine::Ref<engine::Label> trafficCount, trafficCountWinter;
    engine::Ref<engine::Slider> SliderForTraffic, SliderForTrafficWinter;
    std::vector<engine::Ref<engine::GameObject>> ZELSRANKS;  // one marker per summer mode
    engine::Ref<engine::GameObject> Panell, PanellScrit;

    void ChooseRankMode(int index);
    void ChangeTrafficCount();
    void ChangeTrafficCountWinter();
    // Open the offline room, then load the run's scene through the service; one launch
    // however often they are tapped, and nothing when the room could not be opened.
    void GoPlayRanked();
    void GoPlayRankedWinter();
    void OpenRankMenu();

    bool launching() const { return run_.launching; }

    void Start() override;

private:
    struct RunState {
        RunState() = default;
        RunState(const RunState&) {}
        RunState& operator=(const RunState&) { return *this; }
        bool launching = false;
    };
    void Launch(const char* scene);
    engine::Coroutine LaunchFlow(const char* scene);

    RunState run_;
};

class ChangeTrafficSettings : public engine::Component {
    ENGINE_COMPONENT(ChangeTrafficSettings)
public:
    ChangeTrafficSettings() = default;

    engine::Ref<engine::Slider> SliderForTraffic;
    engine::Ref<engine::Label> trafficCount;
    engine::Ref<engine::TrafficSystem> TrafficComp;

    void ChangeTrafficCount();
    // Stores the amount and reloads the scene through the loader scene; once per scene.
    void ApplyTrafficSettings();

    void Awake() override;

private:
    struct RunState {
        RunState() = default;
        RunState(const RunState&) {}
        RunState& operator=(const RunState&) { return *this; }
        bool applied = false;
    };
    RunState run_;
};

class ScriptForLvl : public engine::Component {
    ENGINE_COMPONENT(ScriptForLvl)
public:
    ScriptForLvl() = default;

    engine::Ref<engine::GameObject> redLvl, yellowLvl;
    engine::Ref<engine::Label> CurLVL;
    engine::Ref<engine::GameObject> redLvlLOSE, yellowLvlLOSE;
    engine::Ref<engine::Label> CurLVLLOSE;

    void Start() override;
};

}  // namespace game
