/*
 * Instantiates the pack's chosen level during Awake, in offline mode only, and hands its park
 * place renderer to the manager. The index actually loaded is recorded through SetPlayedLevel, so
 * that later wins and contacts refer to that level rather than to the raw stored id.
 */
#include "game/parking/level_loader.h"

#include <algorithm>

#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"
#include "game/parking/checkpoint_manager.h"
#include "game/parking/parking_keys.h"
#include "game/parking/parking_manager.h"
#include "net/bridge/network.h"

namespace game {

int LevelLoader::IndexFor(int storedId, int levelCount) {
    if (levelCount <= 0) return -1;
    // With 50 levels, a stored 60 gives 49 and a stored -3 gives 0. The empty pack is handled
    // first because clamp needs its low bound not above its high one.
    return std::clamp(storedId, 0, levelCount - 1);
}

void LevelLoader::Awake() {
    engine::World& w = world();
    if (!net::Network::Of(w).OfflineMode()) return;
    ParkingManager* manager = parkingManager.get();
    if (!manager) {
        w.log().Error("LevelLoader: no parking manager set; no level loaded");
        return;
    }
    // The cap keeps the size well inside the int range before the cast.
    const int count = static_cast<int>(std::min<size_t>(levels.size(), 1u << 20));
    const int id = parking::StoredLevelId(w.prefs(), manager->currentLevelIdKey(), w.log());
    const int index = IndexFor(id, count);
    if (index < 0) {
        w.log().Error("LevelLoader: the pack has no levels");
        return;
    }
    const std::string& address = levels[static_cast<size_t>(index)];
    engine::AssetHandle<engine::GameObject> handle =
        engine::Resources::Of(w).InstantiateAsync(address);
    // Blocks until the object exists, since the lines below need its components within this same
    // Awake.
    engine::GameObject* go = handle.WaitForCompletion();
    if (!go) {
        w.log().Error("LevelLoader: level \"" + address + "\" could not be made");
        return;
    }
    level_ = go;
    index_ = index;
    ParkingManager::SetPlayedLevel(w, index);
    auto* chain = go->GetComponent<CheckpointManager>();
    if (!chain) {
        w.log().Error("LevelLoader: level \"" + address + "\" has no CheckpointManager");
        return;
    }
    // Copies the field as it stands; FindPlace is not called here, so the renderer must already be
    // set on the chain.
    manager->ParkRenderer = chain->parkPlaceRenderer;
}

void LevelLoader::Start() {
    engine::World& w = world();
    const engine::PlayerPrefs& p = w.prefs();
    if (p.GetInt(ParkingManager::SuccesLevelsIdKey(w), 0) > 0 &&
        p.GetInt(ParkingManager::CurrentLevelIdKey(w), 0) == 0)
        parking::SetShown(w.FindWithTag("Target"), false);
}

}  // namespace game
