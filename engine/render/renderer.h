#pragma once
// Renderers: an array of shared materials, the per-renderer material instance and the light-probe
// anchor. State only; nothing is drawn.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"

namespace engine {

class Renderer : public Component {
    ENGINE_COMPONENT(Renderer)
public:
    Renderer() = default;
    // A copied renderer (Instantiate) holds the same material pointers as the original, but
    // none of them counts as its own instance: its first material() makes a fresh one.
    Renderer(const Renderer& other);

    // A copy of the slot array; changing the returned vector changes nothing until it is
    // assigned back with set_sharedMaterials.
    std::vector<MaterialPtr> sharedMaterials() const { return sharedMaterials_; }
    void set_sharedMaterials(std::vector<MaterialPtr> materials);
    // Slot 0, or null without slots.
    MaterialPtr sharedMaterial() const;
    void set_sharedMaterial(MaterialPtr material);
    int materialCount() const { return static_cast<int>(sharedMaterials_.size()); }

    // This renderer's own copy of slot 0, made on first use from the shared material there and
    // put into the slot; null without slots (or with an empty slot 0).
    MaterialPtr material();
    void set_material(MaterialPtr m) { set_sharedMaterial(std::move(m)); }
    // Every slot as this renderer's own copy, made where needed.
    std::vector<MaterialPtr> materials();
    // Whether the material in `slot` is an instance this renderer made.
    bool OwnsInstance(int slot) const;

    // The light-probe anchor: the transform whose position stands for the renderer's lighting
    // (none: the renderer's own position).
    Ref<Transform> probeAnchor;

private:
    MaterialPtr InstanceOf(size_t slot);

    std::vector<MaterialPtr> sharedMaterials_;
    std::vector<std::weak_ptr<Material>> instances_;  // materials this renderer made
};

// Renderers of plain meshes and of skinned meshes: the same state.
class MeshRenderer : public Renderer {
    ENGINE_COMPONENT(MeshRenderer)
public:
    MeshRenderer() = default;
};

class SkinnedMeshRenderer : public Renderer {
    ENGINE_COMPONENT(SkinnedMeshRenderer)
public:
    SkinnedMeshRenderer() = default;
};

}  // namespace engine
