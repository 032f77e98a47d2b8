#include "content/cars/car_parts.h"

#include "engine/math/curve.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/ui/label.h"
#include "engine/vehicle/car_controller.h"
#include "game/dashboards/dials.h"

namespace content {

// The dashboard: one gauge face renderer with a speed and an RPM slot (both the same dial
// material, each dial drives its own copy), the speed dial's digital read-out and the needle
// that follows the engine's RPM.
//   Dashboard/Gauges            renderer: slot 0 speed face, slot 1 RPM face
//   Dashboard/SpeedDial         dial, speed, full scale at the car's top speed
//   Dashboard/SpeedDial/Digits  the speed in whole km/h
//   Dashboard/RpmDial           dial, RPM through a curve
//   Dashboard/Needle            RPM needle
void AddCarInstruments(engine::World& w, const CarModelParts& car, const CarModelSpec& spec) {
    engine::GameObject* dash = w.CreateObject("Dashboard", car.root->transform());
    dash->transform()->set_localPosition({-0.35f, 0.95f, 0.55f});

    auto shader = engine::Shader::Create("TuneDrive/Dial");
    shader->SetDefaultFloat("_Level", 0.0f);
    auto face = engine::Material::Create(shader, spec.name + "_DialFace");
    engine::GameObject* gauges = w.CreateObject("Gauges", dash->transform());
    auto* renderer = gauges->AddComponent<engine::MeshRenderer>();
    renderer->set_sharedMaterials({face, face});

    engine::GameObject* speedGo = w.CreateObject("SpeedDial", dash->transform());
    auto* speed = speedGo->AddComponent<game::SpeedDial>();
    speed->mode = game::SpeedDial::Mode::Speed;
    speed->meshRenderer = renderer;
    speed->materialIndex = 0;
    speed->maxValue = car.controller->maxspeed;
    engine::GameObject* digits = w.CreateObject("Digits", speedGo->transform());
    speed->Text = digits->AddComponent<engine::Label>("0");

    engine::GameObject* rpmGo = w.CreateObject("RpmDial", dash->transform());
    auto* rpm = rpmGo->AddComponent<game::SpeedDial>();
    rpm->mode = game::SpeedDial::Mode::RPM;
    rpm->meshRenderer = renderer;
    rpm->materialIndex = 1;
    rpm->useCurveInstead = true;
    // The face is printed to 8000 rpm.
    rpm->curve = engine::AnimationCurve::Linear(0.0f, 0.0f, 8000.0f, 1.0f);

    engine::GameObject* needleGo = w.CreateObject("Needle", dash->transform());
    auto* needle = needleGo->AddComponent<game::SpeedometrLerp>();
    needle->_minRPM = car.controller->minEngineRPM;
    needle->_maxRPM = car.controller->maxEngineRPM;
    needle->_minPosition = 0.0f;
    needle->_maxPosition = 0.08f;
}

}  // namespace content
