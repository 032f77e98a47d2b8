#include "game/parking/success.h"

#include "engine/core/prefs.h"
#include "engine/core/task.h"
#include "engine/core/world.h"
#include "game/garage/load_scene.h"
#include "game/garage/vehicle_loader.h"
#include "game/online/flow_answer.h"
#include "game/online/leave_to_garage.h"
#include "game/parking/parking_keys.h"
#include "game/parking/parking_manager.h"
#include "net/bridge/network.h"

namespace game {

namespace {

// The scene in which a result flow has started, per World.
struct ResultFlow {
    int sceneHandle = -1;
};

constexpr int kLoaderScene = 0;

}  // namespace

bool Success::FlowStarted(engine::World& world) {
    const ResultFlow& f = world.Get<ResultFlow>();
    return f.sceneHandle >= 0 && f.sceneHandle == world.activeScene().handle;
}

bool Success::BeginFlow() {
    engine::World& w = world();
    if (FlowStarted(w)) return false;
    w.Get<ResultFlow>().sceneHandle = w.activeScene().handle;
    return true;
}

void Success::Start() {
    StartCoroutine(FindManager());
}

engine::Coroutine Success::FindManager() {
    co_await engine::WaitForEndOfFrame{};
    engine::GameObject* go = world().FindWithTag("Manager");
    manager = go ? go->GetComponent<ParkingManager>() : nullptr;
}

void Success::ActiveHelper() {
    ParkingManager* m = manager.get();
    if (!m) return;
    if (engine::GameObject* helper = m->Helper.get()) helper->SetActive(!helper->activeSelf());
}

void Success::ReloadThroughLoader() {
    engine::World& w = world();
    LoadScene::sceneDayCar(w) = w.activeScene().buildIndex;
    net::Network::Of(w).LoadLevel(kLoaderScene);
}

void Success::Continue() {
    if (!BeginFlow()) return;
    engine::World& w = world();
    parking::SetShown(loading.get(), true);
    // The level after the one played; past the pack's last level the loader plays the last
    // level again.
    const std::string key = ParkingManager::CurrentLevelIdKey(w);
    w.prefs().SetInt(key, parking::SaturatingAdd(ParkingManager::PlayedLevelId(w), 1));
    ReloadThroughLoader();
}

void Success::Retry() {
    engine::World& w = world();
    net::Network& service = net::Network::Of(w);
    if (service.InRoom() && !service.OfflineMode()) {
        // An online room keeps its scene; the car goes back to its spawn point.
        if (VehicleLoader* loader = VehicleLoader::Instance(w)) loader->RespawnOnOnline();
        return;
    }
    if (!BeginFlow()) return;
    parking::SetShown(loading.get(), true);
    ReloadThroughLoader();
}

void Success::Exit() {
    if (!BeginFlow()) return;
    engine::World& w = world();
    engine::PlayerPrefs& prefs = w.prefs();
    parking::SetShown(loading.get(), true);
    const int id = ParkingManager::PlayedLevelId(w);
    const std::string wonKey = ParkingManager::SuccesLevelsIdKey(w);
    if (id == prefs.GetInt(wonKey, 0)) {
        // Leaving from the frontier level pays the bonus and opens the next level.
        parking::AddToInt(prefs, parking::kCoins, kExitBonus);
        parking::AddToInt(prefs, wonKey, 1);
    }
    StartCoroutine(Leave());
}

engine::Coroutine Success::Leave() {
    engine::World& w = world();
    engine::Task<bool> leave = online::AnswerOrNo(w, online::LeaveToGarage(w, garageName, this));
    co_await leave;
    const bool ok = leave.Result();
    // The loading overlay stays: the player asked to leave.
    if (!ok) w.log().Error("Leaving the level: the way back to \"" + garageName + "\" failed");
}

}  // namespace game
