#include "content/cars/car_parts.h"

#include "engine/physics/wheel_collider.h"
#include "engine/render/particle_system.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/car_wheel_collider.h"
#include "engine/vehicle/skidmarks.h"
#include "game/scenery/smoke.h"

namespace content {

// Each wheel lays skid marks and smokes from a particle object under its collider; the smoke
// object carries the switch's SmokeInstance, which the wheel finds when it wakes.
void AddCarTyreSmoke(engine::World& w, const CarModelParts& car, const CarModelSpec&) {
    for (engine::CarWheelCollider* wheel : car.wheelColliders) {
        if (!wheel) continue;
        engine::GameObject* at = wheel->gameObject();
        engine::GameObject* smoke = w.CreateObject("Smoke", at->transform());
        smoke->transform()->set_localPosition({0.0f, -0.2f, 0.0f});
        auto* particles = smoke->AddComponent<engine::ParticleSystem>();
        particles->emission.rateOverTime = 0.0f;  // the wheel sets the rate while it slips
        smoke->AddComponent<game::SmokeInstance>();
        auto* skid = at->AddComponent<engine::WheelSkidSmoke>();
        skid->smokeObject = smoke;
    }
}

}  // namespace content
