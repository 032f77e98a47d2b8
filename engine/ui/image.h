#pragma once
// Images: a sprite, a tint colour and a material. An image without its own material uses the
// World's default user-interface material, shared by every such image.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/render/material.h"

namespace engine {

struct Sprite {
    std::string name;
    static std::shared_ptr<const Sprite> Create(std::string name) {
        return std::make_shared<const Sprite>(Sprite{std::move(name)});
    }
};
using SpritePtr = std::shared_ptr<const Sprite>;

class Image : public Component {
    ENGINE_COMPONENT(Image)
public:
    Image() = default;

    SpritePtr sprite;
    Color color = Color::white();
    bool raycastTarget = true;

    // The assigned material, or the shared default one.
    MaterialPtr material() const;
    void set_material(MaterialPtr m) { material_ = std::move(m); }
    bool hasOwnMaterial() const { return material_ != nullptr; }

    // The per-World material of images without their own.
    static MaterialPtr DefaultMaterial(World& world);

private:
    MaterialPtr material_;
};

}  // namespace engine
