/*
 * Manages material slots that start out shared and become private copies on first access through
 * material() or materials(). A copy replaces the shared pointer in its slot, so later reads of
 * either kind see it. The renderer remembers its copies through weak pointers, which do not keep
 * them alive.
 */
#include "engine/render/renderer.h"

#include <algorithm>

namespace engine {

Renderer::Renderer(const Renderer& other)
    : Component(other), probeAnchor(other.probeAnchor), sharedMaterials_(other.sharedMaterials_) {}

void Renderer::set_sharedMaterials(std::vector<MaterialPtr> materials) {
    sharedMaterials_ = std::move(materials);
}

MaterialPtr Renderer::sharedMaterial() const {
    return sharedMaterials_.empty() ? nullptr : sharedMaterials_.front();
}

void Renderer::set_sharedMaterial(MaterialPtr material) {
    if (sharedMaterials_.empty())
        sharedMaterials_.push_back(std::move(material));
    else
        sharedMaterials_.front() = std::move(material);
}

bool Renderer::OwnsInstance(int slot) const {
    if (slot < 0 || static_cast<size_t>(slot) >= sharedMaterials_.size()) return false;
    const Material* m = sharedMaterials_[static_cast<size_t>(slot)].get();
    // Must come before the search: an expired weak pointer locks to null and would match an empty
    // slot.
    if (!m) return false;
    return std::any_of(instances_.begin(), instances_.end(),
                       [m](const std::weak_ptr<Material>& w) { return w.lock().get() == m; });
}

MaterialPtr Renderer::InstanceOf(size_t slot) {
    // A reference, so the assignment below writes into the slot itself. One material shared by two
    // slots ends up as two separate copies.
    MaterialPtr& current = sharedMaterials_[slot];
    if (!current) return nullptr;
    if (OwnsInstance(static_cast<int>(slot))) return current;
    auto copy = std::make_shared<Material>(*current);
    copy->set_name(current->name() + " (Instance)");
    current = copy;
    // Clears out dead entries whenever a copy is made, so the list does not grow with every
    // material replaced.
    std::erase_if(instances_, [](const std::weak_ptr<Material>& w) { return w.expired(); });
    instances_.push_back(copy);
    return copy;
}

MaterialPtr Renderer::material() {
    if (sharedMaterials_.empty()) return nullptr;
    return InstanceOf(0);
}

std::vector<MaterialPtr> Renderer::materials() {
    for (size_t i = 0; i < sharedMaterials_.size(); ++i)
        InstanceOf(i);
    return sharedMaterials_;
}

}  // namespace engine
