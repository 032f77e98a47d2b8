/*
 * Builds a driving scene in two steps that pass one DrivingScene along. AddDrivingScreen makes the
 * canvas, HUD and controls; the caller then fills in spawnPoints, and AddDrivingSystems adds the
 * loaders and subsystems, which read and extend the same struct.
 */
#include "content/driving/driving_scene.h"

#include "content/garage/ui.h"
#include "engine/vehicle/mobile_controls.h"
#include "game/parking/car_fit.h"
#include "game/parking/level_hud.h"

namespace content {

DrivingScene AddDrivingScreen(engine::World& w, int buildIndex, bool onlineMap) {
    DrivingScene scene;
    scene.buildIndex = buildIndex;
    scene.onlineMap = onlineMap;
    scene.canvas = ui::AddPanel(w, nullptr, "Canvas");
    scene.hud = ui::AddPanel(w, scene.canvas, "HUD");
    scene.pauseButton = ui::AddButton(w, scene.hud, "Pause", "II");
    scene.camerasButton = ui::AddButton(w, scene.hud, "Cameras", "Cam");
    scene.doorButton = ui::AddButton(w, scene.hud, "Door", "Door");
    scene.doorButton->gameObject()->SetActive(false);
    scene.controls = ui::AddPanel(w, scene.canvas, "Controls");
    auto* touch = scene.controls->AddComponent<engine::MobileControls>();
    touch->touchButtonControls = ui::AddPanel(w, scene.controls, "Buttons");
    touch->steeringWheelControls = ui::AddPanel(w, scene.controls, "Wheel", false);
    touch->tiltControls = ui::AddPanel(w, scene.controls, "Tilt", false);
    // Added here so that AddCarLoaders finds it and does not make a second one.
    scene.controls->AddComponent<game::AxisDriving>();
    return scene;
}

void AddDrivingSystems(engine::World& w, DrivingScene& scene) {
    // The order matters: the pause menu copies the dials and chat panel set by the instruments and
    // chat steps, and the doors step needs the instruments' doorPanel, or it adds no part buttons.
    scene.loaders = AddCarLoaders(w, scene.spawnPoints);
    AddDrivingCameras(w, scene);
    AddDrivingDrone(w, scene);
    AddDrivingInstruments(w, scene);
    AddDrivingScenery(w, scene);
    AddDrivingChat(w, scene);
    AddDrivingPause(w, scene);
    AddDrivingDoors(w, scene);
}

}  // namespace content
