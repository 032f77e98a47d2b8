#include "content/cars/car_parts.h"

#include <string>

#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "game/garage/color_stores.h"

namespace content {

// The trim: three slots outside the tuning paint, shared by every copy of the model. The
// colour buttons colour the trim by index; the garage's colour sets colour the stripe (body
// set) and the hub caps (rim set).
void AddCarColourTrim(engine::World& w, const CarModelParts& car, const CarModelSpec& spec) {
    auto shader = engine::Shader::Create("TuneDrive/Trim");
    auto make = [&](const char* slot) {
        auto m = engine::Material::Create(shader, spec.name + "_" + slot);
        m->set_color(engine::Color::white());
        return m;
    };
    engine::GameObject* go = w.CreateObject(std::string(kCarTrimObject), car.root->transform());
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->set_sharedMaterials({make("Trim"), make("Stripe"), make("Hub")});
    auto* loader = go->AddComponent<game::ColorLoader>();
    loader->mat = r->sharedMaterials()[kTrimSlot];
    loader->CarID = std::to_string(spec.carID);
    loader->Colors = CarTrimColours();
}

const std::vector<engine::Color>& CarTrimColours() {
    static const std::vector<engine::Color> colours{
        {1, 1, 1, 1},           {0.1f, 0.1f, 0.1f, 1},  {0.8f, 0.1f, 0.1f, 1},
        {0.1f, 0.3f, 0.8f, 1},  {0.9f, 0.8f, 0.1f, 1},  {0.1f, 0.6f, 0.2f, 1},
        {0.9f, 0.45f, 0.1f, 1}, {0.6f, 0.6f, 0.65f, 1},
    };
    return colours;
}

}  // namespace content
