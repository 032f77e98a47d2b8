#pragma once
// The tuning scene's car: the car stored under "CarID", created from the vehicle catalogue as
// a plain instance when the scene wakes, given its car id and made the active player car, so
// that it is there before the tuning screen starts. The tuning scene is never part of a room.
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/object.h"

namespace content {

class TuningCarSpawner : public engine::Component {
    ENGINE_COMPONENT(TuningCarSpawner)
public:
    TuningCarSpawner() = default;
    // A copy has spawned nothing.
    TuningCarSpawner(const TuningCarSpawner& o) : engine::Component(o) {}

    // The car this spawner made, while it exists.
    engine::GameObject* car() const { return car_.get(); }

    void Awake() override;

private:
    engine::Ref<engine::GameObject> car_;
};

}  // namespace content
