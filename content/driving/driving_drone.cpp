/*
 * Builds the drone, hidden until launched, and joins its controls to it; also sets up the chase
 * and touch-look cameras. Most widgets report to a CarUiManager, which holds pointers to the
 * drone, its panels, sliders and icons, while the lens slider and the point button also reach the
 * DroneController directly. The cameras must exist first, since they are found by name. The list
 * of HUD buttons is taken from the children the HUD has at that moment, so a button added later is
 * not in it.
 */
#include "content/driving/driving_scene.h"
#include "content/garage/ui.h"
#include "engine/camerarig/virtual_camera.h"
#include "engine/input/pointer.h"
#include "engine/input/virtual_input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "game/cameras/camera_manager.h"
#include "game/cameras/chase.h"
#include "game/cameras/drone.h"

namespace content {

namespace {

using engine::GameObject;

// A slider that springs back to 0 when let go; its deflection moves the value between limits.
game::SliderNew* AddSpringSlider(engine::World& w, GameObject* parent, const char* name, float min,
                                 float max, float value, bool endRevert) {
    // The knob runs from -100 to 100 with its rest at 0, whatever min and max are; those limits go
    // to SliderNew alone. The zoom control, with limits 20 to 100, still has a knob centred on 0.
    engine::Slider* deflection = ui::AddSlider(w, parent, name, -100.0f, 100.0f, 0.0f);
    GameObject* go = deflection->gameObject();
    auto* spring = go->AddComponent<game::SliderNew>();
    spring->slider = deflection;
    spring->minValue = min;
    spring->maxValue = max;
    // Both fields come from one argument, so the working value and the stored start agree until
    // the first drag.
    spring->value = value;
    spring->startValue = value;
    spring->endRevert = endRevert;
    auto* pointer = go->AddComponent<engine::PointerEvents>();
    pointer->onPointerDown.AddPersistentBound(spring, &game::SliderNew::StartDrag);
    pointer->onPointerUp.AddPersistentBound(spring, &game::SliderNew::StopSlider);
    return spring;
}

// The drone: a light body with its look pivot, the look target ahead of it and the camera that
// aims at it. It waits, switched off, for the drone button.
game::DroneController* AddDroneBody(engine::World& w) {
    GameObject* drone = w.CreateObject("Drone");
    auto* body = drone->AddComponent<engine::Rigidbody>();
    drone->AddComponent<engine::SphereCollider>()->radius = 0.25f;
    // The look target is a child of the pivot, 10 units along its local z. Turning the pivot
    // swings the target round at that distance while the drone's body keeps its own heading, and
    // moving the drone carries both along.
    GameObject* pivot = w.CreateObject("Pivot", drone->transform());
    GameObject* look = w.CreateObject("LookTarget", pivot->transform());
    look->transform()->set_localPosition({0.0f, 0.0f, 10.0f});
    // The camera hangs on the drone and not on the pivot, so it does not inherit the pivot's turn;
    // it follows the turn by aiming at the look target.
    GameObject* camObject = w.CreateObject("Drone Camera", drone->transform());
    auto* cam = camObject->AddComponent<engine::Camera>();
    cam->depth = 1.0f;
    auto* vcam = camObject->AddComponent<engine::VirtualCamera>();
    vcam->lookAt = look->transform();
    auto* controller = drone->AddComponent<game::DroneController>();
    controller->lookTarget = look->transform();
    controller->rotTarget = pivot->transform();
    controller->mainCamera = cam;
    controller->virtualCamera = vcam;
    controller->body = body;
    // Done last, once the components are added and wired. Switching off the root takes the pivot,
    // look target and camera with it.
    drone->SetActive(false);
    return controller;
}

// The pointer is borrowed from the button, so it must not be kept longer than the button lives.
engine::Image* IconOf(engine::Button* b) {
    return b->image.get();
}

}  // namespace

// A driving scene's drone, chase cameras and touch look: the chase camera trails the car and
// binds the orbit camera's rig to it; a look area on the HUD turns the orbit by touch; the drone
// button launches the drone with its panel, stick and look pad.
void AddDrivingDrone(engine::World& w, DrivingScene& scene) {
    // ---- chase and touch look --------------------------------------------------------
    GameObject* chase = w.Find("Main Camera");
    // Either camera may be missing: its own setup is then skipped, and a chase camera without an
    // orbit camera gets a null TargetGM. A FreeLook already on the orbit camera is kept, so a
    // second one is not added.
    GameObject* orbit = w.Find("Orbit Camera");
    if (orbit && !orbit->GetComponent<engine::FreeLook>()) orbit->AddComponent<engine::FreeLook>();
    if (chase) chase->AddComponent<game::SmoothFollow>()->TargetGM = orbit;
    // The drag listener below holds the world by reference, so the world must outlive this panel.
    GameObject* lookArea = ui::AddPanel(w, scene.hud, "Look");
    auto* touch = lookArea->AddComponent<game::UITouchPanel>();
    // In the cockpit the same drags turn the hood camera's look.
    lookArea->AddComponent<engine::PointerEvents>()->onDrag.AddListener(
        [&w](const engine::PointerEventData& d) { game::DragCockpitLook(w, d); });
    w.CreateObject("TouchLook")->AddComponent<game::TouchLookInputFeeder>()->_touchInput = touch;

    // ---- the drone and its panel -----------------------------------------------------
    game::DroneController* drone = AddDroneBody(w);
    // The manager sits on a panel of its own, because DronePanel starts hidden and hiding it must
    // not switch off the object that brings it back.
    GameObject* managerObject = ui::AddPanel(w, scene.canvas, "DroneUi");
    auto* droneUi = managerObject->AddComponent<game::CarUiManager>();
    droneUi->MyDrone = drone;
    droneUi->MainControllButtonsl = scene.controls;
    droneUi->activeDroneImage = engine::Sprite::Create("DroneOn");
    droneUi->inactiveDroneImage = engine::Sprite::Create("DroneOff");

    engine::Button* toggle = ui::AddButton(w, scene.hud, "Drone", "Drone");
    toggle->onClick.AddPersistent(droneUi, &game::CarUiManager::Drone);

    GameObject* panel = ui::AddPanel(w, scene.canvas, "DronePanel", false);
    // The pad is a sibling of DronePanel, not its child, so each is shown and hidden separately
    // and the manager needs a pointer to both.
    GameObject* pad = ui::AddPanel(w, scene.canvas, "TchPad", false);
    pad->AddComponent<engine::OnScreenAxis>("WW");
    pad->AddComponent<engine::OnScreenAxis>("SS");
    GameObject* stick = ui::AddPanel(w, panel, "Joystick");
    stick->AddComponent<engine::OnScreenAxis>("Horizontal");
    stick->AddComponent<engine::OnScreenAxis>("Vertical");
    droneUi->panelDrone = panel;
    droneUi->TchPad = pad;
    droneUi->droneJoystick = stick;
    droneUi->offPanelsDrone = {ui::CanvasGroupOf(panel), ui::CanvasGroupOf(pad)};
    for (engine::Transform* b : scene.hud->transform()->children())
        if (b->gameObject() != toggle->gameObject() && b->gameObject() != lookArea)
            droneUi->Knopki.emplace_back(ui::CanvasGroupOf(b->gameObject()));

    // Captures by reference, which is fine only because the lambda is used within this function.
    // Each button goes into DronePanel and calls the manager.
    auto button = [&](const char* name, const char* caption, void (game::CarUiManager::*fn)()) {
        engine::Button* b = ui::AddButton(w, panel, name, caption);
        b->onClick.AddPersistent(droneUi, fn);
        return b;
    };
    engine::Button* lookCar = button("LookCar", "Car", &game::CarUiManager::LookTarget);
    // This button has two listeners: the manager's, added by the helper, and the drone's own,
    // added on the next line. Dropping either leaves one side unaware of the press.
    engine::Button* lookPoint = button("LookPoint", "Point", &game::CarUiManager::LookPoint);
    lookPoint->onClick.AddPersistent(drone, &game::DroneController::PointLook);
    engine::Button* carInput = button("CarInput", "Drive", &game::CarUiManager::OnCarInput);
    engine::Button* shake = button("Shake", "Shake", &game::CarUiManager::ChangeSpeedDrone);
    button("Reset", "Reset", &game::CarUiManager::ResetSliderValue);
    button("Hide", "Hide", &game::CarUiManager::HideCanvas);
    // The manager keeps these four icons to repaint them; Reset and Hide have none registered. The
    // loop after them gives each the inactive sprite, so it has to come after inactiveDroneImage
    // is set.
    droneUi->lookCarImage = IconOf(lookCar);
    droneUi->lookCarPointImage = IconOf(lookPoint);
    droneUi->carInputImage = IconOf(carInput);
    droneUi->droneSpeedImage = IconOf(shake);
    for (engine::Image* icon :
         {IconOf(lookCar), IconOf(lookPoint), IconOf(carInput), IconOf(shake)})
        icon->sprite = droneUi->inactiveDroneImage;

    // The sliders get their handlers after they are created with a start value, so creating them
    // calls no handler.
    engine::Slider* roll = ui::AddSlider(w, panel, "Roll", -45.0f, 45.0f, 0.0f);
    roll->onValueChanged.AddPersistent(droneUi, &game::CarUiManager::ChangeRotation);
    engine::Slider* lens = ui::AddSlider(w, panel, "Lens", 20.0f, 100.0f, 60.0f);
    lens->onValueChanged.AddPersistent(drone, &game::DroneController::ChangeFOV);
    engine::Slider* speed = ui::AddSlider(w, panel, "Speed", 1.0f, 20.0f, 5.0f);
    speed->onValueChanged.AddPersistent(droneUi, &game::CarUiManager::ChangeSpeed);
    engine::Slider* sens = ui::AddSlider(w, panel, "Sensitivity", 1.0f, 30.0f, 6.0f);
    sens->onValueChanged.AddPersistent(droneUi, &game::CarUiManager::ChangeSens);
    engine::Slider* flySpeed = ui::AddSlider(w, panel, "FlySpeed", 0.5f, 5.0f, 1.0f);
    // Bound to the slider itself, so the handler receives the slider and can read it, unlike the
    // plain handlers above.
    flySpeed->onValueChanged.AddPersistentBound(droneUi, &game::CarUiManager::ChangeSpeedSamDrone,
                                                flySpeed);
    droneUi->rotSlider = roll;
    droneUi->fovSlider = lens;
    droneUi->speedSlider = speed;
    droneUi->sensSlider = sens;
    droneUi->ChangeSliderSpeed = flySpeed;

    game::SliderNew* height = AddSpringSlider(w, panel, "Height", -1.0f, 1.0f, 0.0f, true);
    height->onValueChanged.AddPersistentBound(droneUi, &game::CarUiManager::ChangeHeight, height);
    // Same limits and start as the Lens slider, 20 to 100 from 60; change the two together, or the
    // two zoom controls will disagree. Unlike Height, it passes false for endRevert.
    game::SliderNew* zoom = AddSpringSlider(w, panel, "Zoom", 20.0f, 100.0f, 60.0f, false);
    zoom->onValueChanged.AddPersistentBound(droneUi, &game::CarUiManager::ChangeFov, zoom);
    droneUi->heightSliderNew = height;
    droneUi->fovSliderNew = zoom;
}

}  // namespace content
