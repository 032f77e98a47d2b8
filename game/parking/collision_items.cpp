/*
 * Turns contacts between the player's car and obstacles or alarm cars into a failed level. Each
 * handler filters the contact, then asks the manager's CountContact to claim the outcome, and
 * calls FailByContact only when that succeeded. This order matters, because FailByContact relies
 * on the collision count that CountContact sets. The manager is looked up by tag once, in Start,
 * and held as a reference that is checked on each contact.
 */
#include "game/parking/collision_items.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/gameobject.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "game/parking/parking_keys.h"
#include "game/parking/parking_manager.h"
#include "net/bridge/network.h"

namespace game {

namespace {

ParkingManager* ManagerOfScene(engine::World& w) {
    engine::GameObject* go = w.FindWithTag("Manager");
    return go ? go->GetComponent<ParkingManager>() : nullptr;
}

bool ByPlayer(const engine::Collision& c) {
    return c.gameObject && c.gameObject->CompareTag("Player");
}

// A kinematic body no longer responds to forces or collisions, so the car stays where the contact
// stopped it.
void FreezePlayer(engine::World& w) {
    if (engine::GameObject* player = w.FindWithTag("Player"))
        if (auto* body = player->GetComponent<engine::Rigidbody>()) body->isKinematic = true;
}

}  // namespace

// ------------------------------------------------------------------------------ obstacle

void CollisionItem::Start() {
    triggerManager = ManagerOfScene(world());
}

void CollisionItem::OnCollisionEnter(const engine::Collision& collision) {
    if (!ByPlayer(collision)) return;
    ParkingManager* m = triggerManager.get();
    if (!m || !m->undecided()) return;
    if (CanCollid || !net::Network::Of(world()).OfflineMode()) return;
    world().log().Info("BAAMS");
    // A pack's first level never fails on contact.
    if (ParkingManager::PlayedLevelId(world()) == 0) return;
    // CountContact gives true to one contact only; the losers leave before the lockout and the
    // menu.
    if (!m->CountContact("raz")) return;
    CanCollid = true;
    StartCoroutine(Lockout());
    // Comes last because FailByContact ends by destroying the manager, so m must not be used after
    // it.
    m->FailByContact(false);
}

engine::Coroutine CollisionItem::Lockout() {
    co_await engine::WaitForSeconds{kLockoutSeconds};
    CanCollid = false;
}

// ------------------------------------------------------------------------------ alarm car

void CollisionItemCar::Start() {
    triggerManager = ManagerOfScene(world());
    if (!triggerManager)
        world().log().Error("CollisionItemCar on '" + gameObject()->name() +
                            "': the level has no object tagged \"Manager\" with a manager");
}

void CollisionItemCar::OnCollisionEnter(const engine::Collision& collision) {
    if (!ByPlayer(collision)) return;
    ParkingManager* m = triggerManager.get();
    if (!m || !m->undecided() || CanCollid) return;
    if (!m->CountContact("dva")) return;
    // Blink never ends, so it is started once; a second loop would toggle the same lights again.
    if (!blink_.started) {
        blink_.started = true;
        StartCoroutine(Blink());
    }
    if (auto* siren = GetComponent<engine::AudioSource>()) siren->Play();
    CanCollid = true;
    StartCoroutine(Lockout());
    FreezePlayer(world());
    m->FailByContact(true);
}

engine::Coroutine CollisionItemCar::Lockout() {
    co_await engine::WaitForSeconds{CollisionItem::kLockoutSeconds};
    CanCollid = false;
}

engine::Coroutine CollisionItemCar::Blink() {
    float delay = AlarmDelay;
    // Written as a negated comparison so that NaN is rejected along with zero and negative delays;
    // isfinite then rejects infinity.
    if (!(delay > 0.0f) || !std::isfinite(delay)) {
        world().log().Warning("CollisionItemCar on '" + gameObject()->name() +
                              "': alarm delay is not a positive time; blinking every second");
        delay = 1.0f;
    }
    while (true) {
        // Each light is flipped from its own state, so lights that begin in opposite states
        // alternate.
        for (auto& ref : AlarmLights)
            if (engine::Light* light = ref.get()) light->set_enabled(!light->enabled());
        co_await engine::WaitForSeconds{delay};
    }
}

}  // namespace game
