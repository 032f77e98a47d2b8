/*
 * Builds the cameras of a driving scene and connects them to the HUD. The work runs in dependency
 * order: cameras first, then buttons and sliders, then the manager and photo mode on one shared
 * object, with each event connected once its target exists. The scene must arrive with its canvas,
 * HUD, controls and cameras button already built, since these are used without a check, while the
 * door button may be null. At run time control comes in through the button and slider events,
 * which call straight into the two components.
 */
#include "content/build_list.h"
#include "content/driving/driving_scene.h"
#include "content/garage/ui.h"
#include "engine/audio/audio_listener.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/slider.h"
#include "game/cameras/camera_manager.h"
#include "game/cameras/photo_mode_manager.h"
#include "game/cameras/snow_system.h"

namespace content {

namespace {

using engine::GameObject;

// The object has no parent, so the position is in world space. Each camera made here carries its
// own audio listener, paired with a CameraListener.
engine::Camera* AddSceneCamera(engine::World& w, const char* name, const char* tag,
                               engine::Vector3 at) {
    GameObject* go = w.CreateObject(name);
    go->set_tag(tag);
    go->transform()->set_position(at);
    auto* cam = go->AddComponent<engine::Camera>();
    go->AddComponent<engine::AudioListener>();
    go->AddComponent<game::CameraListener>();
    return cam;
}

// Snow in the winter scenes: a 3 x 3 grid of 30-unit cells 15 units above the active camera.
game::SnowSystem* AddSnow(engine::World& w) {
    // The cell is an asset that the snow system refers to as its effect, while the Snow object
    // itself belongs to the scene.
    GameObject* cell = w.CreateAsset("SnowCell");
    auto* ps = cell->AddComponent<engine::ParticleSystem>();
    ps->duration = 8.0f;
    GameObject* go = w.CreateObject("Snow");
    auto* snow = go->AddComponent<game::SnowSystem>();
    snow->ParticleSnowEffect = ps;
    snow->IsHeightTarget = true;
    snow->HeightCell = 15.0f;
    return snow;
}

}  // namespace

// A driving scene's cameras: the chase camera ("Main Camera") and the orbit camera in the slots
// before the cockpit camera, a backdrop camera that shows while photo mode has switched them off,
// the camera manager with the HUD's camera, photo and cockpit settings buttons, and photo mode
// with its cockpit preset sliders. The winter scenes also get their snowfall.
void AddDrivingCameras(engine::World& w, DrivingScene& scene) {
    engine::Camera* chase = AddSceneCamera(w, "Main Camera", "MainCamera", {0.0f, 3.0f, -8.0f});
    engine::Camera* orbit = AddSceneCamera(w, "Orbit Camera", "GGG", {4.0f, 2.5f, -4.0f});
    // Made without the helper, so it adds no audio listener. It is also left out of the manager's
    // names and photo mode's camera fields, so neither is handed a reference to it.
    engine::Camera* backdrop = w.CreateObject("Photo Camera")->AddComponent<engine::Camera>();
    backdrop->depth = -1.0f;
    backdrop->transform()->set_position({0.0f, 2.0f, -6.0f});

    engine::Button* photo = ui::AddButton(w, scene.hud, "Photo", "Photo");
    engine::Button* settings = ui::AddButton(w, scene.hud, "Settings", "Seat");
    // Starts hidden; the manager and photo mode both receive this object below.
    settings->gameObject()->SetActive(false);

    GameObject* presets = ui::AddPanel(w, scene.canvas, "FpsSettings", false);
    engine::Slider* height = ui::AddSlider(w, presets, "Height", -0.3f, 0.3f, 0.0f);
    engine::Slider* width = ui::AddSlider(w, presets, "Width", -0.4f, 0.4f, 0.0f);
    engine::Slider* reach = ui::AddSlider(w, presets, "Reach", -0.5f, 0.5f, 0.0f);
    engine::Slider* fov = ui::AddSlider(w, presets, "Fov", 40.0f, 90.0f, 60.0f);
    engine::Button* close = ui::AddButton(w, presets, "Close", "Done");

    GameObject* managerObject = w.CreateObject("CameraManager");
    auto* manager = managerObject->AddComponent<game::CameraManager>();
    // The manager is given names, not pointers. Reading them from the objects keeps the list right
    // if a camera is renamed; the order matters, with chase at 0 and orbit at 1.
    manager->camerasName = {chase->gameObject()->name(), orbit->gameObject()->name()};
    manager->SettingsFpsCamera = settings->gameObject();
    manager->OpenDoorButton = scene.doorButton ? scene.doorButton->gameObject() : nullptr;
    manager->ButtonForPhotoMode = photo->gameObject();
    // In other scenes no snow objects are created and SnowSyst keeps its default.
    if (scene.buildIndex == scene::kWinterMap || scene.buildIndex == scene::kPassWinter)
        manager->SnowSyst = AddSnow(w);
    scene.camerasButton->onClick.AddPersistent(manager, &game::CameraManager::NextCam);

    auto* photoMode = managerObject->AddComponent<game::PhotoModeManager>();
    photoMode->Height = height;
    photoMode->shirina = width;
    photoMode->vilet = reach;
    photoMode->Fov = fov;
    photoMode->ButtonForCameras = scene.camerasButton->gameObject();
    photoMode->ButtonForCamerasSetting = settings->gameObject();
    photoMode->ButtonPanelPlashki = scene.hud;
    // The preset panel hangs from the canvas, not the HUD, so it lies outside the HUD group listed
    // here.
    photoMode->MainCanvas = {ui::CanvasGroupOf(scene.hud), ui::CanvasGroupOf(scene.controls)};
    photoMode->MainCamer = chase->gameObject();
    photoMode->MainCameras = {orbit->gameObject()};
    photoMode->MyCameraManager = manager;
    photo->onClick.AddPersistent(photoMode, &game::PhotoModeManager::OpenPhotoMode);
    // One click does two things: it tells photo mode and shows the panel. The click carries no
    // value, so true is bound in advance; the close button mirrors this with false.
    settings->onClick.AddPersistent(photoMode, &game::PhotoModeManager::OpenFpsSettings);
    settings->onClick.AddPersistentBound(presets, &GameObject::SetActive, true);
    close->onClick.AddPersistent(photoMode, &game::PhotoModeManager::CloseFpsSettings);
    close->onClick.AddPersistentBound(presets, &GameObject::SetActive, false);
    // Connected after the sliders have their starting values, so building the panel calls none of
    // these handlers.
    height->onValueChanged.AddPersistent(photoMode, &game::PhotoModeManager::ChangeValueVISOTA);
    width->onValueChanged.AddPersistent(photoMode, &game::PhotoModeManager::ChangeValueSHIRINA);
    reach->onValueChanged.AddPersistent(photoMode, &game::PhotoModeManager::ChangeValueVILET);
    fov->onValueChanged.AddPersistent(photoMode, &game::PhotoModeManager::ChangeFovFps);
}

}  // namespace content
