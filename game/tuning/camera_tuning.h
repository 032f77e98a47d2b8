#pragma once
// Turns the tuning scene's orbit camera to the car's preset angles: each angle button starts
// three tweens (horizontal axis, vertical axis, middle-orbit radius) towards the car's presets.
#include <vector>

#include "engine/camerarig/virtual_camera.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

class CameraTuning : public engine::Component {
    ENGINE_COMPONENT(CameraTuning)
public:
    CameraTuning() = default;

    static constexpr float kDuration = 2.0f;  // seconds of every angle change

    engine::Ref<engine::FreeLook> mainCamera;  // the scene's orbit rig
    // Taken from the car at start, per angle id: horizontal axis, vertical axis, radius of
    // the middle orbit.
    std::vector<float> X_ForCamera, Y_ForCamera, R_ForCamera;

    // An angle button. Tweens of an earlier call are not stopped; started later, these are the
    // ones whose values stay.
    void SelectAngle(int id);

    void Start() override;
};

}  // namespace game
