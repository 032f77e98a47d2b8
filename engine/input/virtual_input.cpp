/*
 * Keeps a table of named input values and lets on-screen controls write into it. A control pushes
 * its value through SetAxis, which creates the entry on first use. GetAxis reads it back and gives
 * 0 for an unknown name.
 */
#include "engine/input/virtual_input.h"

#include <cmath>

#include "engine/core/world.h"

namespace engine {

VirtualInput& VirtualInput::Of(World& world) {
    return world.Get<VirtualInput>();
}

VirtualInput& VirtualInput::Current() {
    return Of(World::Require());
}

float VirtualInput::GetAxis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

void VirtualInput::SetAxis(std::string_view name, float value) {
    if (!std::isfinite(value)) value = 0.0f;
    auto it = axes_.find(name);
    if (it == axes_.end())
        axes_.emplace(std::string(name), value);
    else
        it->second = value;
}

void VirtualInput::RegisterAxis(std::string_view name) {
    // An axis that exists keeps its current value, so registering twice does not reset it.
    if (!AxisExists(name)) axes_.emplace(std::string(name), 0.0f);
}

void VirtualInput::UnregisterAxis(std::string_view name) {
    auto it = axes_.find(name);
    if (it != axes_.end()) axes_.erase(it);
}

void OnScreenAxis::SetValue(float v) {
    value_ = std::isfinite(v) ? v : 0.0f;
    if (isActiveAndEnabled()) VirtualInput::Of(world()).SetAxis(axisName, value_);
}

void OnScreenAxis::OnEnable() {
    // A value given by SetValue while the control was disabled is pushed only here.
    VirtualInput::Of(world()).SetAxis(axisName, value_);
}

void OnScreenAxis::OnDisable() {
    value_ = 0.0f;
    VirtualInput::Of(world()).SetAxis(axisName, 0.0f);
}

}  // namespace engine
