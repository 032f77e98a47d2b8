#pragma once
// Photo mode and the cockpit presets of a driving scene. Photo mode hides the HUD and switches
// the scene's cameras and the cockpit camera off; pressing the photo button again brings the HUD
// and the first camera back. The presets move the cockpit camera's pivot in three axes and set
// its field of view with four sliders; they are stored per car when the preset editor closes and
// applied whenever a scene with the manager starts.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/slider.h"

namespace engine {
class World;
}

namespace game {

class CameraManager;

// The stored cockpit preset of one car.
struct CockpitPreset {
    float height = 0.0f;  // pivot local y
    float width = 0.0f;   // pivot local x
    float reach = 0.0f;   // pivot local z
    float fov = 60.0f;    // cockpit field of view, degrees

    static std::string HeightKey(int carId) { return std::to_string(carId) + "visotaCAMERA"; }
    static std::string WidthKey(int carId) { return std::to_string(carId) + "shirinaCAMERA"; }
    static std::string ReachKey(int carId) { return std::to_string(carId) + "viletCAMERA"; }
    static std::string FovKey(int carId) { return std::to_string(carId) + "fovCAMERA"; }
    static CockpitPreset Read(engine::World& world, int carId);
};

class PhotoModeManager : public engine::Component {
    ENGINE_COMPONENT(PhotoModeManager)
public:
    PhotoModeManager() = default;

    int flag = 0;  // 1 while photo mode is on
    engine::Ref<engine::Slider> Height, shirina, vilet, Fov;
    engine::Ref<engine::GameObject> ButtonForCameras;
    engine::Ref<engine::GameObject> ButtonForCamerasSetting;
    engine::Ref<engine::GameObject> ButtonPanelPlashki;
    std::vector<engine::Ref<engine::CanvasGroup>> MainCanvas;
    engine::Ref<engine::GameObject> MainCamer;
    std::vector<engine::Ref<engine::GameObject>> MainCameras;
    engine::Ref<CameraManager> MyCameraManager;

    // The local player's car's cockpit pivot and camera object (null without that car).
    engine::GameObject* PivotForFps() const;
    engine::GameObject* Fps_camera() const;

    // The current car's id: the stored "CarID".
    int CarId() const;

    void OpenPhotoMode();  // toggles
    void ClosePhotoMode();
    void OpenFpsSettings();
    void CloseFpsSettings();
    void ChangeValueVISOTA(float = 0.0f);
    void ChangeValueSHIRINA(float = 0.0f);
    void ChangeValueVILET(float = 0.0f);
    void ChangeFovFps(float = 0.0f);

    void Start() override;

private:
    engine::Coroutine StartRoutine();
    void SetCanvasAlpha(float alpha);
    static float ValueOf(const engine::Ref<engine::Slider>& s, float fallback);
};

}  // namespace game
