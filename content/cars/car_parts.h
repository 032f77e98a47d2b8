#pragma once
// The parts of a car model that the game's subsystems put on it, each in a file of its own:
// the cockpit and its cameras, the opening parts, the instruments, the engine sound, the tyre
// smoke and the nickname label. BuildCarModel calls each once the body and wheels stand.
#include <array>

#include "content/cars/car_model.h"
#include "engine/core/gameobject.h"
#include "engine/core/world.h"

namespace engine {
class CarController;
class CarWheelCollider;
class MeshRenderer;
class Rigidbody;
}  // namespace engine
namespace game {
class T_Rings;
}
namespace net {
class NetworkView;
}

namespace content {

struct CarModelParts {
    engine::GameObject* root = nullptr;
    engine::CarController* controller = nullptr;
    engine::Rigidbody* rigid = nullptr;
    game::T_Rings* tuning = nullptr;
    net::NetworkView* view = nullptr;
    engine::MeshRenderer* body = nullptr;
    engine::MeshRenderer* interior = nullptr;  // null when the model has none
    // Per corner, in the order FR, FL, RR, RL: the wheel collider's object, the mount and the
    // wheel object under it.
    std::array<engine::CarWheelCollider*, 4> wheelColliders{};
    std::array<engine::GameObject*, 4> mounts{};
    std::array<engine::GameObject*, 4> wheels{};
};

// content/cars/car_cameras.cpp: the hood camera and the cockpit pivot.
void AddCarCameras(engine::World& w, const CarModelParts& car, const CarModelSpec& spec);
// content/cars/car_doors.cpp: doors, hood and trunk on their hinges.
void AddCarOpeningParts(engine::World& w, const CarModelParts& car, const CarModelSpec& spec);
// content/cars/car_instruments.cpp: the dials and the needle in the cockpit.
void AddCarInstruments(engine::World& w, const CarModelParts& car, const CarModelSpec& spec);
// content/cars/car_sound.cpp: the engine sound and its bridge.
void AddCarEngineSound(engine::World& w, const CarModelParts& car, const CarModelSpec& spec);
// content/cars/car_smoke.cpp: the tyre smoke of each wheel.
void AddCarTyreSmoke(engine::World& w, const CarModelParts& car, const CarModelSpec& spec);
// content/cars/car_label.cpp: the nickname label over the car.
void AddCarNicknameLabel(engine::World& w, const CarModelParts& car, const CarModelSpec& spec);
// content/cars/car_trim.cpp: the trim that the garage's older colour buttons colour.
void AddCarColourTrim(engine::World& w, const CarModelParts& car, const CarModelSpec& spec);

}  // namespace content
