#pragma once
// Cameras: projection settings, the main camera and the list of cameras in use, per World.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class World;

class Camera : public Component {
    ENGINE_COMPONENT(Camera)
public:
    Camera() = default;

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;
    float depth = 0.0f;
    int cullingMask = -1;

    // The first camera in use tagged "MainCamera"; null when there is none.
    static Camera* main(World& world);
    static Camera* main();  // of World::Require()
    // Cameras in use (enabled, on active objects), in the order they came into use.
    static std::vector<Camera*> allCameras(World& world);
    static std::vector<Camera*> allCameras();
    static int allCamerasCount(World& world) { return static_cast<int>(allCameras(world).size()); }

    void OnEnable() override;
    void OnDisable() override;
};

// The per-World list behind Camera::main and Camera::allCameras.
struct CameraRegistry {
    std::vector<Ref<Camera>> cameras;
};

}  // namespace engine
