#pragma once
// What a car needs to be driven in a parking level: a solid body collider on the object
// tagged "Player" (held by the corner triggers, touched by obstacles and parked cars) and the
// end markers, trigger colliders tagged "Front" and "Back", which the park place's front and
// back triggers detect. A car that already brings them is left as it is; one that does not
// gets them sized from its wheels when it arrives in the level.
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/hierarchy_cache.h"

namespace game {

struct ParkingFit {
    bool body = false;   // a body collider was added
    bool front = false;  // the "Front" marker was added
    bool back = false;   // the "Back" marker was added
};

// Adds what is missing to a car's root object.
ParkingFit FitForParking(engine::GameObject& car);

// In a level scene: fits every car tagged "Player" once, when it appears.
class ParkingCarFitter : public engine::Component {
    ENGINE_COMPONENT(ParkingCarFitter)
public:
    ParkingCarFitter() = default;

    void Update() override;

private:
    engine::HierarchyCache<engine::GameObject*> cars_;
};

}  // namespace game
