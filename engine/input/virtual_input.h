#pragma once
// The on-screen input package: named virtual axes that on-screen sticks and buttons drive
// ("Horizontal", "Vertical", "WW", "SS" of the drone panel). An axis reads 0 until a control
// registers it or a test or script sets it.
#include <map>
#include <string>
#include <string_view>

#include "engine/core/component.h"

namespace engine {

class World;

class VirtualInput {
public:
    static VirtualInput& Of(World& world);
    static VirtualInput& Current();  // of World::Require()

    float GetAxis(std::string_view name) const;
    // Sets (and registers) an axis; a value that is not a finite number is taken as 0.
    void SetAxis(std::string_view name, float value);
    bool AxisExists(std::string_view name) const { return axes_.find(name) != axes_.end(); }
    void RegisterAxis(std::string_view name);
    void UnregisterAxis(std::string_view name);

private:
    std::map<std::string, float, std::less<>> axes_;
};

// An on-screen control that feeds one named axis: it registers the axis while enabled and
// returns it to 0 when disabled (a stick released by hiding the panel does not keep pushing).
class OnScreenAxis : public Component {
    ENGINE_COMPONENT(OnScreenAxis)
public:
    OnScreenAxis() = default;
    explicit OnScreenAxis(std::string axis) : axisName(std::move(axis)) {}

    std::string axisName;

    float value() const { return value_; }
    // Moves the control; reaches the axis only while the control is in use.
    void SetValue(float v);

    void OnEnable() override;
    void OnDisable() override;

private:
    float value_ = 0.0f;
};

}  // namespace engine
