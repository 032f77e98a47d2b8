#pragma once
// Shaders as the game sees them: a name, the render queue a material takes by default, and the
// default values of the shader's properties. Nothing is compiled or drawn.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/math/math.h"

namespace engine {

// Render queues of the usual passes.
namespace RenderQueue {
inline constexpr int Background = 1000;
inline constexpr int Geometry = 2000;  // opaque
inline constexpr int AlphaTest = 2450;
inline constexpr int Transparent = 3000;
inline constexpr int Overlay = 4000;
}  // namespace RenderQueue

class Shader {
public:
    explicit Shader(std::string name, int renderQueue = RenderQueue::Geometry);

    const std::string& name() const { return name_; }
    // The queue a material with this shader draws in unless the material overrides it.
    int renderQueue() const { return renderQueue_; }

    // Default property values: what a material reads for a property it has not set.
    void SetDefaultColor(std::string_view property, Color value);
    void SetDefaultFloat(std::string_view property, float value);
    void SetDefaultTextureOffset(std::string_view property, Vector2 value);
    const Color* DefaultColor(int id) const;
    const float* DefaultFloat(int id) const;
    const Vector2* DefaultTextureOffset(int id) const;
    bool HasProperty(int id) const;

    // A stable id for a property name, the same for the whole process (thread-safe).
    static int PropertyToID(std::string_view name);
    // The name behind an id; empty for an id never handed out.
    static std::string PropertyName(int id);

    static std::shared_ptr<Shader> Create(std::string name,
                                          int renderQueue = RenderQueue::Geometry) {
        return std::make_shared<Shader>(std::move(name), renderQueue);
    }

private:
    std::string name_;
    int renderQueue_;
    std::unordered_map<int, Color> colors_;
    std::unordered_map<int, float> floats_;
    std::unordered_map<int, Vector2> offsets_;
};

using ShaderPtr = std::shared_ptr<Shader>;

}  // namespace engine
