/*
 * Turns a table of level specs into prefab assets and registers each under its address.
 * RegisterParkingLevels runs BuildLevel on every row, which adds the park place, cones and parked
 * cars, then the checkpoint chain and the hint arrow where the row asks for them. The address and
 * centre lists are read from the same table, so a new row extends all of them together. Table
 * positions lie on the ground, relative to the level's root, and the builders raise each object to
 * its own height.
 */
#include "content/parking/level_pack.h"

#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/resources/resources.h"
#include "game/parking/checkpoint_manager.h"
#include "game/parking/collision_items.h"
#include "game/parking/parking_triggers.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Vector3;

// Kept per World through World::Get, so each World registers its own set of assets.
struct Registered {
    bool done = false;
};

// The rows in Specs fill these fields by position, so a new field belongs at the end unless every
// row is changed too. An empty checkpoints list means a level without a chain or an indicator
// light.
struct LevelSpec {
    Vector3 place;
    std::vector<Vector3> cones;
    std::vector<Vector3> alarmCars;
    std::vector<Vector3> checkpoints;
    bool hint = false;  // the first level's "Target" arrow over the place
};

// Built on the first call and then shared. Row order is level order: row 0 becomes "Level 1".
const std::vector<LevelSpec>& Specs() {
    static const std::vector<LevelSpec> specs{
        // 1: straight ahead between two rows of cones; a parked car beside the place.
        {{0.0f, 0.0f, 22.0f},
         {{-3.0f, 0.0f, 8.0f}, {3.0f, 0.0f, 8.0f}, {-3.0f, 0.0f, 15.0f}, {3.0f, 0.0f, 15.0f}},
         {{3.6f, 0.0f, 22.0f}},
         {},
         true},
        // 2: through a gate of cones, parked cars on both sides of the place.
        {{0.0f, 0.0f, 30.0f},
         {{-1.8f, 0.0f, 15.0f}, {1.8f, 0.0f, 15.0f}, {-3.0f, 0.0f, 24.0f}, {3.0f, 0.0f, 24.0f}},
         {{-3.4f, 0.0f, 30.0f}, {3.4f, 0.0f, 30.0f}},
         {},
         false},
        // 3: off to the left past a parked car, following two checkpoints.
        {{-6.0f, 0.0f, 34.0f},
         {{-2.5f, 0.0f, 12.0f}, {2.5f, 0.0f, 12.0f}, {-8.5f, 0.0f, 34.0f}, {-3.5f, 0.0f, 40.0f}},
         {{0.5f, 0.0f, 28.0f}, {-2.6f, 0.0f, 34.0f}},
         {{0.0f, 0.0f, 14.0f}, {-5.0f, 0.0f, 24.0f}},
         false},
    };
    return specs;
}

// The position is relative to the parent. Grouping objects use the default zero, so what is placed
// under them still uses the level's own coordinates.
GameObject* Child(engine::World& w, const std::string& name, GameObject* parent,
                  Vector3 local = Vector3::zero()) {
    GameObject* go = w.CreateObject(name, parent->transform());
    go->transform()->set_localPosition(local);
    return go;
}

// Creates a material on each call instead of sharing one between objects, so every object carries
// its own colour.
engine::MeshRenderer* Painted(GameObject* go, const std::string& material, engine::Color c) {
    auto* r = go->AddComponent<engine::MeshRenderer>();
    engine::MaterialPtr m = engine::Material::Create(nullptr, material);
    m->set_color(c);
    r->set_sharedMaterial(m);
    return r;
}

void Trigger(GameObject* go, Vector3 size) {
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = size;
}

// All triggers are children of the place and move with it. For level 1, placed at z 22, corner 1
// lies at (-0.6, 0.7, 23.4), the front trigger at z 23.7 and the back trigger at z 20.3.
void BuildParkPlace(engine::World& w, GameObject* root, Vector3 at) {
    const ParkPlaceLayout lay;
    GameObject* holder = Child(w, "ParkingManager", root);
    GameObject* place = Child(w, "Park Place", holder, at);
    Painted(place, "Park Place Marking", engine::Color::white());
    const Vector3 corner{lay.cornerSize, lay.cornerSize, lay.cornerSize};
    const struct {
        int tNum;
        float x, z;
    } corners[] = {{1, -lay.cornerX, lay.cornerZ},
                   {2, lay.cornerX, lay.cornerZ},
                   {3, -lay.cornerX, -lay.cornerZ},
                   {4, lay.cornerX, -lay.cornerZ}};
    // Corners 1 and 2 are at the front (+z), 3 and 4 at the back; odd numbers are on the -x side.
    // The number is passed to the trigger, so it has to match the position.
    for (const auto& c : corners) {
        GameObject* t = Child(w, "Corner " + std::to_string(c.tNum), place, {c.x, lay.y, c.z});
        Trigger(t, corner);
        t->AddComponent<game::ParkingTrigger>(c.tNum);
    }
    GameObject* front = Child(w, "Front", place, {0.0f, lay.y, lay.endZ});
    Trigger(front, lay.endSize);
    front->AddComponent<game::TriggerFrontBack>(game::TriggerType::Front);
    GameObject* back = Child(w, "Back", place, {0.0f, lay.y, -lay.endZ});
    Trigger(back, lay.endSize);
    back->AddComponent<game::TriggerFrontBack>(game::TriggerType::Back);
}

void AddCone(engine::World& w, GameObject* parent, int i, Vector3 at) {
    // Raised by half the box height of 0.8, so the cone stands on the ground.
    GameObject* cone = Child(w, "Cone " + std::to_string(i), parent, at + Vector3{0, 0.4f, 0});
    cone->AddComponent<engine::BoxCollider>()->size = {0.5f, 0.8f, 0.5f};
    // A light body: a car that touches it pushes it away rather than stopping dead, and the
    // contact still counts.
    auto* body = cone->AddComponent<engine::Rigidbody>();
    body->mass = kConeMass;
    body->drag = 0.1f;
    body->angularDrag = 0.5f;
    Painted(cone, "Cone", engine::Color{1.0f, 0.45f, 0.0f, 1.0f});
    cone->AddComponent<game::CollisionItem>();
}

void AddAlarmCar(engine::World& w, GameObject* parent, int i, Vector3 at) {
    // Raised by half the 1.4 box height, for the same reason as the cones. Without a Rigidbody the
    // parked car is a fixed obstacle.
    GameObject* car = Child(w, "Parked car " + std::to_string(i), parent, at + Vector3{0, 0.7f, 0});
    car->AddComponent<engine::BoxCollider>()->size = {1.8f, 1.4f, 4.2f};
    Painted(car, "Parked car", engine::Color{0.2f, 0.3f, 0.6f, 1.0f});
    auto* siren = car->AddComponent<engine::AudioSource>();
    // The siren must not sound when the level loads; once started, it loops until something stops
    // it.
    siren->playOnAwake = false;
    siren->loop = true;
    siren->clip = engine::AudioClip::Create("Car alarm", 0.0f);
    auto* item = car->AddComponent<game::CollisionItemCar>();
    item->AlarmDelay = 0.5f;
    const struct {
        const char* name;
        float x, z;
    } lights[] = {{"Light FL", -0.8f, 2.0f},
                  {"Light FR", 0.8f, 2.0f},
                  {"Light RL", -0.8f, -2.0f},
                  {"Light RR", 0.8f, -2.0f}};
    // The lights sit just inside the ends of the body: z 2.0 against a half length of 2.1. They
    // start switched off and are handed to the collision item, which holds them as its alarm
    // lights.
    for (const auto& l : lights) {
        auto* light = Child(w, l.name, car, {l.x, 0.1f, l.z})->AddComponent<engine::Light>();
        light->color = engine::Color{1.0f, 0.6f, 0.1f, 1.0f};
        light->range = 3.0f;
        light->set_enabled(false);
        item->AlarmLights.emplace_back(light);
    }
}

GameObject* BuildLevel(engine::World& w, int index, const LevelSpec& spec) {
    GameObject* root = w.CreateAsset("Level " + std::to_string(index + 1));
    auto* chain = root->AddComponent<game::CheckpointManager>();
    BuildParkPlace(w, root, spec.place);
    // Called once the park place is in the hierarchy; before BuildParkPlace the root would have no
    // place to find.
    chain->FindPlace();

    GameObject* cones = Child(w, "Obstacles", root);
    for (size_t i = 0; i < spec.cones.size(); ++i)
        AddCone(w, cones, static_cast<int>(i + 1), spec.cones[i]);
    GameObject* cars = Child(w, "Parked cars", root);
    for (size_t i = 0; i < spec.alarmCars.size(); ++i)
        AddAlarmCar(w, cars, static_cast<int>(i + 1), spec.alarmCars[i]);

    // This check also protects the front() call below, which needs at least one checkpoint.
    if (!spec.checkpoints.empty()) {
        GameObject* holder = Child(w, "Checkpoints", root);
        for (size_t i = 0; i < spec.checkpoints.size(); ++i) {
            GameObject* cp = Child(w, "Checkpoint " + std::to_string(i + 1), holder,
                                   spec.checkpoints[i] + Vector3{0, 1.0f, 0});
            // The box is 2 high and its centre 1 above the ground, so it reaches from the ground
            // up to 2, across a width of 4.
            Trigger(cp, {4.0f, 2.0f, 1.0f});
            cp->AddComponent<game::CheckpointTrigger>();
            // Only the first checkpoint starts active. The list keeps the table's order, and the
            // indicator's first target is that same checkpoint.
            cp->SetActive(i == 0);
            chain->checkpoints.emplace_back(cp);
        }
        GameObject* lamp = Child(w, "Indicator", root, {0.0f, 4.0f, 0.0f});
        lamp->AddComponent<engine::Light>()->type = engine::LightType::Spot;
        auto* indicator = lamp->AddComponent<game::IndicatorLight>();
        indicator->target = chain->checkpoints.front()->transform();
        chain->fLight = indicator;
    }
    // The arrow hangs 3 above the centre of the place and carries the tag "Target", so it can be
    // looked up by tag.
    if (spec.hint) {
        GameObject* arrow = Child(w, "Target", root, spec.place + Vector3{0, 3.0f, 0});
        arrow->set_tag("Target");
        Painted(arrow, "Hint arrow", engine::Color{0.1f, 0.9f, 0.2f, 1.0f});
    }
    return root;
}

}  // namespace

// Numbers start at 1 while rows start at 0. The level select panel takes its button count from the
// size of this list.
std::vector<std::string> ParkingLevelAddresses() {
    std::vector<std::string> out;
    for (size_t i = 0; i < Specs().size(); ++i)
        out.push_back("Parking/Level " + std::to_string(i + 1));
    return out;
}

// Same order as ParkingLevelAddresses, so one index fits both lists.
std::vector<Vector3> ParkingPlaceCentres() {
    std::vector<Vector3> out;
    for (const LevelSpec& s : Specs())
        out.push_back(s.place);
    return out;
}

void RegisterParkingLevels(engine::World& world) {
    Registered& r = world.Get<Registered>();
    if (r.done) return;
    // Set before the building starts, so any later call for this World returns early and no
    // address is registered twice.
    r.done = true;
    engine::Resources& res = engine::Resources::Of(world);
    const std::vector<std::string> addresses = ParkingLevelAddresses();
    for (size_t i = 0; i < Specs().size(); ++i)
        res.RegisterAddress(addresses[i], BuildLevel(world, static_cast<int>(i), Specs()[i]));
}

}  // namespace content
