/*
 * Polls for the active player vehicle, hangs a trigger box under its root object and then disables
 * itself.
 */
#include "game/pass/finish_probe.h"

#include "engine/core/gameobject.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_registry.h"
#include "game/pass/perevall_win_or_lose.h"

namespace game {

void FinishProbe::Update() {
    engine::CarController* car = engine::VehicleRegistry::Of(world()).activePlayerVehicle();
    if (!car) return;
    engine::Transform* root = car->transform();
    // The lookup by name keeps a car that already carries the child from getting a second one; the
    // component switches off in both cases.
    if (!root->Find(kProbeName)) {
        engine::GameObject* probe = world().CreateObject(kProbeName, root);
        probe->set_layer(PerevallWinOrLose::kFinishLayer);
        probe->transform()->set_localPosition({0.0f, 0.75f, 0.0f});
        auto* box = probe->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = {1.0f, 0.5f, 1.0f};
    }
    set_enabled(false);
}

}  // namespace game
