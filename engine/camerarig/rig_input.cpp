#include "engine/camerarig/rig_input.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/input/input.h"

namespace engine {

namespace {
struct RigInputState {
    RigInput::AxisFunction fn;
};
}  // namespace

void RigInput::SetInputAxisFunction(World& world, AxisFunction fn) {
    world.Get<RigInputState>().fn = std::move(fn);
}

void RigInput::ResetInputAxisFunction(World& world) {
    world.Get<RigInputState>().fn = nullptr;
}

bool RigInput::hasCustomFunction(World& world) {
    return static_cast<bool>(world.Get<RigInputState>().fn);
}

float RigInput::GetInputAxis(World& world, const std::string& axisName) {
    // A copy: the function may install another one while it runs.
    AxisFunction fn = world.Get<RigInputState>().fn;
    float v = fn ? fn(axisName) : Input::Of(world).GetAxis(axisName);
    return std::isfinite(v) ? v : 0.0f;
}

void RigInput::SetInputAxisFunction(AxisFunction fn) {
    SetInputAxisFunction(World::Require(), std::move(fn));
}

float RigInput::GetInputAxis(const std::string& axisName) {
    return GetInputAxis(World::Require(), axisName);
}

}  // namespace engine
