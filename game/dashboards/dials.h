#pragma once
// The car's dials.
//
// SpeedDial: a dial on a car's dashboard model, below the car's vehicle controller. It drives
// the shader float "_Level" of its own copy of the dial's material (so two cars with the same
// model show their own values) with the car's speed or engine RPM, divided by maxValue or
// mapped through a curve and never clamped, and shows |speed| without decimals on its text.
// It updates after every component's frame step.
//
// SpeedometrLerp: an indicator that slides along its local y axis with the active player
// car's engine RPM, with a text showing that car's speed in whole km/h.
#include <limits>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/curve.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/ui/label.h"
#include "engine/vehicle/car_controller.h"

namespace game {

class SpeedDial final : public engine::Component {
    ENGINE_COMPONENT(SpeedDial)
public:
    enum class Mode { Speed = 0, RPM = 1 };

    SpeedDial() = default;
    // A copy drives a material of its own once it starts, never the original's.
    SpeedDial(const SpeedDial& o)
        : engine::Component(o),
          materialIndex(o.materialIndex),
          mode(o.mode),
          meshRenderer(o.meshRenderer),
          maxValue(o.maxValue),
          useCurveInstead(o.useCurveInstead),
          curve(o.curve),
          Text(o.Text),
          _carController(o._carController) {}

    int materialIndex = 0;
    Mode mode = Mode::Speed;
    engine::Ref<engine::MeshRenderer> meshRenderer;
    float maxValue = 200.0f;
    bool useCurveInstead = false;
    engine::AnimationCurve curve;
    engine::MaterialPtr material;  // this dial's own copy, made at start
    int propertyId = 0;
    engine::Ref<engine::Label> Text;

    // The car: the first vehicle controller on the dial's object or above it (inactive ones
    // included), found on first use.
    engine::CarController* CarController() {
        if (engine::CarController* c = _carController.get()) return c;
        return SearchCarController();
    }
    void set_CarController(engine::CarController* c) { _carController = c; }

    void Start() override;
    void LateUpdate() override;

private:
    engine::CarController* SearchCarController();
    void ShowSpeed(engine::Label& text, float speed);

    engine::Ref<engine::CarController> _carController;
    bool searched_ = false;
    // The whole number the dial last wrote and the text it made of it (none yet: NaN). A label
    // that shows that text already for the same number is left as it is.
    double shownWhole_ = std::numeric_limits<double>::quiet_NaN();
    std::string shown_;
};

class SpeedometrLerp final : public engine::Component {
    ENGINE_COMPONENT(SpeedometrLerp)
public:
    SpeedometrLerp() = default;

    float _minRPM = 800.0f;
    float _maxRPM = 7000.0f;
    float _minPosition = 0.0f;
    float _maxPosition = 0.2f;
    engine::Ref<engine::Label> KMH;

    void Update() override;
};

}  // namespace game
