#pragma once
// A plain car assembled from parts: a root with the body box, the Rigidbody and the
// CarController, four wheels ("Wheel Colliders/FrontLeft" ... each with the engine's wheel
// collider and the package's wheel) and their visual models ("Wheel Models/FrontLeft" ...).
// Used by tests, the benchmark, traffic and as the base of the game's car models.
#include <string>

#include "engine/math/math.h"
#include "engine/vehicle/car_controller.h"

namespace engine {

class World;
class GameObject;

struct CarBlueprint {
    float mass = 1200.0f;
    Vector3 bodySize{1.8f, 0.7f, 4.2f};
    Vector3 bodyCenter{0.0f, 0.75f, 0.0f};
    Vector3 centerOfMass{0.0f, 0.45f, 0.05f};
    float wheelRadius = 0.34f;
    float track = 1.6f;        // distance between left and right wheels
    float wheelBase = 2.7f;    // distance between front and rear axles
    float wheelHeight = 0.6f;  // wheel centre above the root at full extension + travel
    float suspensionDistance = 0.2f;
    float spring = 40000.0f;
    float damper = 4500.0f;
    float targetPosition = 0.3f;
    float maxspeed = 200.0f;
    float engineTorque = 320.0f;
    CarController::WheelDrive drive = CarController::WheelDrive::RWD;
};

// A live car at the given pose.
CarController* BuildCar(World& world, const std::string& name, Vector3 position,
                        Quaternion rotation = Quaternion::identity(),
                        const CarBlueprint& plan = {});
// The same as a template (never awake; copy it with Instantiate).
GameObject* BuildCarTemplate(World& world, const std::string& name, const CarBlueprint& plan = {});

}  // namespace engine
