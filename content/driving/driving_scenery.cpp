#include "content/build_list.h"
#include "content/driving/driving_scene.h"
#include "engine/anim/animator.h"
#include "engine/anim/spline_animate.h"
#include "engine/physics/collider.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "game/scenery/ambient.h"
#include "game/scenery/light_zones.h"
#include "game/scenery/lighting_tools.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Vector3;

GameObject* Place(engine::World& w, GameObject* parent, std::string name, Vector3 at) {
    GameObject* go = w.CreateObject(std::move(name), parent ? parent->transform() : nullptr);
    go->transform()->set_position(at);
    return go;
}

// A zone over part of the tunnel, listing the lamps inside it.
void AddZone(engine::World& w, GameObject* tunnel, std::string name, Vector3 center, Vector3 size) {
    GameObject* go = Place(w, tunnel, std::move(name), center);
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = size;
    go->AddComponent<game::LightZones::LightZone>()->FindLights();
}

// The city's one-lane tunnel ahead of the first spawn point: lamps along its roof, lit only
// while a car is inside. Two zones overlap in the middle and share the lamp there, which stays lit
// until a car has left both. The roof's renderer takes its lighting from the tunnel's middle.
//   Tunnel                 lighting anchor
//   Tunnel/Lamp0..Lamp6    point lights along the roof
//   Tunnel/Roof            the roof, anchored to the tunnel
//   Tunnel/South, /North   the zones
//   Tunnel/Probes          the probe-placement volume (a level-building aid)
void AddCityTunnel(engine::World& w) {
    const float x = -14.5f, south = 60.0f, north = 120.0f, split = 90.0f;
    GameObject* tunnel = Place(w, nullptr, "Tunnel", {x, 0.0f, split});
    tunnel->AddComponent<game::LightingAnchor>();
    const float lamps[] = {64.0f, 74.0f, 84.0f, split, 96.0f, 106.0f, 116.0f};
    for (size_t i = 0; i < std::size(lamps); ++i) {
        GameObject* lamp = Place(w, tunnel, "Lamp" + std::to_string(i), {x, 5.2f, lamps[i]});
        auto* light = lamp->AddComponent<engine::Light>();
        light->type = engine::LightType::Point;
        light->color = {1.0f, 0.85f, 0.6f, 1.0f};
        light->range = 9.0f;
        light->intensity = 1.6f;
    }
    GameObject* roof = Place(w, tunnel, "Roof", {x, 6.0f, split});
    auto* roofRenderer = roof->AddComponent<engine::MeshRenderer>();
    roofRenderer->set_sharedMaterials(
        {engine::Material::Create(engine::Shader::Create("TuneDrive/Concrete"), "TunnelRoof")});
    roof->AddComponent<game::LightingAnchorOverride>()->_renderer = roofRenderer;

    const float width = 7.0f, height = 6.0f, overlap = 2.0f;
    AddZone(w, tunnel, "South", {x, height * 0.5f, (south + split + overlap) * 0.5f},
            {width, height, split + overlap - south});
    AddZone(w, tunnel, "North", {x, height * 0.5f, (split - overlap + north) * 0.5f},
            {width, height, north - split + overlap});

    auto* probes = Place(w, tunnel, "Probes", {x, height * 0.5f, split})
                       ->AddComponent<game::ProbesPlaceVolume>();
    probes->bounds = engine::Bounds({x, height * 0.5f, split}, {width, height, north - south});
}

// A flight of birds over the park now and then, and a cat that dozes, poses and walks round
// its lawn.
void AddParkLife(engine::World& w) {
    GameObject* birds = Place(w, nullptr, "Birds", {30.0f, 18.0f, 40.0f});
    auto* flight = birds->AddComponent<engine::ParticleSystem>();
    flight->playOnAwake = false;
    flight->loop = false;
    flight->duration = 6.0f;
    flight->emission.rateOverTime = 12.0f;
    birds->AddComponent<game::Birds>()->system = flight;

    // The path moves the cat's target round the lawn and back to the start; the cat follows it.
    const Vector3 lawn{24.0f, 0.0f, -12.0f};
    GameObject* target = Place(w, nullptr, "CatTarget", lawn);
    auto* path = target->AddComponent<engine::SplineAnimate>();
    path->points = {lawn, lawn + Vector3{4, 0, 0}, lawn + Vector3{4, 0, 4}, lawn + Vector3{0, 0, 4},
                    lawn};
    path->duration = 8.0f;
    path->loop = false;
    GameObject* cat = Place(w, nullptr, "Cat", lawn);
    auto* animator = cat->AddComponent<engine::Animator>();
    animator->AddParameter("Walk", engine::AnimatorParameterType::Bool);
    animator->AddParameter("Sleeping", engine::AnimatorParameterType::Bool);
    animator->AddParameter("SomeState", engine::AnimatorParameterType::Trigger);
    auto* logic = cat->AddComponent<game::CatLogic>();
    for (int i = 1; i <= logic->_maxStates; ++i)
        animator->AddParameter("State" + std::to_string(i), engine::AnimatorParameterType::Trigger);
    logic->_animator = animator;
    logic->_pathAnimation = path;
    logic->_target = target->transform();
    auto* end = target->AddComponent<game::CatPathEnd>();
    end->cat = logic;
    end->path = path;
}

}  // namespace

// The city, a free-drive map, has a lit tunnel and life in its park.
void AddDrivingScenery(engine::World& w, DrivingScene& scene) {
    if (scene.buildIndex != scene::kCity) return;
    AddCityTunnel(w);
    AddParkLife(w);
}

}  // namespace content
