#include "content/cars/car_model.h"

#include "content/cars/car_parts.h"

#include <array>
#include <memory>

#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/resources/resources.h"
#include "engine/ui/image.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/car_wheel_collider.h"
#include "game/cars/fitment_limits.h"
#include "game/cars/t_rings.h"
#include "game/cars/wheels_tunings.h"
#include "game/pass/pass_obstacles.h"
#include "game/sync/car_state_sync.h"
#include "net/bridge/network_view.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::MaterialPtr;
using engine::Vector3;
using game::PaintDetail;

engine::ShaderPtr PaintShader(const char* name) {
    auto s = engine::Shader::Create(name);
    s->SetDefaultColor("_Color", Color::white());
    s->SetDefaultColor("_BaseColor", Color::white());
    s->SetDefaultColor("_SecondColor", Color::white());
    s->SetDefaultFloat("_Smoothness", 0.5f);
    s->SetDefaultFloat("_CoatSmoothness", 0.0f);
    s->SetDefaultFloat("_Metallic", 0.0f);
    s->SetDefaultFloat("_Darken", 0.0f);
    s->SetDefaultFloat("_QueueOffset", 0.0f);
    return s;
}

MaterialPtr MakeMaterial(const engine::ShaderPtr& shader, std::string name, const char* colorProp,
                         Color c) {
    auto m = engine::Material::Create(shader, std::move(name));
    m->SetColor(colorProp, c);
    return m;
}

// A renderer with the given slots on a new child object.
engine::MeshRenderer* AddRenderer(engine::World& w, GameObject* parent, std::string name,
                                  std::vector<MaterialPtr> slots, GameObject** out = nullptr) {
    GameObject* go = w.CreateObject(std::move(name), parent->transform());
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->set_sharedMaterials(std::move(slots));
    if (out) *out = go;
    return r;
}

void AddPaint(engine::Renderer* r, PaintDetail::Part part, int slot) {
    auto* d = r->gameObject()->AddComponent<PaintDetail>();
    d->type = part;
    d->renderer = r;
    d->materialIndex = slot;
}

GameObject* Child(engine::World& w, GameObject* parent, std::string name, Vector3 localPos) {
    GameObject* go = w.CreateObject(std::move(name), parent->transform());
    go->transform()->set_localPosition(localPos);
    return go;
}

}  // namespace

GameObject* BuildCarModel(engine::World& w, const CarModelSpec& opts) {
    GameObject* root = w.CreateAsset(opts.name);
    root->set_tag("Player");
    CarModelParts parts;
    parts.root = root;
    parts.view = root->AddComponent<net::NetworkView>();
    // The car-state stream comes before the controller, so that inputs received for a remote
    // copy drive it in the same physics step.
    auto* stateSync = root->AddComponent<game::CarStateSync>();
    auto* rigid = root->AddComponent<engine::Rigidbody>();
    rigid->mass = 1350.0f;
    auto* controller = root->AddComponent<engine::CarController>();
    controller->rigid = rigid;
    stateSync->carController = controller;
    stateSync->rb = rigid;
    auto* tuning = root->AddComponent<game::T_Rings>();
    parts.controller = controller;
    parts.rigid = rigid;
    parts.tuning = tuning;
    tuning->carID = opts.carID;
    tuning->X_ForCamera = opts.cameraX;
    tuning->Y_ForCamera = opts.cameraY;
    tuning->R_ForCamera = opts.cameraR;

    // Body: paint, second paint and glass.
    auto paint = PaintShader(kCarPaintShader);
    std::vector<MaterialPtr> bodySlots{
        MakeMaterial(paint, opts.name + "_Paint", "_Color", opts.bodyColor)};
    if (opts.hasSecondBodyColor)
        bodySlots.push_back(
            MakeMaterial(paint, opts.name + "_Paint2", "_Color", opts.secondBodyColor));
    bodySlots.push_back(engine::Material::Create(
        engine::Shader::Create("TuneDrive/Glass", engine::RenderQueue::Transparent),
        opts.name + "_Glass"));
    engine::MeshRenderer* body = AddRenderer(w, root, "Body", bodySlots);
    parts.body = body;
    AddPaint(body, PaintDetail::Part::Body, 0);
    if (opts.hasSecondBodyColor) AddPaint(body, PaintDetail::Part::Body2, 1);

    if (opts.hasInterior) {
        auto interior = PaintShader(kInteriorShader);
        engine::MeshRenderer* salon = AddRenderer(
            w, root, "Interior",
            {MakeMaterial(interior, opts.name + "_Interior", "_BaseColor", opts.interiorColor)});
        AddPaint(salon, PaintDetail::Part::Salon, 0);
        parts.interior = salon;
    }

    // Wheels. Per corner a fitment frame holds the wheel mount (moved by offset and height),
    // the wheel object under it (scaled by size and width: the mount itself is never scaled,
    // so the wheel's scale is the slider's, not its square) and the wheel collider (moved and
    // scaled with the wheel; the suspension keeps its own radius). The fitment group lists the
    // mounts first, M0..M3, then the colliders, M4..M7: front right, front left, rear left,
    // rear right. The offset puts M0/M4 and M2/M6 at +v and the others at -v, and the stock
    // offsets are +1.4 in front and -1.4 at the rear, so the right-hand front and the
    // left-hand rear objects take +v. A frame sits where the stock fitment values put the
    // wheel at the model's own place: on the axle, shifted sideways by the mount's stock x
    // and down by its stock height.
    namespace fit = game::fitment;
    GameObject* wheelsRoot = Child(w, root, "Wheels", Vector3::zero());
    struct Corner {
        const char* name;
        float x, z;
        int fitmentIndex;  // M index of the mount; the collider's is 4 more
        float mountX;      // the mount's stock local x
    };
    const float front = fit::kOffsetFront.stock, rear = fit::kOffsetRear.stock;
    const std::array<Corner, 4> corners{{{"FR", opts.halfTrack, opts.frontAxle, 0, front},
                                         {"FL", -opts.halfTrack, opts.frontAxle, 1, -front},
                                         {"RR", opts.halfTrack, opts.rearAxle, 3, -rear},
                                         {"RL", -opts.halfTrack, opts.rearAxle, 2, rear}}};
    game::TuningOptionGroup fitment(8);
    std::array<engine::CarWheelCollider*, 4> colliders{};
    for (size_t i = 0; i < corners.size(); ++i) {
        const Corner& c = corners[i];
        const Vector3 mountAt{c.mountX, fit::kHeight.stock, 0.0f};
        GameObject* frame =
            Child(w, wheelsRoot, c.name, Vector3{c.x, opts.wheelHeight, c.z} - mountAt);
        GameObject* col = Child(w, frame, std::string(c.name) + "_Collider", mountAt);
        auto* wheelCollider = col->AddComponent<engine::WheelCollider>();
        wheelCollider->radius = opts.wheelRadius;
        auto* packageWheel = col->AddComponent<engine::CarWheelCollider>();
        GameObject* mount = Child(w, frame, std::string(c.name) + "_Mount", mountAt);
        GameObject* wheel = Child(w, mount, std::string(c.name) + "_Wheel", Vector3::zero());
        packageWheel->wheelModel = wheel->transform();
        colliders[i] = packageWheel;
        parts.wheelColliders[i] = packageWheel;
        parts.mounts[i] = mount;
        parts.wheels[i] = wheel;
        fitment.Set(c.fitmentIndex, mount);
        fitment.Set(c.fitmentIndex + 4, col);
        tuning->razval.emplace_back(wheel);
        game::T_Rings::Wheel slot;
        slot.colliderTransform = col;
        slot.visual = wheel;
        tuning->wheels.push_back(slot);
    }
    controller->FrontRightWheelCollider = colliders[0];
    controller->FrontLeftWheelCollider = colliders[1];
    controller->RearRightWheelCollider = colliders[2];
    controller->RearLeftWheelCollider = colliders[3];

    // Option groups: rims and tyres (one entry each, the screen keeps its state there), the
    // fitment objects, the two paint categories, then the body-kit slots.
    tuning->ArrayForTuning.emplace_back(1);
    tuning->ArrayForTuning.emplace_back(1);
    tuning->ArrayForTuning.push_back(fitment);
    tuning->ArrayForTuning.emplace_back(0);
    tuning->ArrayForTuning.emplace_back(0);
    GameObject* kit = Child(w, root, "Kit", Vector3::zero());
    for (const BodyKitSlot& slot : opts.bodyKits) {
        GameObject* group = Child(w, kit, slot.name, Vector3::zero());
        game::TuningOptionGroup options;
        for (int k = 0; k < slot.options; ++k) {
            GameObject* option = nullptr;
            engine::MeshRenderer* r = AddRenderer(
                w, group, slot.name + "_" + std::to_string(k),
                {MakeMaterial(paint, slot.name + "_Paint", "_Color", opts.bodyColor)}, &option);
            AddPaint(r, PaintDetail::Part::Body, 0);
            option->SetActive(false);
            options.elements.emplace_back(option);
        }
        tuning->ArrayForTuning.push_back(options);
        tuning->SpritesForIcons.push_back(engine::Sprite::Create(slot.name));
    }

    // What the game's other subsystems put on the car.
    AddCarCameras(w, parts, opts);
    AddCarOpeningParts(w, parts, opts);
    AddCarInstruments(w, parts, opts);
    AddCarEngineSound(w, parts, opts);
    AddCarTyreSmoke(w, parts, opts);
    AddCarNicknameLabel(w, parts, opts);
    AddCarColourTrim(w, parts, opts);

    engine::Resources::Of(w).Register(
        opts.resourcePath.empty() ? "Cars/" + opts.name : opts.resourcePath, root);
    return root;
}

void BuildWheelsTunings(engine::World& w, const WheelsTuningsSpec& opts) {
    auto catalogue = std::make_shared<game::WheelsTunings>();
    auto rimShader = PaintShader(kRimPaintShader);
    for (int i = 0; i < opts.rims; ++i) {
        GameObject* rim = w.CreateAsset("Rim_" + std::to_string(i));
        auto* r = rim->AddComponent<engine::MeshRenderer>();
        r->set_sharedMaterials(
            {MakeMaterial(rimShader, "Rim_" + std::to_string(i), "_BaseColor", Color::white()),
             MakeMaterial(rimShader, "Rim_" + std::to_string(i) + "_Lip", "_BaseColor",
                          Color::white())});
        AddPaint(r, PaintDetail::Part::Wheel, 0);
        AddPaint(r, PaintDetail::Part::Wheel2, 1);
        catalogue->disks.emplace_back(rim);
    }
    auto rubber = engine::Shader::Create("TuneDrive/Rubber");
    // Every tyre turns to the winter compound in the winter pass run.
    auto winter = engine::Material::Create(rubber, "Tyre_Winter");
    for (int i = 0; i < opts.tyres; ++i) {
        GameObject* tyre = w.CreateAsset("Tyre_" + std::to_string(i));
        tyre->AddComponent<engine::MeshRenderer>()->set_sharedMaterials(
            {engine::Material::Create(rubber, "Tyre_" + std::to_string(i))});
        tyre->AddComponent<game::TyreWinterSet>()->tyreMatWinter = winter;
        catalogue->tires.emplace_back(tyre);
    }
    GameObject* caliper = w.CreateAsset("Caliper");
    auto* cr = caliper->AddComponent<engine::MeshRenderer>();
    cr->set_sharedMaterials(
        {MakeMaterial(PaintShader(kRimPaintShader), "Caliper", "_BaseColor", Color::red())});
    AddPaint(cr, PaintDetail::Part::Calipers, 0);
    catalogue->caliper = caliper;
    engine::Resources::Of(w).Register(game::WheelsTunings::kResourcePath, catalogue);
}

void BuildCars(engine::World& w) {
    BuildWheelsTunings(w);
    BuildCarModel(w);
}

}  // namespace content
