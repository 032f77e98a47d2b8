#include "game/dashboards/dials.h"

#include <cmath>
#include <string>

#include "engine/core/gameobject.h"
#include "engine/core/text.h"
#include "engine/core/world.h"
#include "engine/render/shader.h"
#include "engine/vehicle/vehicle_registry.h"

namespace game {

// ------------------------------------------------------------------ speed dial

engine::CarController* SpeedDial::SearchCarController() {
    if (!searched_) {
        // Searched once: a dial without a car above it stays without one.
        searched_ = true;
        _carController = GetComponentInParent<engine::CarController>(true);
    }
    return _carController.get();
}

void SpeedDial::ShowSpeed(engine::Label& text, float speed) {
    // The text is that of the rounded number alone (speed is never negative here, and never
    // NaN); the needle moves every frame, the number seldom.
    const double whole = std::round(static_cast<double>(speed));
    if (whole != shownWhole_) {
        shown_ = engine::text::FormatF0(speed);
        shownWhole_ = whole;
    }
    if (text.text() != shown_) text.set_text(shown_);
}

void SpeedDial::Start() {
    propertyId = engine::Shader::PropertyToID("_Level");
    engine::MeshRenderer* r = meshRenderer.get();
    if (!r) return;
    std::vector<engine::MaterialPtr> slots = r->sharedMaterials();
    if (materialIndex < 0 || materialIndex >= static_cast<int>(slots.size())) {
        world().log().Warning("SpeedDial on '" + gameObject()->name() + "': material slot " +
                              std::to_string(materialIndex) + " is not on the renderer");
        return;
    }
    auto& slot = slots[static_cast<size_t>(materialIndex)];
    material = engine::Material::CopyOf(slot);
    slot = material;
    r->set_sharedMaterials(std::move(slots));
}

void SpeedDial::LateUpdate() {
    engine::CarController* car = CarController();
    if (!car) return;
    float speed = std::fabs(car->speed);
    if (mode == Mode::Speed && std::isfinite(speed))
        if (engine::Label* text = Text.get()) ShowSpeed(*text, speed);
    float v = mode == Mode::RPM ? car->engineRPM : speed;
    v = useCurveInstead ? curve.Evaluate(v) : v / maxValue;
    if (material && std::isfinite(v)) material->SetFloat(propertyId, v);
}

// ------------------------------------------------------------------ needle

void SpeedometrLerp::Update() {
    engine::CarController* car = engine::VehicleRegistry::Of(world()).activePlayerVehicle();
    if (!car) return;
    float rpm = car->engineRPM;
    if (std::isfinite(rpm) && _maxRPM != _minRPM) {
        float clamped =
            engine::Mathf::Clamp(rpm, std::fmin(_minRPM, _maxRPM), std::fmax(_minRPM, _maxRPM));
        float f = engine::Mathf::Clamp01((clamped - _minRPM) / (_maxRPM - _minRPM));
        engine::Vector3 p = transform()->localPosition();
        p.y = _minPosition + f * (_maxPosition - _minPosition);
        transform()->set_localPosition(p);
    }
    float speed = car->speed;
    // Whole km/h, toward zero; a speed beyond any car's (or not a number) keeps the last text.
    if (engine::Label* text = KMH.get(); text && std::fabs(speed) < 1.0e6f)
        text->set_text(std::to_string(static_cast<int>(speed)));
}

}  // namespace game
