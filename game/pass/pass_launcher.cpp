/*
 * Prepares pass runs and shows the player's rank. For a ranked run, the slider handlers put a
 * traffic amount into per-World state, the stored mode picks the summer scene, and a coroutine
 * opens the offline room before it loads the scene. The free-drive settings take the other way:
 * they store the count and reload the active scene through the loader, whose Awake then applies
 * it. The rank part derives the rank from the stored points at start and writes it back.
 */
#include "game/pass/pass_launcher.h"

#include <string>

#include "engine/core/prefs.h"
#include "engine/core/task.h"
#include "engine/core/world.h"
#include "engine/vehicle/traffic.h"
#include "game/garage/load_scene.h"
#include "game/online/flow_answer.h"
#include "game/online/menu_manager.h"
#include "game/parking/parking_keys.h"
#include "game/pass/pass_rules.h"
#include "net/bridge/network.h"

namespace game {

namespace {

// One value per World, shared by the summer and winter sliders: whichever handler ran last decides
// the amount.
struct PassTraffic {
    int amount = 0;
};

constexpr int kLoaderScene = 0;

// A slider's value as a whole number (truncated); `fallback` without a slider.
int WholeValue(const engine::Slider* slider, int fallback) {
    if (!slider) return fallback;
    const float v = slider->value();
    // Written as a negated range test so that NaN, which fails both comparisons, also gives 0.
    // Casting a float outside int's range is undefined, so the test has to come before the cast.
    if (!(v > -1.0e9f && v < 1.0e9f)) return 0;
    return static_cast<int>(v);
}

void Show(engine::Label* label, int value) {
    if (label) label->set_text(std::to_string(value));
}

}  // namespace

// ------------------------------------------------------------------------------ launcher

int& ChangeTrafficRank::AmountTraffic(engine::World& world) {
    return world.Get<PassTraffic>().amount;
}

void ChangeTrafficRank::Start() {
    engine::World& w = world();
    const int mode = w.prefs().GetInt(pass::kWhatRankModeNow, 0);
    // The sign is tested before the cast, because a negative mode would turn into a huge index.
    if (mode >= 0 && static_cast<size_t>(mode) < ZELSRANKS.size())
        parking::SetShown(ZELSRANKS[static_cast<size_t>(mode)].get(), true);
    else
        w.log().Warning("Pass launcher: stored \"WhatRankModeNow\" " + std::to_string(mode) +
                        " names no mode; no mode marked");
    Show(trafficCount.get(), 20);
    // Half of the 20 shown, the same ratio that ChangeTrafficCount uses.
    AmountTraffic(w) = 10;
    if (engine::Slider* s = SliderForTraffic.get()) s->set_value(20.0f);
}

void ChangeTrafficRank::ChooseRankMode(int index) {
    // ZELSRANKS may hold more than two marks, but only 0 and 1 can be chosen here, and only those
    // two are cleared below. The range test also protects the indexing when the list is shorter.
    if (index < 0 || static_cast<size_t>(index) >= ZELSRANKS.size() || index > 1) {
        world().log().Warning("Pass launcher: no summer mode " + std::to_string(index));
        return;
    }
    for (size_t i = 0; i < ZELSRANKS.size() && i < 2; ++i)
        parking::SetShown(ZELSRANKS[i].get(), false);
    parking::SetShown(ZELSRANKS[static_cast<size_t>(index)].get(), true);
    world().prefs().SetInt(pass::kWhatRankModeNow, index);
}

void ChangeTrafficRank::ChangeTrafficCount() {
    const int v = WholeValue(SliderForTraffic.get(), 0);
    Show(trafficCount.get(), v);
    // Integer halving: a slider at 25 shows 25 and stores 12.
    AmountTraffic(world()) = v / 2;
}

void ChangeTrafficRank::ChangeTrafficCountWinter() {
    const int v = WholeValue(SliderForTrafficWinter.get(), 0);
    Show(trafficCountWinter.get(), v);
    // The winter amount is not halved: 25 shown is 25 stored.
    AmountTraffic(world()) = v;
}

void ChangeTrafficRank::GoPlayRanked() {
    const int mode = world().prefs().GetInt(pass::kWhatRankModeNow, 0);
    // The mode comes from the preferences and indexes kSummerScenes, so it is checked before use.
    if (mode != 0 && mode != 1) {
        world().log().Warning("Pass launcher: stored \"WhatRankModeNow\" " + std::to_string(mode) +
                              " names no summer run; nothing started");
        return;
    }
    Launch(kSummerScenes[mode]);
}

void ChangeTrafficRank::GoPlayRankedWinter() {
    Launch(kWinterScene);
}

void ChangeTrafficRank::OpenRankMenu() {
    parking::SetShown(Panell.get(), true);
    parking::SetShown(PanellScrit.get(), false);
}

void ChangeTrafficRank::Launch(const char* scene) {
    // A second tap while the offline room is being opened starts nothing more.
    if (run_.launching) return;
    // Set before the coroutine starts. LaunchFlow clears it on both failure exits so that the
    // player can try again; after a successful opening it stays set.
    run_.launching = true;
    StartCoroutine(LaunchFlow(scene));
}

engine::Coroutine ChangeTrafficRank::LaunchFlow(const char* scene) {
    engine::World& w = world();
    MenuManager* menu = MenuManager::Instance(w);
    if (!menu) {
        w.log().Warning(std::string("Pass run not started: no menu to open the offline room"));
        run_.launching = false;
        co_return;
    }
    engine::Task<bool> open = online::AnswerOrNo(w, menu->CreateOffline());
    co_await open;
    if (!open.Result()) {
        w.log().Warning(std::string("Pass run \"") + scene +
                        "\" not started: the offline room could not be opened");
        run_.launching = false;
        co_return;
    }
    net::Network::Of(w).LoadLevel(scene);
}

// ------------------------------------------------------------------------------ free drive

void ChangeTrafficSettings::Awake() {
    engine::World& w = world();
    const int stored = w.prefs().GetInt(pass::kTrafficCount, pass::kDefaultTrafficCount);
    if (engine::Slider* s = SliderForTraffic.get()) s->set_value(static_cast<float>(stored));
    // With a slider the count is read back from it; without one the stored number is used
    // directly.
    int count = WholeValue(SliderForTraffic.get(), stored);
    if (count < 0 || count > engine::TrafficSystem::kMaxVehicles) {
        w.log().Warning("Traffic settings: " + std::to_string(count) +
                        " cars is out of range; using " +
                        std::to_string(pass::kDefaultTrafficCount));
        // Replaces only the count given to the traffic system; the slider and the stored
        // preference keep their values.
        count = pass::kDefaultTrafficCount;
    }
    if (engine::TrafficSystem* traffic = TrafficComp.get()) traffic->vehicleCount = count;
}

void ChangeTrafficSettings::ChangeTrafficCount() {
    Show(trafficCount.get(), WholeValue(SliderForTraffic.get(), 0));
}

void ChangeTrafficSettings::ApplyTrafficSettings() {
    if (run_.applied) return;
    run_.applied = true;
    engine::World& w = world();
    // Stored before the reload, since the reloaded scene's Awake reads this key.
    w.prefs().SetInt(pass::kTrafficCount, WholeValue(SliderForTraffic.get(), 0));
    LoadScene::sceneDayCar(w) = w.activeScene().buildIndex;
    net::Network::Of(w).LoadLevel(kLoaderScene);
}

// ------------------------------------------------------------------------------ rank

void ScriptForLvl::Start() {
    engine::World& w = world();
    engine::PlayerPrefs& prefs = w.prefs();
    if (!prefs.HasKey(pass::kCurrentELO)) prefs.SetInt(pass::kCurrentELO, 0);
    const int points = pass::StoredPoints(prefs, w.log());
    const int rank = pass::RankOf(points);
    prefs.SetInt(pass::kCurrentRank, rank);
    // The marks add up: 400 points show the first, 850 show both.
    if (points >= 400) parking::SetShown(redLvl.get(), true);
    if (points >= 800) parking::SetShown(yellowLvl.get(), true);
    Show(CurLVL.get(), rank);
    // The lose display is optional as a whole: without redLvlLOSE, the other two lose fields are
    // not touched either. Its marks go by rank, so rank 4 shows one and rank 8 both.
    if (!redLvlLOSE) return;
    if (rank > 3) parking::SetShown(redLvlLOSE.get(), true);
    if (rank > 7) parking::SetShown(yellowLvlLOSE.get(), true);
    Show(CurLVLLOSE.get(), rank);
}

}  // namespace game
