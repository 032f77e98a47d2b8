/*
 * Resolves a material's properties from its own maps first, then from the shader's defaults, then
 * to zero. Nothing is cached, so a new shader changes unset properties at once while set ones
 * stay.
 */
#include "engine/render/material.h"

namespace engine {

Material::Material(ShaderPtr shader, std::string name)
    : name_(std::move(name)), shader_(std::move(shader)) {}

int Material::renderQueue() const {
    // -1 means no queue of its own: with a shader at 3000 an unset material gives 3000, and one
    // set to 2450 gives 2450.
    if (renderQueue_ != -1) return renderQueue_;
    return shader_ ? shader_->renderQueue() : RenderQueue::Geometry;
}

Color Material::GetColor(int id) const {
    auto it = colors_.find(id);
    if (it != colors_.end()) return it->second;
    if (shader_)
        if (const Color* d = shader_->DefaultColor(id)) return *d;
    return Color{};
}

float Material::GetFloat(int id) const {
    auto it = floats_.find(id);
    if (it != floats_.end()) return it->second;
    if (shader_)
        if (const float* d = shader_->DefaultFloat(id)) return *d;
    return 0.0f;
}

Vector2 Material::GetTextureOffset(int id) const {
    auto it = offsets_.find(id);
    if (it != offsets_.end()) return it->second;
    if (shader_)
        if (const Vector2* d = shader_->DefaultTextureOffset(id)) return *d;
    return Vector2{};
}

bool Material::HasProperty(int id) const {
    return colors_.count(id) || floats_.count(id) || offsets_.count(id) ||
           (shader_ && shader_->HasProperty(id));
}

bool Material::HasOwnValue(std::string_view name) const {
    // Asking about a new name still registers an id for it.
    int id = Shader::PropertyToID(name);
    return colors_.count(id) || floats_.count(id) || offsets_.count(id);
}

void Material::CopyPropertiesFromMaterial(const Material& other) {
    // Whole maps are replaced, not merged, so a value set only on this material is lost and reads
    // as the default again.
    colors_ = other.colors_;
    floats_ = other.floats_;
    offsets_ = other.offsets_;
}

std::shared_ptr<Material> Material::CopyOf(const std::shared_ptr<Material>& source) {
    return source ? std::make_shared<Material>(*source) : nullptr;
}

}  // namespace engine
