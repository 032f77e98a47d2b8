#pragma once
// Contact rules of a parking level. An obstacle (CollisionItem) fails the level when the
// player's car touches it, except on a pack's first level and outside offline mode; a parked
// car with an alarm (CollisionItemCar) fails any level in any mode, and its alarm lights start
// blinking. A contact counts only while the level is undecided, so a second contact (in the
// same physics step or later) counts nothing.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/render/light.h"

namespace game {

class ParkingManager;

class CollisionItem : public engine::Component {
    ENGINE_COMPONENT(CollisionItem)
public:
    CollisionItem() = default;

    static constexpr float kLockoutSeconds = 3.0f;

    // The manager of the object tagged "Manager", found at start (empty without one).
    engine::Ref<ParkingManager> triggerManager;
    bool CanCollid = false;  // the contact lockout is running

    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    engine::Coroutine Lockout();
};

class CollisionItemCar : public engine::Component {
    ENGINE_COMPONENT(CollisionItemCar)
public:
    CollisionItemCar() = default;

    // The manager of the object tagged "Manager", found at start; the level needs one.
    engine::Ref<ParkingManager> triggerManager;
    bool CanCollid = false;
    std::vector<engine::Ref<engine::Light>> AlarmLights;
    float AlarmDelay = 1.0f;  // seconds between blinks

    bool blinking() const { return blink_.started; }

    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    struct BlinkState {
        BlinkState() = default;
        BlinkState(const BlinkState&) {}
        BlinkState& operator=(const BlinkState&) { return *this; }
        bool started = false;
    };
    engine::Coroutine Lockout();
    engine::Coroutine Blink();

    BlinkState blink_;
};

}  // namespace game
