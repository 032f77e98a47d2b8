// The cameras of the driving scenes as the content builds them: the chase and orbit cameras with
// the car's cockpit last, the HUD's camera, photo and seat buttons, the cockpit presets stored
// per car, the far clip of the free pass and the snow of the winter map.
#include <gtest/gtest.h>

#include <string>

#include "content/build_list.h"
#include "driving_fixture.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/input/pointer.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/slider.h"
#include "engine/vehicle/vehicle_registry.h"
#include "game/cameras/camera_manager.h"
#include "game/cameras/car_fps_camera.h"
#include "game/cameras/chase.h"
#include "game/cameras/photo_mode_manager.h"
#include "game/cameras/snow_system.h"
#include "net/bridge/network.h"

namespace {

using engine::GameObject;

// Loads a driving scene with a chosen car and gives short ways to its camera objects. The
// accessors search on each call and store nothing, because a test may open several scenes and a
// kept pointer would belong to the earlier one.
class DrivingCameras : public content::testing::DrivingSceneTest {
protected:
    // Returns void because gtest's ASSERT macros need a void function.
    void Open(int buildIndex, int carId = 0) {
        Load(buildIndex, carId);
        ASSERT_TRUE(world.StepUntil(
            [&] {
                auto* m = game::CameraManager::Instance(world);
                // The last slot is the car's cockpit, so the wait ends only once that is filled
                // too. The slotCount() test comes before Cams.back(), which needs a list that is
                // not empty.
                return m && m->listBuilt() && m->slotCount() > 0 && m->Cams.back();
            },
            5.0f));
        world.StepFrames(5);  // photo mode applies the presets two frames in
    }
    game::CameraManager* manager() { return game::CameraManager::Instance(world); }
    game::PhotoModeManager* photo() { return world.FindObjectOfType<game::PhotoModeManager>(); }
    engine::Slider* SliderAt(const std::string& path) {
        GameObject* go = world.Find(path);
        // A missing object gives null instead of a crash, which lets a test check that the seat
        // editor is closed.
        return go ? go->GetComponent<engine::Slider>() : nullptr;
    }
    // Call it after Open: the instance is used without a null test.
    GameObject* seat() { return game::fpsCameraLogic::Instance(world)->pivotForFps.get(); }
    engine::Camera* cockpit() {
        return game::fpsCameraLogic::Instance(world)->fpsCamera->GetComponent<engine::Camera>();
    }
};

TEST_F(DrivingCameras, TheCityCyclesChaseOrbitAndTheCarsCockpitWithTheCameraButton) {
    Open(content::scene::kCity);
    game::CameraManager* m = manager();
    // Slot 0 is the chase camera, 1 the orbit camera and 2 the cockpit; each tap moves one slot
    // on.
    ASSERT_EQ(m->slotCount(), 3);
    EXPECT_EQ(m->Cams[0]->gameObject()->name(), "Main Camera");
    EXPECT_EQ(m->Cams[1]->gameObject()->name(), "Orbit Camera");
    engine::CarController* car = engine::VehicleRegistry::Of(world).activePlayerVehicle();
    ASSERT_NE(car, nullptr);
    // The cockpit camera hangs under the car, so it is recognised by its parent and not by name.
    EXPECT_TRUE(m->Cams[2]->transform()->IsChildOf(car->transform()));
    EXPECT_EQ(m->ActiveCamera()->gameObject()->name(), "Main Camera");

    ASSERT_TRUE(Tap("Canvas/HUD/Cameras"));
    ASSERT_TRUE(Tap("Canvas/HUD/Cameras"));
    EXPECT_TRUE(m->IsFirstPerson());
    EXPECT_NE(world.Find("Canvas/HUD/Settings"), nullptr) << "the seat button shows";
    // Null from Find stands for hidden here: the same path is found again below, once the chase
    // camera is back.
    EXPECT_EQ(world.Find("Canvas/HUD/Photo"), nullptr);
    EXPECT_EQ(world.Find("Canvas/HUD/Door"), nullptr) << "the car has no doors";
    // Two taps from slot 0 give 2, and that slot number is what the prefs keep.
    EXPECT_EQ(world.prefs().GetInt("KeyCamID"), 2);
    // The third tap wraps from slot 2 round to slot 0.
    ASSERT_TRUE(Tap("Canvas/HUD/Cameras"));
    EXPECT_EQ(m->CameraID, 0);
    EXPECT_NE(world.Find("Canvas/HUD/Photo"), nullptr);
}

TEST_F(DrivingCameras, ACarNeverEditedSitsAtTheSeatWithASixtyDegreeView) {
    Open(content::scene::kCity);
    // No offset and 60 degrees are the values without a preset; the next test expects them again
    // for car 2.
    EXPECT_EQ(seat()->transform()->localPosition(), engine::Vector3::zero());
    EXPECT_EQ(cockpit()->fieldOfView, 60.0f);
    EXPECT_EQ(SliderAt("Canvas/FpsSettings/Fov"), nullptr) << "the editor is closed";
}

TEST_F(DrivingCameras, PresetsAreStoredPerCarAndAppliedWhenTheSceneStarts) {
    Open(content::scene::kCity, 1);
    ASSERT_TRUE(Tap("Canvas/HUD/Cameras"));
    ASSERT_TRUE(Tap("Canvas/HUD/Cameras"));
    // The two taps before this reach the cockpit, where the seat button shows; it opens the editor
    // that holds the sliders.
    ASSERT_TRUE(Tap("Canvas/HUD/Settings"));
    SliderAt("Canvas/FpsSettings/Height")->set_value(0.2f);
    SliderAt("Canvas/FpsSettings/Width")->set_value(-0.1f);
    SliderAt("Canvas/FpsSettings/Fov")->set_value(75.0f);
    // Width goes to x and height to y; z stays 0 because its slider is not moved. The view changes
    // at once, before anything is stored.
    EXPECT_EQ(seat()->transform()->localPosition(), engine::Vector3(-0.1f, 0.2f, 0.0f));
    EXPECT_EQ(cockpit()->fieldOfView, 75.0f);
    EXPECT_FALSE(world.prefs().HasKey("1visotaCAMERA")) << "stored only on closing";
    ASSERT_TRUE(Tap("Canvas/FpsSettings/Close"));
    // The car id leads each key: car 1 stores its height of 0.2 under 1visotaCAMERA, so another
    // car's values cannot overwrite it.
    EXPECT_FLOAT_EQ(world.prefs().GetFloat("1visotaCAMERA"), 0.2f);
    EXPECT_FLOAT_EQ(world.prefs().GetFloat("1shirinaCAMERA"), -0.1f);
    // The fallback of -1 tells a stored 0 from a missing key, so this shows that the untouched
    // value is written too.
    EXPECT_FLOAT_EQ(world.prefs().GetFloat("1viletCAMERA", -1.0f), 0.0f);
    EXPECT_FLOAT_EQ(world.prefs().GetFloat("1fovCAMERA"), 75.0f);

    // Car 2 keeps its own (none); car 1 gets its preset back in the next scene.
    Open(content::scene::kCity, 2);
    EXPECT_EQ(seat()->transform()->localPosition(), engine::Vector3::zero());
    EXPECT_EQ(cockpit()->fieldOfView, 60.0f);
    // Another map on purpose: the preset belongs to the car, not to the scene it was edited in.
    Open(content::scene::kSquare, 1);
    EXPECT_EQ(seat()->transform()->localPosition(), engine::Vector3(-0.1f, 0.2f, 0.0f));
    EXPECT_EQ(cockpit()->fieldOfView, 75.0f);
}

TEST_F(DrivingCameras, ThePhotoButtonTwiceBringsTheHudAndTheFirstCameraBack) {
    Open(content::scene::kCity);
    ASSERT_TRUE(Tap("Canvas/HUD/Cameras"));  // the orbit camera, stored
    ASSERT_TRUE(Tap("Canvas/HUD/Photo"));
    auto* hud = world.Find("Canvas/HUD")->GetComponent<engine::CanvasGroup>();
    // The HUD turns transparent but stays active, because its photo button must still take the tap
    // that ends photo mode.
    EXPECT_EQ(hud->alpha(), 0.0f);
    EXPECT_EQ(world.Find("Main Camera"), nullptr);
    EXPECT_EQ(world.Find("Orbit Camera"), nullptr);
    EXPECT_EQ(world.Find("Canvas/HUD/Cameras"), nullptr);
    EXPECT_EQ(photo()->flag, 1);

    ASSERT_TRUE(Tap("Canvas/HUD/Photo"));
    EXPECT_EQ(photo()->flag, 0);
    EXPECT_EQ(hud->alpha(), 1.0f);
    EXPECT_NE(world.Find("Main Camera"), nullptr);
    EXPECT_NE(world.Find("Canvas/HUD/Cameras"), nullptr);
    // Photo mode was entered from the orbit camera, slot 1, yet leaving it shows slot 0, while the
    // prefs still hold 1.
    EXPECT_EQ(manager()->CameraID, 0);
    EXPECT_EQ(world.prefs().GetInt("KeyCamID"), 1) << "the stored choice is kept";
    // One tap from slot 0 leads to the orbit camera, which photo mode had switched off, so it must
    // be enabled again and not merely selected.
    ASSERT_TRUE(Tap("Canvas/HUD/Cameras"));
    EXPECT_EQ(manager()->ActiveCamera()->gameObject()->name(), "Orbit Camera");
    EXPECT_TRUE(manager()->ActiveCamera()->isActiveAndEnabled());
}

TEST_F(DrivingCameras, TheFreePassSeesFarAndTheWinterMapSnowsAroundTheActiveCamera) {
    Open(content::scene::kPassFree);
    // Each slot is checked, the cockpit included, since a camera left out would cut the view short
    // after a switch.
    for (auto& slot : manager()->Cams)
        EXPECT_EQ(slot->farClipPlane, game::CameraManager::kFarClip);
    EXPECT_EQ(world.FindObjectOfType<game::SnowSystem>(), nullptr);

    Open(content::scene::kWinterMap);
    auto* snow = world.FindObjectOfType<game::SnowSystem>();
    ASSERT_NE(snow, nullptr);
    EXPECT_EQ(snow->Target.get(), manager()->ActiveCamera()->gameObject());
    EXPECT_EQ(snow->Snows.size(), 9u);
    ASSERT_TRUE(Tap("Canvas/HUD/Cameras"));
    // The tap changes the active camera and the snow has to move with it, or it would go on
    // falling around a camera that no longer shows.
    EXPECT_EQ(snow->Target.get(), world.Find("Orbit Camera"));
    // The far clip of the free pass must not carry over to a scene opened after it.
    EXPECT_NE(manager()->Cams[0]->farClipPlane, game::CameraManager::kFarClip);

    Open(content::scene::kPassWinter);
    // Looked up again because the earlier pointer belongs to the scene that Open has just
    // replaced.
    snow = world.FindObjectOfType<game::SnowSystem>();
    ASSERT_NE(snow, nullptr) << "the winter pass snows too";
    EXPECT_EQ(snow->Target.get(), manager()->ActiveCamera()->gameObject());
    // The plain pass comes right after a snowing scene, so this also shows that no snow system
    // outlives its scene.
    Open(content::scene::kPass);
    EXPECT_EQ(world.FindObjectOfType<game::SnowSystem>(), nullptr);
}

TEST_F(DrivingCameras, DragsOnTheLookAreaTurnTheCockpitLookOnlyInTheCockpit) {
    Open(content::scene::kCity);
    auto* rig =
        game::fpsCameraLogic::Instance(world)->fpsCamera->GetComponentInParent<game::CarFPSCamera>(
            true);
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(game::fpsCameraLogic::Instance(world)->hoodCamera.get(), rig);
    // The same drag of 50 along x is sent under the chase camera and again in the cockpit, so the
    // active camera is what makes the difference.
    engine::PointerEventData drag;
    drag.pointerId = 0;
    drag.delta = {50.0f, 0.0f};
    auto& events = engine::EventSystem::Of(world);
    GameObject* area = world.Find("Canvas/HUD/Look");
    ASSERT_NE(area, nullptr);
    events.PointerDown(area, drag);
    events.Drag(area, drag);
    EXPECT_FALSE(rig->looking()) << "the chase camera shows";
    ASSERT_TRUE(Tap("Canvas/HUD/Cameras"));
    ASSERT_TRUE(Tap("Canvas/HUD/Cameras"));
    // No second PointerDown is sent: the pointer pressed under the chase camera goes on dragging
    // after the switch.
    events.Drag(area, drag);
    EXPECT_TRUE(rig->looking());
    // 5 is one drag's worth, a tenth of its 50, so the drag sent under the chase camera left
    // nothing behind.
    EXPECT_FLOAT_EQ(rig->orbitX(), 5.0f);
}

TEST_F(DrivingCameras, EveryDrivingSceneHasTheCameras) {
    for (int index : {content::scene::kPass, content::scene::kPassFree, content::scene::kWinterMap,
                      content::scene::kPassWinter, content::scene::kHotel, content::scene::kParking,
                      content::scene::kCity, content::scene::kMountains, content::scene::kSquare}) {
        Open(index);
        // EXPECT lets the loop go on to the other scenes after a mismatch, and the scene's name in
        // the message tells which one failed.
        EXPECT_EQ(manager()->slotCount(), 3) << world.activeScene().name;
    }
}

// The car's own parts never stand in the chase camera's way: at the start of every driving
// scene, with open ground behind the car, the camera sits its full distance behind.
TEST_F(DrivingCameras, TheChaseCameraTrailsItsFullDistanceBehindTheCar) {
    for (int index : {content::scene::kPass, content::scene::kPassFree, content::scene::kWinterMap,
                      content::scene::kPassWinter, content::scene::kHotel, content::scene::kParking,
                      content::scene::kCity, content::scene::kMountains, content::scene::kSquare}) {
        Open(index);
        auto* follow = world.FindObjectOfType<game::SmoothFollow>();
        // Both pointers are used further down, so a null has to end the test here instead of
        // crashing it.
        ASSERT_NE(follow, nullptr) << world.activeScene().name;
        engine::Transform* car = follow->target.get();
        ASSERT_NE(car, nullptr) << world.activeScene().name;
        // Gives the camera two more frames beyond those Open has already stepped before its
        // position is measured.
        world.StepFrames(2);
        // The wanted point lies `distance` behind the follow point and `originHeight` above.
        const float away = (follow->transform()->position() - car->position()).magnitude();
        // Say distance is 6 and originHeight 2: the wanted point is sqrt(36 + 4), about 6.3, from
        // the follow point, and the bound is 4. The slack allows for measuring from the car's own
        // position instead of the follow point, while a camera pulled in to 3 still fails.
        EXPECT_GT(away, follow->distance - follow->originHeight) << world.activeScene().name;
    }
}

}  // namespace
