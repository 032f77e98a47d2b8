#pragma once
// The camera rig's global input-axis function: every rig component that reads an input axis
// asks it by axis name. By default it answers with the World's input axes; a component of the
// game may install its own (touch look), which replaces whatever was installed.
#include <functional>
#include <string>

namespace engine {

class World;

class RigInput {
public:
    using AxisFunction = std::function<float(const std::string& axisName)>;

    static void SetInputAxisFunction(World& world, AxisFunction fn);
    // Back to the World's own input axes.
    static void ResetInputAxisFunction(World& world);
    // The installed function's answer; 0 for an answer that is not a finite number.
    static float GetInputAxis(World& world, const std::string& axisName);
    static bool hasCustomFunction(World& world);
    // The same on World::Require().
    static void SetInputAxisFunction(AxisFunction fn);
    static float GetInputAxis(const std::string& axisName);
};

}  // namespace engine
