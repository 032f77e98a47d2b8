/*
 * Keeps the World's camera list in step with components being enabled and disabled, and answers
 * camera queries by filtering that list on each call.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/core/world.h"

namespace engine {

void Camera::OnEnable() {
    auto& list = world().Get<CameraRegistry>().cameras;
    // Taking out an earlier entry first keeps this camera listed once and moves it to the end when
    // it is enabled again. References that read empty go in the same pass.
    std::erase_if(list, [this](const Ref<Camera>& r) { return !r || r.get() == this; });
    list.emplace_back(this);
}

void Camera::OnDisable() {
    auto& list = world().Get<CameraRegistry>().cameras;
    std::erase_if(list, [this](const Ref<Camera>& r) { return !r || r.get() == this; });
}

std::vector<Camera*> Camera::allCameras(World& world) {
    std::vector<Camera*> out;
    for (auto& r : world.Get<CameraRegistry>().cameras)
        if (Camera* c = r.get(); c && c->isActiveAndEnabled()) out.push_back(c);
    return out;
}

std::vector<Camera*> Camera::allCameras() {
    return allCameras(World::Require());
}

Camera* Camera::main(World& world) {
    for (Camera* c : allCameras(world))
        if (c->CompareTag("MainCamera")) return c;
    return nullptr;
}

Camera* Camera::main() {
    return main(World::Require());
}

}  // namespace engine
