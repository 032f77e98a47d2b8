#pragma once
// Drone mode of a driving scene: a small flying camera body launched two units above the
// player's car, flown with an on-screen stick, a spring-back height slider and two look axes. Its
// virtual camera keeps the car, a picked point or its own look target in view.
//
// CarUiManager switches the interface between driving and drone mode and forwards the drone
// panel's controls; DroneController flies the drone; SliderNew turns a slider's deflection into a
// value that moves between two limits while the slider is held.
#include <vector>

#include "engine/camerarig/virtual_camera.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/gameobject.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/math/math.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"

namespace engine {
class World;
}

namespace game {

class DroneController : public engine::Component {
    ENGINE_COMPONENT(DroneController)
public:
    DroneController() = default;

    static constexpr float kMinDirection = 0.00001f;
    static constexpr float kPickDistance = 1000.0f;

    float speed = 1.5f;                         // force factor and per-axis speed limit
    float acceleration = 10.0f;                 // force factor
    float sensitivity = 5.0f;                   // look degrees per second per unit of axis
    engine::Ref<engine::Transform> lookTarget;  // the free look's target (turns with rotTarget)
    engine::Ref<engine::Transform> rotTarget;   // the look pivot
    engine::Ref<engine::Camera> mainCamera;     // turns stick input into a world direction
    engine::Ref<engine::VirtualCamera> virtualCamera;
    engine::Ref<engine::Rigidbody> body;
    float rotY = 0.0f;  // look pitch, degrees (not limited)
    float rotX = 0.0f;  // look yaw, degrees (not limited)
    engine::Vector3 direction;
    bool PointFlag = false;

    void ChangeRotation(float x);
    void ChangeFOV(float fov);
    // Look at that transform (offset zero).
    void TargetLook(engine::Transform* target);
    // Back to the free look, continuing from the current view.
    void ClearTarget();
    // Look at the point the camera's forward ray meets (or back to the free look).
    void PointLook();

    // The point in the transform's frame, ignoring its scale.
    static engine::Vector3 InverseTransformPointNoScale(const engine::Transform* t,
                                                        engine::Vector3 worldPoint);

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
};

class SliderNew : public engine::Component {
    ENGINE_COMPONENT(SliderNew)
public:
    SliderNew() = default;

    static constexpr float kRate = 0.02f;  // share of the way per unit of deflection and step

    engine::Ref<engine::Slider> slider;  // its value is the deflection, 0 at rest
    float value = 0.0f;
    float startValue = 0.0f;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool invert = false;
    bool endRevert = false;
    bool usePhysicsStep = false;
    engine::Event<> onValueChanged;

    void StartDrag();
    void StopSlider();
    void UpdateValue() { onValueChanged.Invoke(); }
    bool dragging() const { return _startSlider; }

    void Update() override;
    void FixedUpdate() override;

private:
    void Step();
    bool _startSlider = false;
};

class CarUiManager : public engine::Component {
    ENGINE_COMPONENT(CarUiManager)
public:
    CarUiManager() = default;

    static constexpr float kShakeGain = 0.75f;
    static constexpr float kLaunchHeight = 2.0f;

    // The scene's drone panel (null in scenes without one).
    static CarUiManager* Instance(engine::World& world);
    static CarUiManager* Instance();  // of the current World

    engine::Ref<engine::GameObject> panelDrone;
    engine::Ref<engine::GameObject> droneJoystick;
    engine::Ref<engine::Slider> rotSlider, fovSlider, speedSlider, sensSlider, ChangeSliderSpeed;
    engine::Ref<SliderNew> fovSliderNew, heightSliderNew;
    engine::Ref<engine::Image> lookCarImage, lookCarPointImage, carInputImage, droneSpeedImage;
    engine::Ref<engine::GameObject> TchPad;
    engine::Ref<engine::GameObject> MainControllButtonsl;
    std::vector<engine::Ref<engine::CanvasGroup>> offPanelsDrone;
    std::vector<engine::Ref<engine::CanvasGroup>> Knopki;
    engine::SpritePtr activeDroneImage, inactiveDroneImage;
    engine::Ref<DroneController> MyDrone;

    // Drone mode is on: the drone object's own active flag.
    bool Status() const;

    void Drone();
    // Launches (true) or hides (false) the drone; false when there is no car to launch from.
    bool StatusDrone(bool status);
    void ChangeRotation(float angle);
    void ChangeFov(SliderNew* slider);
    void ChangeSpeed(float speed);
    void ChangeSpeedSamDrone(engine::Slider* slider);
    void ChangeSens(float sens);
    void ChangeHeight(SliderNew* slider);
    void LookTarget();
    void LookPoint();
    void OnCarInput();
    void ChangeSpeedDrone();
    void ResetSliderValue();
    void HideCanvas();
    void ShowCanvas();

    bool statusTarget() const { return _statusTarget; }
    bool statusCarInput() const { return _statusCarInput; }
    bool statusSpeedDrone() const { return _statusSpeedDrone; }

    void Awake() override;

private:
    void SetIcon(const engine::Ref<engine::Image>& image, bool on);
    void SetAlpha(const std::vector<engine::Ref<engine::CanvasGroup>>& groups, float alpha);
    void ShowSliders(bool shown);

    bool _statusTarget = false;
    bool _statusCarInput = false;
    bool _statusSpeedDrone = false;
    bool _hided = false;
};

}  // namespace game
