#pragma once
// What the car's tuning needs of the platform, in one place: the vehicle package (controller
// with its front wheel colliders, the package's wheel with caster and camber around the
// engine's wheel collider) and the multiplayer service's network view.
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/car_wheel_collider.h"
#include "net/bridge/network.h"
#include "net/bridge/network_view.h"
#include "net/types.h"

namespace game {

// The car's network view: a copy of another player's car is told apart from the own one by it.
inline net::NetworkView* ViewOf(const engine::Component& c) {
    return c.gameObject() ? c.gameObject()->GetComponent<net::NetworkView>() : nullptr;
}
// Without a view (a showroom car, a test fixture) the car counts as the local player's.
inline bool IsMineOrNoView(const engine::Component& c) {
    net::NetworkView* v = ViewOf(c);
    return !v || v->IsMine();
}
inline int OwnerOf(const engine::Component& c) {
    net::NetworkView* v = ViewOf(c);
    return v ? v->OwnerActorNr() : 0;
}
inline bool InRoom(engine::World& w) {
    return net::Network::Of(w).InRoom();
}
inline bool OfflineMode(engine::World& w) {
    return net::Network::Of(w).OfflineMode();
}

}  // namespace game

// ---- vehicle package
namespace game {
using CarController = engine::CarController;
using PackageWheel = engine::CarWheelCollider;
inline CarController* ControllerOn(const engine::GameObject& go) {
    return go.GetComponent<engine::CarController>();
}
inline CarController* ControllerAbove(const engine::GameObject& go) {
    return go.GetComponentInParent<engine::CarController>(true);
}
inline engine::Transform* TransformOf(const CarController& c) {
    return c.transform();
}
// The package's wheels on the controller's object and below it.
inline std::vector<PackageWheel*> WheelCollidersOf(const CarController& c) {
    return c.gameObject()->GetComponentsInChildren<engine::CarWheelCollider>();
}
inline bool IsFrontWheel(const CarController& c, const PackageWheel* w) {
    return c.IsFrontWheel(w);
}
inline PackageWheel* PackageWheelOn(const engine::GameObject& go) {
    return go.GetComponent<engine::CarWheelCollider>();
}
inline float CasterOf(const PackageWheel& w) {
    return w.caster;
}
inline float CamberOf(const PackageWheel& w) {
    return w.camber;
}
// The engine wheel's current steer angle.
inline float SteerAngleOf(const PackageWheel& w) {
    return w.steerAngle();
}
inline void SetCamber(PackageWheel& w, float degrees) {
    w.camber = degrees;
}
}  // namespace game
