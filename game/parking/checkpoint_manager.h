#pragma once
// A parking level object's own parts: its park place marking and its chain of checkpoints, one
// shown at a time, with the indicator light pointing at the current one.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/render/renderer.h"

namespace game {

// The level's indicator light: keeps pointing at its target.
class IndicatorLight : public engine::Component {
    ENGINE_COMPONENT(IndicatorLight)
public:
    IndicatorLight() = default;

    engine::Ref<engine::Transform> target;

    void LateUpdate() override;
};

class CheckpointManager : public engine::Component {
    ENGINE_COMPONENT(CheckpointManager)
public:
    CheckpointManager() = default;

    // Where the park place sits inside the level object.
    static constexpr const char* kParkPlacePath = "ParkingManager/Park Place";

    engine::Ref<engine::Renderer> parkPlaceRenderer;
    int currentCheckpoint = 0;
    std::vector<engine::Ref<engine::GameObject>> checkpoints;
    engine::Ref<IndicatorLight> fLight;

    // The next checkpoint of the chain: shown, and the light aimed at it; after the last one
    // all stay hidden and the light keeps its target.
    void NextCheckpoint();
    // parkPlaceRenderer = the mesh renderer at kParkPlacePath.
    void FindPlace();
};

// A checkpoint of the chain: the player's car entering it moves the chain on, and the
// checkpoint hides itself.
class CheckpointTrigger : public engine::Component {
    ENGINE_COMPONENT(CheckpointTrigger)
public:
    CheckpointTrigger() = default;

    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
