/*
 * Turns the physics callbacks of the park place into writes of the manager's flags. A callback
 * passes true or false to Set, which filters the collider by tag, looks the manager up afresh and
 * writes at most one flag. Corner flags are set again on each stay callback, while the front and
 * back flags change on enter and exit.
 */
#include "game/parking/parking_triggers.h"

#include "engine/core/gameobject.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/parking/parking_manager.h"

namespace game {

namespace {

bool Tagged(const engine::Collider& c, const char* tag) {
    return c.gameObject() && c.gameObject()->CompareTag(tag);
}

}  // namespace

void ParkingTrigger::Set(engine::Collider& other, bool value) {
    if (!Tagged(other, "Player") && !Tagged(other, "Trailer")) return;
    ParkingManager* m = ParkingManager::Instance(world());
    if (!m) return;
    // Corners count from 1 and flags from 0, so tNum 3 writes t2.
    switch (tNum) {
        case 1:
            m->t0 = value;
            break;
        case 2:
            m->t1 = value;
            break;
        case 3:
            m->t2 = value;
            break;
        case 4:
            m->t3 = value;
            break;
        default:
            break;
    }
}

void ParkingTrigger::OnTriggerStay(engine::Collider& other) {
    Set(other, true);
}

void ParkingTrigger::OnTriggerExit(engine::Collider& other) {
    Set(other, false);
}

void TriggerFrontBack::Set(engine::Collider& other, bool value) {
    ParkingManager* m = ParkingManager::Instance(world());
    if (!m) return;
    if (triggerType == TriggerType::Front && Tagged(other, "Front")) m->tFront = value;
    if (triggerType == TriggerType::Back && Tagged(other, "Back")) m->tBack = value;
}

void TriggerFrontBack::OnTriggerEnter(engine::Collider& other) {
    Set(other, true);
}

void TriggerFrontBack::OnTriggerExit(engine::Collider& other) {
    Set(other, false);
}

}  // namespace game
