/*
 * Picks the material of an image, creating the default on first request and keeping it in the
 * World for later ones.
 */
#include "engine/ui/image.h"

#include "engine/core/world.h"

namespace engine {

namespace {
struct DefaultUiMaterial {
    MaterialPtr material;
};
}  // namespace

MaterialPtr Image::DefaultMaterial(World& world) {
    auto& d = world.Get<DefaultUiMaterial>();
    if (!d.material)
        d.material = Material::Create(Shader::Create("UI/Default", RenderQueue::Transparent),
                                      "Default UI Material");
    return d.material;
}

MaterialPtr Image::material() const {
    // With neither its own material nor a game object, the image returns null.
    if (material_ || !gameObject()) return material_;
    return DefaultMaterial(world());
}

}  // namespace engine
