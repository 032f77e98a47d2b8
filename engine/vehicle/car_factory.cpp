/*
 * Builds a car's object tree from a CarBlueprint. Both entry points make a root, one as a live
 * object at a given pose and one as an asset, and hand it to Assemble, which does the rest, so
 * live cars and templates get the same parts. Assemble works from the wheels up to the root's
 * body, Rigidbody and controller, then wires the controller to the parts just made.
 */
#include "engine/vehicle/car_factory.h"

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {

void Assemble(World& w, GameObject* root, const CarBlueprint& plan) {
    // Children first, so that the controller finds its wheels when it wakes.
    GameObject* colliders = w.CreateObject("Wheel Colliders", root->transform());
    GameObject* models = w.CreateObject("Wheel Models", root->transform());
    struct Slot {
        const char* name;
        float x, z;
    };
    // Offsets are in halves, scaled by track and wheel base below. The order matters, since the
    // controller's four wheels are assigned by index.
    const Slot slots[] = {{"FrontLeft", -0.5f, 0.5f},
                          {"FrontRight", 0.5f, 0.5f},
                          {"RearLeft", -0.5f, -0.5f},
                          {"RearRight", 0.5f, -0.5f}};
    CarWheelCollider* wheels[4];
    for (int i = 0; i < 4; ++i) {
        const Slot& s = slots[i];
        // With the default plan, FrontLeft lands at (-0.8, 0.6, 1.35): -0.5 * 1.6 across and 0.5 *
        // 2.7 along.
        Vector3 at{s.x * plan.track, plan.wheelHeight, s.z * plan.wheelBase};
        GameObject* go = w.CreateObject(s.name, colliders->transform());
        go->transform()->set_localPosition(at);
        auto* wc = go->AddComponent<WheelCollider>();
        wc->radius = plan.wheelRadius;
        wc->suspensionDistance = plan.suspensionDistance;
        wc->suspensionSpring.spring = plan.spring;
        wc->suspensionSpring.damper = plan.damper;
        wc->suspensionSpring.targetPosition = plan.targetPosition;
        wc->forceAppPointDistance = plan.wheelRadius * 0.8f;
        wc->mass = 20.0f;
        // Added after the WheelCollider, because this component adds one itself when it wakes
        // without one.
        auto* pw = go->AddComponent<CarWheelCollider>();
        GameObject* model = w.CreateObject(s.name, models->transform());
        // The model starts where its wheel is; CarWheelCollider::LateUpdate then moves it with
        // suspension, steering and roll.
        model->transform()->set_localPosition(at);
        pw->wheelModel = model->transform();
        wheels[i] = pw;
    }
    auto* body = root->AddComponent<BoxCollider>();
    body->size = plan.bodySize;
    body->center = plan.bodyCenter;
    auto* rb = root->AddComponent<Rigidbody>();
    rb->mass = plan.mass;
    rb->angularDrag = 0.05f;
    rb->set_centerOfMass(plan.centerOfMass);
    rb->interpolation = RigidbodyInterpolation::Interpolate;
    auto* car = root->AddComponent<CarController>();
    car->rigid = rb;
    car->FrontLeftWheelCollider = wheels[0];
    car->FrontRightWheelCollider = wheels[1];
    car->RearLeftWheelCollider = wheels[2];
    car->RearRightWheelCollider = wheels[3];
    car->maxspeed = plan.maxspeed;
    car->engineTorque = plan.engineTorque;
    car->wheelTypeChoise = plan.drive;
}

}  // namespace

CarController* BuildCar(World& world, const std::string& name, Vector3 position,
                        Quaternion rotation, const CarBlueprint& plan) {
    GameObject* root = world.CreateObject(name);
    root->transform()->set_position(position);
    root->transform()->set_rotation(rotation);
    Assemble(world, root, plan);
    return root->GetComponent<CarController>();
}

GameObject* BuildCarTemplate(World& world, const std::string& name, const CarBlueprint& plan) {
    GameObject* root = world.CreateAsset(name);
    Assemble(world, root, plan);
    return root;
}

}  // namespace engine
