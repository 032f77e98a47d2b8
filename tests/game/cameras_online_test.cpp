// Cameras in an online room: each player's manager takes the cockpit of that player's own car,
// never a copy's; a copy's cockpit camera stays off; the stored cockpit preset reaches the own
// car even though it arrives over the network after the scene has read the preset.
#include "engine/core/prefs.h"
#include "engine/vehicle/vehicle_registry.h"
#include "game/cameras/camera_manager.h"
#include "game/cameras/car_fps_camera.h"
#include "game/cameras/photo_mode_manager.h"
#include "online_fixture.h"

namespace game::testing {
namespace {

class CamerasOnline : public OnlineTest {
protected:
    static bool CamerasReady(engine::World& w) {
        CameraManager* m = CameraManager::Instance(w);
        return m && m->listBuilt() && m->slotCount() == 3 && m->Cams.back() &&
               fpsCameraLogic::Instance(w) != nullptr;
    }
};

TEST_F(CamerasOnline, EachPlayerSitsInTheCockpitOfTheirOwnCarWithTheirPreset) {
    engine::World& host = Boot("host");
    engine::World& guest = Boot("guest");
    host.prefs().SetFloat(CockpitPreset::HeightKey(0), 0.2f);
    host.prefs().SetFloat(CockpitPreset::FovKey(0), 70.0f);
    ASSERT_TRUE(HostRoom(host, "Cams", 0));
    ASSERT_TRUE(EnterLobby(guest));
    Manager(guest)->JoinSelectedRoom("Cams", "");
    ASSERT_TRUE(StepUntil([&] { return Scene(guest) == "City"; }));
    ASSERT_TRUE(StepUntil([&] { return CamerasReady(host) && CamerasReady(guest); }));
    ASSERT_TRUE(StepUntil([&] {
        return host.FindObjectsOfType<CarFPSCamera>().size() == 2 &&
               guest.FindObjectsOfType<CarFPSCamera>().size() == 2;
    }));
    StepSeconds(0.5f);

    for (engine::World* w : {&host, &guest}) {
        engine::CarController* own = engine::VehicleRegistry::Of(*w).activePlayerVehicle();
        ASSERT_NE(own, nullptr);
        CameraManager* m = CameraManager::Instance(*w);
        EXPECT_TRUE(m->Cams.back()->transform()->IsChildOf(own->transform()));
        fpsCameraLogic* marker = fpsCameraLogic::Instance(*w);
        EXPECT_TRUE(marker->transform()->IsChildOf(own->transform()) ||
                    marker->transform() == own->transform());
        // The copy of the other player's car: its cockpit camera never came on.
        for (CarFPSCamera* rig : w->FindObjectsOfType<CarFPSCamera>()) {
            if (!rig->transform()->IsChildOf(own->transform())) {
                EXPECT_FALSE(rig->actualCamera->enabled());
            }
        }
    }

    fpsCameraLogic* hostMarker = fpsCameraLogic::Instance(host);
    EXPECT_EQ(hostMarker->pivotForFps->transform()->localPosition(),
              engine::Vector3(0.0f, 0.2f, 0.0f));
    EXPECT_EQ(hostMarker->fpsCamera->GetComponent<engine::Camera>()->fieldOfView, 70.0f);
    fpsCameraLogic* guestMarker = fpsCameraLogic::Instance(guest);
    EXPECT_EQ(guestMarker->pivotForFps->transform()->localPosition(), engine::Vector3::zero());
    EXPECT_EQ(guestMarker->fpsCamera->GetComponent<engine::Camera>()->fieldOfView, 60.0f);
}

}  // namespace
}  // namespace game::testing
