#pragma once
// The park place's triggers. The four corner triggers are held by the car's body (a collider
// tagged "Player", or a trailer's, "Trailer") staying inside them; the front and back triggers
// by the car's end markers (colliders tagged "Front" and "Back") entering them. They reach the
// level's manager only through ParkingManager::Instance, and do nothing once it is gone.
#include "engine/core/component.h"

namespace game {

class ParkingManager;

class ParkingTrigger : public engine::Component {
    ENGINE_COMPONENT(ParkingTrigger)
public:
    ParkingTrigger() = default;
    explicit ParkingTrigger(int corner) : tNum(corner) {}

    int tNum = 1;  // the corner, 1 to 4; other values do nothing

    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void Set(engine::Collider& other, bool value);
};

enum class TriggerType : int { Front = 0, Back = 1 };

class TriggerFrontBack : public engine::Component {
    ENGINE_COMPONENT(TriggerFrontBack)
public:
    TriggerFrontBack() = default;
    explicit TriggerFrontBack(TriggerType type) : triggerType(type) {}

    TriggerType triggerType = TriggerType::Front;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void Set(engine::Collider& other, bool value);
};

}  // namespace game
