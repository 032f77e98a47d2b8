#pragma once
// Materials: named shader properties (colours, floats, texture offsets) and a render queue.
// Materials are shared by reference (MaterialPtr); a renderer slot, a dial and an editor list can
// all hold the same one, and a copy stays alive for as long as anything still holds it.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/math/math.h"
#include "engine/render/shader.h"

namespace engine {

class Material {
public:
    explicit Material(ShaderPtr shader = nullptr, std::string name = {});
    // A copy is an independent material with the same shader, values and queue; later writes to
    // either one never show in the other.
    Material(const Material& other) = default;
    Material& operator=(const Material& other) = default;

    const std::string& name() const { return name_; }
    void set_name(std::string n) { name_ = std::move(n); }
    const ShaderPtr& shader() const { return shader_; }
    void set_shader(ShaderPtr s) { shader_ = std::move(s); }

    // The queue this material draws in: its own when set, else the shader's (2000, opaque,
    // without a shader). Setting -1 goes back to the shader's queue.
    int renderQueue() const;
    void set_renderQueue(int queue) { renderQueue_ = queue < -1 ? -1 : queue; }
    bool hasOwnRenderQueue() const { return renderQueue_ != -1; }

    // Property access by name or by Shader::PropertyToID id. A read of a property the material
    // has not set gives the shader's default, or zero (Color 0,0,0,0) without one.
    void SetColor(std::string_view name, Color value) {
        SetColor(Shader::PropertyToID(name), value);
    }
    void SetColor(int id, Color value) { colors_[id] = value; }
    Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
    Color GetColor(int id) const;

    void SetFloat(std::string_view name, float value) {
        SetFloat(Shader::PropertyToID(name), value);
    }
    void SetFloat(int id, float value) { floats_[id] = value; }
    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
    float GetFloat(int id) const;
    // Ints are stored as floats, as shaders read them.
    void SetInt(std::string_view name, int value) { SetFloat(name, static_cast<float>(value)); }
    int GetInt(std::string_view name) const { return static_cast<int>(GetFloat(name)); }

    void SetTextureOffset(std::string_view name, Vector2 value) {
        SetTextureOffset(Shader::PropertyToID(name), value);
    }
    void SetTextureOffset(int id, Vector2 value) { offsets_[id] = value; }
    Vector2 GetTextureOffset(std::string_view name) const {
        return GetTextureOffset(Shader::PropertyToID(name));
    }
    Vector2 GetTextureOffset(int id) const;

    // The usual main colour ("_Color") and main texture offset ("_MainTex").
    Color color() const { return GetColor("_Color"); }
    void set_color(Color c) { SetColor("_Color", c); }
    Vector2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
    void set_mainTextureOffset(Vector2 o) { SetTextureOffset("_MainTex", o); }

    // Set on this material, or declared with a default by its shader.
    bool HasProperty(std::string_view name) const {
        return HasProperty(Shader::PropertyToID(name));
    }
    bool HasProperty(int id) const;
    // Set on this material itself (not merely a shader default).
    bool HasOwnValue(std::string_view name) const;

    // Takes every property value of another material (not its shader, name or queue).
    void CopyPropertiesFromMaterial(const Material& other);

    static std::shared_ptr<Material> Create(ShaderPtr shader = nullptr, std::string name = {}) {
        return std::make_shared<Material>(std::move(shader), std::move(name));
    }
    // A new material copied from `source` (null for a null source).
    static std::shared_ptr<Material> CopyOf(const std::shared_ptr<Material>& source);

private:
    std::string name_;
    ShaderPtr shader_;
    int renderQueue_ = -1;
    std::unordered_map<int, Color> colors_;
    std::unordered_map<int, float> floats_;
    std::unordered_map<int, Vector2> offsets_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
