/*
 * Runs photo mode and the editing of the cockpit camera's preset. Start launches a coroutine that
 * collects the cameras to switch off, then loads the car's preset into the sliders, the pivot and
 * the camera. The ChangeValue methods and ChangeFovFps apply slider positions to the live objects
 * only, and CloseFpsSettings writes them to the preferences. The pivot and the cockpit camera are
 * looked up through fpsCameraLogic on each use and may be null.
 */
#include "game/cameras/photo_mode_manager.h"

#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "game/cameras/camera_manager.h"
#include "game/cameras/car_fps_camera.h"
#include "game/cameras/shown.h"

namespace game {

using cameras::Show;

namespace {

engine::Camera* CameraOf(engine::GameObject* go) {
    return go ? go->GetComponent<engine::Camera>() : nullptr;
}

}  // namespace

// A car with nothing stored gets a centred pivot and 60 degrees. The car id is the prefix of each
// key, so height for car 3 is read from "3visotaCAMERA" and cars do not share values.
CockpitPreset CockpitPreset::Read(engine::World& world, int carId) {
    const engine::PlayerPrefs& p = world.prefs();
    CockpitPreset c;
    c.height = p.GetFloat(HeightKey(carId), 0.0f);
    c.width = p.GetFloat(WidthKey(carId), 0.0f);
    c.reach = p.GetFloat(ReachKey(carId), 0.0f);
    c.fov = p.GetFloat(FovKey(carId), 60.0f);
    return c;
}

engine::GameObject* PhotoModeManager::PivotForFps() const {
    fpsCameraLogic* m = fpsCameraLogic::Instance(world());
    return m ? m->pivotForFps.get() : nullptr;
}

engine::GameObject* PhotoModeManager::Fps_camera() const {
    fpsCameraLogic* m = fpsCameraLogic::Instance(world());
    return m ? m->fpsCamera.get() : nullptr;
}

int PhotoModeManager::CarId() const {
    return world().prefs().GetInt("CarID", 0);
}

// Lets callers treat an unset slider as one that stands at the fallback.
float PhotoModeManager::ValueOf(const engine::Ref<engine::Slider>& s, float fallback) {
    engine::Slider* slider = s.get();
    return slider ? slider->value() : fallback;
}

void PhotoModeManager::Start() {
    StartCoroutine(StartRoutine());
}

engine::Coroutine PhotoModeManager::StartRoutine() {
    engine::World& w = world();
    flag = 0;
    if (engine::GameObject* fps = Fps_camera()) {
        MainCameras.emplace_back(fps);
    } else {
        MainCameras.clear();
        for (engine::GameObject* go : w.FindGameObjectsWithTag("GGG"))
            MainCameras.emplace_back(go);
    }
    // The preset is applied at the end of the following frame, after the scene's first frame has
    // run. CarId and the cockpit objects are looked up after these waits, not before.
    co_await engine::WaitForEndOfFrame{};
    co_await engine::NextFrame{};
    co_await engine::WaitForEndOfFrame{};

    const CockpitPreset preset = CockpitPreset::Read(w, CarId());
    if (engine::Slider* s = Height.get()) s->set_value(preset.height);
    if (engine::Slider* s = shirina.get()) s->set_value(preset.width);
    if (engine::Slider* s = vilet.get()) s->set_value(preset.reach);
    if (engine::Slider* s = Fov.get()) s->set_value(preset.fov);
    // The sliders are read back after being set, so the camera and pivot match what the sliders
    // show; the preset value is used directly where a slider is unset.
    if (engine::Camera* cam = CameraOf(Fps_camera())) cam->fieldOfView = ValueOf(Fov, preset.fov);
    if (engine::GameObject* p = PivotForFps())
        p->transform()->set_localPosition({ValueOf(shirina, preset.width),
                                           ValueOf(Height, preset.height),
                                           ValueOf(vilet, preset.reach)});
}

void PhotoModeManager::SetCanvasAlpha(float alpha) {
    for (const auto& group : MainCanvas)
        if (engine::CanvasGroup* g = group.get()) g->set_alpha(alpha);
}

// The same button enters and leaves: with flag at 1 the call goes to ClosePhotoMode and nothing
// below runs.
void PhotoModeManager::OpenPhotoMode() {
    if (flag == 1) {
        ClosePhotoMode();
        return;
    }
    Show(ButtonForCameras, false);
    Show(ButtonForCamerasSetting, false);
    SetCanvasAlpha(0.0f);
    Show(MainCamer, false);
    for (const auto& go : MainCameras)
        Show(go, false);
    flag = 1;
    // MainCameras was filled once at the start, so the cockpit camera is looked up again here in
    // case it was not present then.
    if (engine::GameObject* fps = Fps_camera()) fps->SetActive(false);
}

void PhotoModeManager::ClosePhotoMode() {
    Show(MainCamer, true);
    // The first slot is what shows now; the stored choice is kept for the next scene.
    if (CameraManager* m = MyCameraManager.get()) m->CameraID = 0;
    SetCanvasAlpha(1.0f);
    Show(ButtonPanelPlashki, true);
    Show(ButtonForCameras, true);
    if (engine::GameObject* fps = Fps_camera()) fps->SetActive(false);
    flag = 0;
}

void PhotoModeManager::OpenFpsSettings() {
    SetCanvasAlpha(0.0f);
}

// Saves under the current car's keys, the same ones Read uses. An unset slider stores the default
// that Read would fall back to.
void PhotoModeManager::CloseFpsSettings() {
    SetCanvasAlpha(1.0f);
    engine::World& w = world();
    const int car = CarId();
    engine::PlayerPrefs& p = w.prefs();
    p.SetFloat(CockpitPreset::HeightKey(car), ValueOf(Height, 0.0f));
    p.SetFloat(CockpitPreset::WidthKey(car), ValueOf(shirina, 0.0f));
    p.SetFloat(CockpitPreset::ReachKey(car), ValueOf(vilet, 0.0f));
    p.SetFloat(CockpitPreset::FovKey(car), ValueOf(Fov, 60.0f));
}

// The float argument is ignored and the sliders are read instead. This one sets y from Height and
// z from vilet, keeping x; an unset slider leaves its axis where it is.
void PhotoModeManager::ChangeValueVISOTA(float) {
    engine::GameObject* p = PivotForFps();
    if (!p) return;
    engine::Vector3 at = p->transform()->localPosition();
    p->transform()->set_localPosition({at.x, ValueOf(Height, at.y), ValueOf(vilet, at.z)});
}

void PhotoModeManager::ChangeValueSHIRINA(float) {
    engine::GameObject* p = PivotForFps();
    if (!p) return;
    engine::Vector3 at = p->transform()->localPosition();
    p->transform()->set_localPosition({ValueOf(shirina, at.x), at.y, at.z});
}

void PhotoModeManager::ChangeValueVILET(float) {
    engine::GameObject* p = PivotForFps();
    if (!p) return;
    engine::Vector3 at = p->transform()->localPosition();
    p->transform()->set_localPosition({at.x, at.y, ValueOf(vilet, at.z)});
}

// Acts on the camera component, while the three methods above move the pivot.
void PhotoModeManager::ChangeFovFps(float) {
    if (engine::Camera* cam = CameraOf(Fps_camera())) cam->fieldOfView = ValueOf(Fov, 60.0f);
}

}  // namespace game
