#include "engine/vehicle/car_factory.h"

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {

void Assemble(World& w, GameObject* root, const CarSpec& spec) {
    // Children first, so that the controller finds its wheels when it wakes.
    GameObject* colliders = w.CreateObject("Wheel Colliders", root->transform());
    GameObject* models = w.CreateObject("Wheel Models", root->transform());
    struct Slot {
        const char* name;
        float x, z;
    };
    const Slot slots[] = {{"FrontLeft", -0.5f, 0.5f},
                          {"FrontRight", 0.5f, 0.5f},
                          {"RearLeft", -0.5f, -0.5f},
                          {"RearRight", 0.5f, -0.5f}};
    CarWheelCollider* wheels[4];
    for (int i = 0; i < 4; ++i) {
        const Slot& s = slots[i];
        Vector3 at{s.x * spec.track, spec.wheelHeight, s.z * spec.wheelBase};
        GameObject* go = w.CreateObject(s.name, colliders->transform());
        go->transform()->set_localPosition(at);
        auto* wc = go->AddComponent<WheelCollider>();
        wc->radius = spec.wheelRadius;
        wc->suspensionDistance = spec.suspensionDistance;
        wc->suspensionSpring.spring = spec.spring;
        wc->suspensionSpring.damper = spec.damper;
        wc->suspensionSpring.targetPosition = spec.targetPosition;
        wc->forceAppPointDistance = spec.wheelRadius * 0.8f;
        wc->mass = 20.0f;
        auto* pw = go->AddComponent<CarWheelCollider>();
        GameObject* model = w.CreateObject(s.name, models->transform());
        model->transform()->set_localPosition(at);
        pw->wheelModel = model->transform();
        wheels[i] = pw;
    }
    auto* body = root->AddComponent<BoxCollider>();
    body->size = spec.bodySize;
    body->center = spec.bodyCenter;
    auto* rb = root->AddComponent<Rigidbody>();
    rb->mass = spec.mass;
    rb->angularDrag = 0.05f;
    rb->set_centerOfMass(spec.centerOfMass);
    rb->interpolation = RigidbodyInterpolation::Interpolate;
    auto* car = root->AddComponent<CarController>();
    car->rigid = rb;
    car->FrontLeftWheelCollider = wheels[0];
    car->FrontRightWheelCollider = wheels[1];
    car->RearLeftWheelCollider = wheels[2];
    car->RearRightWheelCollider = wheels[3];
    car->maxspeed = spec.maxspeed;
    car->engineTorque = spec.engineTorque;
    car->wheelTypeChoise = spec.drive;
}

}  // namespace

CarController* BuildCar(World& world, const std::string& name, Vector3 position,
                        Quaternion rotation, const CarSpec& spec) {
    GameObject* root = world.CreateObject(name);
    root->transform()->set_position(position);
    root->transform()->set_rotation(rotation);
    Assemble(world, root, spec);
    return root->GetComponent<CarController>();
}

GameObject* BuildCarTemplate(World& world, const std::string& name, const CarSpec& spec) {
    GameObject* root = world.CreateAsset(name);
    Assemble(world, root, spec);
    return root;
}

}  // namespace engine
