#pragma once
// Cameras that follow a car from outside, and touch look for the camera rig.
//
// SmoothFollow: the chase camera of the driving scenes. It binds the scene's free-look rig to the
// player's car, widens its view with speed, trails the car with speed-dependent easing and pulls
// in in front of obstacles. SimpleCamera keeps its starting offset in a target's frame;
// MyForCamera sits where a ray from the player's car towards it meets an obstacle.
// UITouchPanel turns a drag on a screen area into a direction; TouchLookInputFeeder answers the
// rig's "Mouse X" and "Mouse Y" from it.
#include <string>

#include "engine/camerarig/virtual_camera.h"
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/input/pointer.h"
#include "engine/math/math.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"

namespace game {

class SmoothFollow : public engine::Component {
    ENGINE_COMPONENT(SmoothFollow)
public:
    SmoothFollow() = default;

    static constexpr float kMph = 2.2369363f;  // miles per hour in a metre per second

    int maskObstacles = engine::Physics::DefaultRaycastLayers;
    engine::Ref<engine::GameObject> TargetGM;  // carries the scene's free-look rig
    engine::Ref<engine::Transform> target;     // the car, set at start
    float distance = 10.0f;
    float originHeight = 0.75f;
    float rotationDamping = 3.0f;
    engine::Vector3 offset;
    float minFov = 60.0f;
    float maxFov = 74.0f;
    float speedDamp = 30.0f;
    engine::Quaternion currentRotation;

    float speedMph() const { return speed_; }

    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    engine::Coroutine StartRoutine();

    engine::Ref<engine::FreeLook> rig_;
    engine::Ref<engine::Camera> cam_;
    engine::Ref<engine::Rigidbody> carBody_;
    float speed_ = 0.0f;
    engine::Vector3 pos_;
    engine::Vector3 wasRotation_;
};

class SimpleCamera : public engine::Component {
    ENGINE_COMPONENT(SimpleCamera)
public:
    SimpleCamera() = default;

    engine::Ref<engine::Transform> target;
    float speed = 4.0f;

    void Start() override;
    void Update() override;

private:
    engine::Vector3 offset_;
    bool started_ = false;
};

class MyForCamera : public engine::Component {
    ENGINE_COMPONENT(MyForCamera)
public:
    MyForCamera() = default;

    engine::Ref<engine::Transform> target;
    int maskObstacles = engine::Physics::DefaultRaycastLayers;

    void Start() override;
    void Update() override;
};

class UITouchPanel : public engine::Component,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler,
                     public engine::IDragHandler {
    ENGINE_COMPONENT(UITouchPanel)
public:
    UITouchPanel() = default;

    engine::Vector2 PlayerJoystickOutputVector() const { return _playerTouchVectorOutput; }
    bool touching() const { return _isPlayerTouchingPanel; }

    void OnPointerDown(const engine::PointerEventData& data) override;
    void OnPointerUp(const engine::PointerEventData& data) override;
    void OnDrag(const engine::PointerEventData& data) override;
    void FixedUpdate() override;

private:
    engine::Vector2 _playerTouchVectorOutput;
    bool _isPlayerTouchingPanel = false;
    engine::Touch _myTouch;
    int _touchID = -1;
};

class TouchLookInputFeeder : public engine::Component {
    ENGINE_COMPONENT(TouchLookInputFeeder)
public:
    TouchLookInputFeeder() = default;

    static constexpr const char* kLookX = "Mouse X";
    static constexpr const char* kLookY = "Mouse Y";

    engine::Ref<UITouchPanel> _touchInput;
    float _touchSpeedSensitivityX = 3.0f;
    float _touchSpeedSensitivityY = 3.0f;

    // The rig's input-axis function once the feeder has started.
    float GetInputAxis(const std::string& axisName);

    void Start() override;
    void OnDestroy() override;

private:
    engine::Vector2 _lookInput;
    bool installed_ = false;
};

}  // namespace game
