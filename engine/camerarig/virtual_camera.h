#pragma once
// Camera-rig components: a virtual camera with a lens, an aim stage that keeps a look-at target
// in view at a tracked-object offset, and a noise stage (camera shake gains); and a free-look
// orbit rig with two axes and three orbits. They hold the settings the game writes and place
// their own transform; nothing is rendered.
#include <array>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/math/math.h"

namespace engine {

struct LensSettings {
    float fieldOfView = 60.0f;  // degrees
    float roll = 0.0f;          // degrees about the view axis
    float nearClipPlane = 0.1f;
    float farClipPlane = 5000.0f;
};

class VirtualCamera : public Component {
    ENGINE_COMPONENT(VirtualCamera)
public:
    VirtualCamera() = default;

    struct AimStage {
        bool enabled = true;
        // Offset from the look-at target's origin, in the target's own frame (turned with it,
        // not scaled by it).
        Vector3 trackedObjectOffset;
    };
    struct NoiseStage {
        bool enabled = true;
        float amplitudeGain = 0.0f;
        float frequencyGain = 0.0f;
    };

    LensSettings lens;
    Ref<Transform> lookAt;
    Ref<Transform> follow;
    int priority = 10;
    AimStage aim;
    NoiseStage noise;

    // The world point aimed at: the look-at target's position plus the offset turned by its
    // rotation; the camera's own forward point when there is no target.
    Vector3 aimPoint() const;

    // After the frame's updates the camera turns to its aim point (keeping its roll).
    void LateUpdate() override;
};

// One axis of a free-look rig, driven by the rig's input-axis function when it names an axis.
struct AxisState {
    float value = 0.0f;
    float minValue = -180.0f;
    float maxValue = 180.0f;
    bool wrap = true;  // off: clamped into the range
    std::string inputAxisName;
    float maxSpeed = 300.0f;  // units per second at full input
    bool invertInput = false;
    // The input: read from the rig's input-axis function when an axis is named, else whatever
    // code sets here.
    float inputAxisValue = 0.0f;

    // Reads the input (when an axis is named), moves the value and keeps it in range.
    void Update(World& world, float dt);
    void Validate();
};

class FreeLook : public Component {
    ENGINE_COMPONENT(FreeLook)
public:
    FreeLook();

    struct Orbit {
        float height;
        float radius;
    };

    AxisState xAxis;  // degrees around the target
    AxisState yAxis;  // 0 bottom orbit, 0.5 middle, 1 top
    std::array<Orbit, 3> orbits{
        {{4.5f, 1.75f}, {2.5f, 3.0f}, {0.4f, 1.3f}}};  // top, middle, bottom
    Ref<Transform> lookAt;
    Ref<Transform> follow;
    LensSettings lens;

    // Height and radius at the current vertical value (blended between neighbouring orbits).
    Orbit currentOrbit() const;
    // Where the rig puts the camera for the current axis values (around `follow`).
    Vector3 cameraPosition() const;

    // After the frame's updates: the axes take their input, then the camera is placed on the
    // orbit around `follow` and turned to `lookAt`.
    void LateUpdate() override;
};

}  // namespace engine
