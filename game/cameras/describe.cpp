/*
 * Builds one-line texts from the current camera state. DescribeCamera tries the drone first, then
 * photo mode, then the camera manager's slots, and the first that applies decides the line.
 * DescribeCockpitPreset reads the stored preferences through CockpitPreset::Read, so slider moves
 * that have not been saved yet do not appear in its line.
 */
#include "game/cameras/describe.h"

#include "engine/core/prefs.h"
#include "engine/core/text.h"
#include "game/cameras/camera_manager.h"
#include "game/cameras/drone.h"
#include "game/cameras/photo_mode_manager.h"

namespace game::cameras {

std::string DescribeCamera(engine::World& world) {
    CameraManager* m = CameraManager::Instance(world);
    if (!m) return "no camera manager in this scene";
    std::string line = "camera: ";
    // Status() is true only with MyDrone set and its object active, so the uses of MyDrone below
    // need no null check.
    if (CarUiManager* ui = CarUiManager::Instance(world); ui && ui->Status()) {
        engine::Vector3 p = ui->MyDrone->transform()->position();
        line += "the drone at (" + engine::text::FormatFixed(p.x, 1) + ", " +
                engine::text::FormatFixed(p.y, 1) + ", " + engine::text::FormatFixed(p.z, 1) + ")";
        engine::VirtualCamera* v = ui->MyDrone->virtualCamera.get();
        // In the free look the virtual camera's lookAt is the drone's own lookTarget, so the
        // toggle alone is not enough for the suffix.
        if (ui->statusTarget() && v && v->lookAt.get() != ui->MyDrone->lookTarget.get())
            line += ", looking at the car";
        return line;
    }
    if (auto* photo = world.FindObjectOfType<PhotoModeManager>(); photo && photo->flag == 1)
        return line + "photo mode, the HUD hidden";
    if (!m->listBuilt()) return line + "waiting for the car";
    engine::Camera* cam = m->ActiveCamera();
    std::string name = !cam                 ? std::string("none")
                       : m->IsFirstPerson() ? std::string("cockpit")
                                            : cam->gameObject()->name();
    // CameraID counts from zero: slot 0 of 4 reads "(1 of 4)".
    line += name + " (" + std::to_string(m->CameraID + 1) + " of " +
            std::to_string(m->slotCount()) + ")";
    return line;
}

std::string DescribeCockpitPreset(engine::World& world) {
    const int car = world.prefs().GetInt("CarID", 0);
    const CockpitPreset p = CockpitPreset::Read(world, car);
    return "cockpit preset of car " + std::to_string(car) + ": height " +
           engine::text::FormatFixed(p.height, 2) + ", width " +
           engine::text::FormatFixed(p.width, 2) + ", reach " +
           engine::text::FormatFixed(p.reach, 2) + ", view " + engine::text::FormatFixed(p.fov, 0) +
           " degrees";
}

}  // namespace game::cameras
