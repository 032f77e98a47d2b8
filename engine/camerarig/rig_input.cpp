#include "engine/camerarig/rig_input.h"

#include <cmath>
#include <memory>

#include "engine/core/world.h"
#include "engine/input/input.h"

namespace engine {

namespace {
struct RigInputState {
    // Shared, so that an answer in progress keeps its function even if it installs another.
    std::shared_ptr<const RigInput::AxisFunction> fn;
};
}  // namespace

void RigInput::SetInputAxisFunction(World& world, AxisFunction fn) {
    auto& state = world.Get<RigInputState>();
    if (fn)
        state.fn = std::make_shared<const AxisFunction>(std::move(fn));
    else
        state.fn.reset();
}

void RigInput::ResetInputAxisFunction(World& world) {
    world.Get<RigInputState>().fn.reset();
}

bool RigInput::hasCustomFunction(World& world) {
    return static_cast<bool>(world.Get<RigInputState>().fn);
}

float RigInput::GetInputAxis(World& world, const std::string& axisName) {
    // Held while it runs: the function may install another one.
    std::shared_ptr<const AxisFunction> fn = world.Get<RigInputState>().fn;
    float v = fn ? (*fn)(axisName) : Input::Of(world).GetAxis(axisName);
    return std::isfinite(v) ? v : 0.0f;
}

void RigInput::SetInputAxisFunction(AxisFunction fn) {
    SetInputAxisFunction(World::Require(), std::move(fn));
}

float RigInput::GetInputAxis(const std::string& axisName) {
    return GetInputAxis(World::Require(), axisName);
}

}  // namespace engine
