/*
 * Advances a level's checkpoint chain when the player's car enters a trigger, and looks up the
 * park place renderer by path. A trigger first moves on the chain of the manager above it, then
 * deactivates itself.
 */
#include "game/parking/checkpoint_manager.h"

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/parking/parking_keys.h"

namespace game {

void IndicatorLight::LateUpdate() {
    if (engine::Transform* t = target.get()) transform()->LookAt(t);
}

void CheckpointManager::NextCheckpoint() {
    currentCheckpoint = parking::SaturatingAdd(currentCheckpoint, 1);
    // Hiding the whole list first leaves at most one of them shown, whichever was visible before.
    // With 3 checkpoints, index 2 is the last shown; the next call gives 3, which the bounds check
    // rejects.
    for (auto& c : checkpoints)
        parking::SetShown(c.get(), false);
    if (currentCheckpoint >= 0 && static_cast<size_t>(currentCheckpoint) < checkpoints.size()) {
        engine::GameObject* next = checkpoints[static_cast<size_t>(currentCheckpoint)].get();
        parking::SetShown(next, true);
        if (next)
            if (IndicatorLight* light = fLight.get()) light->target = next->transform();
    }
}

void CheckpointManager::FindPlace() {
    engine::Transform* t = transform()->Find(kParkPlacePath);
    parkPlaceRenderer = t ? t->gameObject()->GetComponent<engine::MeshRenderer>() : nullptr;
    if (!parkPlaceRenderer)
        world().log().Warning("CheckpointManager on '" + gameObject()->name() + "': no " +
                              kParkPlacePath + " with a mesh renderer");
}

void CheckpointTrigger::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject() || !other.gameObject()->CompareTag("Player")) return;
    // An overlap reported after this object was hidden must not advance the chain twice.
    if (!gameObject()->activeInHierarchy()) return;
    if (auto* chain = GetComponentInParent<CheckpointManager>(true)) chain->NextCheckpoint();
    gameObject()->SetActive(false);
}

}  // namespace game
