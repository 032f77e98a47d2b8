/*
 * Stores a shader's default property values under integer ids and keeps the process-wide table
 * that turns names into ids. Setters take names and intern them, while lookups take ids and return
 * a pointer, so that null means no default and a stored zero still counts as one.
 */
#include "engine/render/shader.h"

#include <mutex>
#include <vector>

namespace engine {

namespace {

struct PropertyIds {
    std::mutex mutex;
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names{""};  // id 0 is never handed out
};

PropertyIds& Ids() {
    // Built on first use, so ids can be requested even while other static objects are being
    // initialised.
    static PropertyIds ids;
    return ids;
}

}  // namespace

Shader::Shader(std::string name, int renderQueue)
    : name_(std::move(name)), renderQueue_(renderQueue) {}

void Shader::SetDefaultColor(std::string_view property, Color value) {
    colors_[PropertyToID(property)] = value;
}

void Shader::SetDefaultFloat(std::string_view property, float value) {
    floats_[PropertyToID(property)] = value;
}

void Shader::SetDefaultTextureOffset(std::string_view property, Vector2 value) {
    offsets_[PropertyToID(property)] = value;
}

const Color* Shader::DefaultColor(int id) const {
    auto it = colors_.find(id);
    return it == colors_.end() ? nullptr : &it->second;
}

const float* Shader::DefaultFloat(int id) const {
    auto it = floats_.find(id);
    return it == floats_.end() ? nullptr : &it->second;
}

const Vector2* Shader::DefaultTextureOffset(int id) const {
    auto it = offsets_.find(id);
    return it == offsets_.end() ? nullptr : &it->second;
}

bool Shader::HasProperty(int id) const {
    return colors_.count(id) || floats_.count(id) || offsets_.count(id);
}

int Shader::PropertyToID(std::string_view name) {
    auto& reg = Ids();
    std::lock_guard lock(reg.mutex);
    std::string key(name);
    auto it = reg.ids.find(key);
    if (it != reg.ids.end()) return it->second;
    // The id is the index the name is about to take in names, so the first name gets 1. Both
    // containers must change under the same lock to stay in step.
    int id = static_cast<int>(reg.names.size());
    reg.names.push_back(key);
    reg.ids.emplace(std::move(key), id);
    return id;
}

std::string Shader::PropertyName(int id) {
    auto& reg = Ids();
    std::lock_guard lock(reg.mutex);
    if (id <= 0 || static_cast<size_t>(id) >= reg.names.size()) return {};
    // Returned by value, since names may reallocate once the lock is released.
    return reg.names[static_cast<size_t>(id)];
}

}  // namespace engine
