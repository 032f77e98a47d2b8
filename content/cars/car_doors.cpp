#include "content/cars/car_parts.h"

#include <string>

#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/vehicle/car_controller.h"
#include "game/interactions/interactions_manager.h"
#include "game/interactions/interactive_part.h"

namespace content {

namespace {

struct Opening {
    const char* name;
    engine::Vector3 hinge;     // the hinge's place on the car
    engine::Vector3 openedAt;  // local Euler angles when open; closed is (0, 0, 0)
    engine::Vector3 panelAt;   // the panel's centre from the hinge
};

}  // namespace

// The car's doors, hood and trunk, in the order the driving screen's buttons name them: 0 the
// driver's (front-left) door, 1 the front-right door, 2 the hood, 3 the trunk. Each turns on
// its hinge; while it is shut its opening in the shell (door jamb, engine bay, trunk floor)
// shows the plain "shut" material. The dome light is lit while either front door is open.
void AddCarOpeningParts(engine::World& w, const CarModelParts& car, const CarModelSpec& spec) {
    if (!spec.openingParts) return;
    const float side = spec.halfTrack + 0.1f;
    const Opening openings[] = {
        {"DoorFL", {-side, 0.6f, spec.frontAxle - 0.45f}, {0, 70, 0}, {0, 0, -0.5f}},
        {"DoorFR", {side, 0.6f, spec.frontAxle - 0.45f}, {0, -70, 0}, {0, 0, -0.5f}},
        {"Hood", {0, 0.85f, spec.frontAxle - 0.3f}, {-60, 0, 0}, {0, 0, 0.6f}},
        {"Trunk", {0, 0.9f, spec.rearAxle + 0.2f}, {70, 0, 0}, {0, 0, -0.4f}},
    };
    constexpr int kDome = 4;  // the shell's slot after the four openings

    auto shader = engine::Shader::Create("TuneDrive/Shell");
    auto make = [&](const std::string& name, engine::Color c) {
        auto m = engine::Material::Create(shader, spec.name + "_" + name);
        m->set_color(c);
        return m;
    };
    const engine::MaterialPtr shut = make("Shut", {0.05f, 0.05f, 0.05f, 1});
    const engine::MaterialPtr domeOff = make("DomeOff", {0.1f, 0.1f, 0.1f, 1});

    engine::GameObject* doors = w.CreateObject("Doors", car.root->transform());
    engine::GameObject* shellObject = w.CreateObject("Shell", doors->transform());
    auto* shell = shellObject->AddComponent<engine::MeshRenderer>();
    std::vector<engine::MaterialPtr> shellSlots;
    for (const Opening& o : openings)
        shellSlots.push_back(make(std::string(o.name) + "Opening", {0.4f, 0.38f, 0.35f, 1}));
    shellSlots.push_back(make("DomeOn", {1.0f, 0.95f, 0.8f, 1}));
    shell->set_sharedMaterials(std::move(shellSlots));

    auto* manager = car.root->AddComponent<game::InteractionsManager>();
    std::vector<engine::Ref<game::HingePart>> frontDoors;
    int slot = 0;
    for (const Opening& o : openings) {
        engine::GameObject* go = w.CreateObject(o.name, doors->transform());
        go->transform()->set_localPosition(o.hinge);
        engine::GameObject* panel = w.CreateObject("Panel", go->transform());
        panel->transform()->set_localPosition(o.panelAt);
        panel->AddComponent<engine::MeshRenderer>()->set_sharedMaterials(
            {make(std::string(o.name) + "Panel", spec.bodyColor)});

        auto* hinge = go->AddComponent<game::HingePart>();
        hinge->closedRot = engine::Vector3::zero();
        hinge->openedRot = o.openedAt;
        game::HingePart::TargetRenderer target;
        target.closedMaterial = shut;
        target.materialIndex = slot++;
        target.meshRenderer = shell;
        hinge->targetRenderers.push_back(target);
        manager->parts.emplace_back(hinge);
        if (frontDoors.size() < 2) frontDoors.emplace_back(hinge);
    }

    auto* dome = shellObject->AddComponent<game::MultiTargetPaint>();
    dome->connectedParts = frontDoors;
    dome->targetRenderer.closedMaterial = domeOff;
    dome->targetRenderer.materialIndex = kDome;
    dome->targetRenderer.meshRenderer = shell;

    car.controller->hasDoors = true;
}

}  // namespace content
