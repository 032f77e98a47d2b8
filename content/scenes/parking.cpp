/*
 * Builds the parking scene and wires it together: the screen and its hidden overlays are made,
 * then one manager object receives them, with a LevelLoader and a ParkingCarFitter beside the
 * ParkingManager. The order follows the hand-overs: the levels are registered before their
 * addresses are read, the loading panel exists before both result menus are filled, and the spawn
 * point is stored before the driving systems take the scene.
 */
#include "content/build_list.h"
#include "content/driving/driving_scene.h"
#include "content/garage/ui.h"
#include "content/parking/level_pack.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/ui/text.h"
#include "game/parking/car_fit.h"
#include "game/parking/level_hud.h"
#include "game/parking/level_loader.h"
#include "game/parking/parking_manager.h"
#include "game/parking/statistics_panel.h"
#include "game/parking/success.h"

namespace content {

namespace {

using engine::GameObject;

// The finish and failed menus: their actions, and on the finish menu the reward and the
// player's statistics.
game::Success* BuildResultMenu(engine::World& w, GameObject* menu, GameObject* loading,
                               bool finish) {
    auto* actions = menu->AddComponent<game::Success>();
    actions->loading = loading;
    // The strict size check keeps the index inside the build list; a shorter list falls back to
    // the name "Garage".
    actions->garageName = w.buildList().size() > static_cast<size_t>(scene::kGarage)
                              ? w.buildList()[static_cast<size_t>(scene::kGarage)].name
                              : std::string("Garage");
    ui::AddLabel(w, menu, "Title", finish ? "Parked!" : "Failed");
    // The failed menu gets none of this, so it offers no way on to the next level: just Retry,
    // Garage and Help.
    if (finish) {
        ui::AddButton(w, menu, "Continue", "Next level")
            ->onClick.AddPersistent(actions, &game::Success::Continue);
        engine::Label* reward = ui::AddLabel(w, menu, "Reward");
        reward->gameObject()->AddComponent<game::RewardLabel>()->label = reward;
        GameObject* stats = ui::AddPanel(w, menu, "Stats");
        auto* panel = stats->AddComponent<game::StatisticsPanel>();
        panel->totalPassedText = ui::AddLabel(w, stats, "Passed");
        panel->totalFailedText = ui::AddLabel(w, stats, "Failed");
        panel->passedLevelsText = ui::AddLabel(w, stats, "Levels");
        panel->totalCollisionsText = ui::AddLabel(w, stats, "Collisions");
        panel->levelXPText = ui::AddLabel(w, stats, "XP");
        panel->coinsText = ui::AddLabel(w, stats, "Coins");
    }
    ui::AddButton(w, menu, "Retry", "Retry")->onClick.AddPersistent(actions, &game::Success::Retry);
    ui::AddButton(w, menu, "Exit", "Garage")->onClick.AddPersistent(actions, &game::Success::Exit);
    ui::AddButton(w, menu, "Help", "?")
        ->onClick.AddPersistent(actions, &game::Success::ActiveHelper);
    return actions;
}

}  // namespace

// Build index 9, "Day_Car 1": the first pack's parking levels. The level loader puts the
// stored level of the pack into the scene while it is created; the car loaders bring the
// player's car to the start; the manager referees.
void BuildParking(engine::World& w) {
    RegisterParkingLevels(w);

    GameObject* ground = w.CreateObject("Ground");
    // With a height of 1 the top face lies at y 0; the start point at y 0.3 is just above it, in
    // the middle of the 200 by 200 ground.
    ground->transform()->set_position({0.0f, -0.5f, 0.0f});
    ground->AddComponent<engine::BoxCollider>()->size = {200.0f, 1.0f, 200.0f};

    // ---- screen ----------------------------------------------------------------------
    DrivingScene scene = AddDrivingScreen(w, scene::kParking, false);
    GameObject* canvas = scene.canvas;
    // The pause and camera buttons: hidden when the level ends.
    engine::Button* pause = scene.pauseButton;
    engine::Button* cameras = scene.camerasButton;
    GameObject* controls = scene.controls;
    // No action is bound to this button here; it is switched off and handed to the manager.
    GameObject* voidButton = ui::AddButton(w, canvas, "VoidButton")->gameObject();
    voidButton->SetActive(false);

    // The panels made with a final false start hidden; the scripts that get their pointers below
    // are left to show them.
    GameObject* countOverlay = ui::AddPanel(w, canvas, "CountOverlay", false);
    engine::Label* count = ui::AddLabel(w, countOverlay, "Count", "3");
    GameObject* timeMenu = ui::AddPanel(w, canvas, "TimeLimit", false);
    GameObject* timeObject = ui::AddPanel(w, timeMenu, "Time");
    auto* timeText = timeObject->AddComponent<engine::Text>();

    GameObject* helper = ui::AddPanel(w, canvas, "Helper", false);
    ui::AddLabel(w, helper, "Text",
                 "Park inside the lines, nose first, and hold still until the count ends.");
    GameObject* finishMenu = ui::AddPanel(w, canvas, "FinishMenu", false);
    GameObject* failedMenu = ui::AddPanel(w, canvas, "FailedMenu", false);
    // Made after the two menus, so that it covers them when shown, and before they are filled,
    // because both need its pointer.
    GameObject* loading = ui::AddPanel(w, canvas, "Loading", false);
    ui::AddLabel(w, loading, "Text", "Loading...");
    BuildResultMenu(w, finishMenu, loading, true);
    BuildResultMenu(w, failedMenu, loading, false);

    // ---- the referee -----------------------------------------------------------------
    GameObject* managerObject = w.CreateObject("Manager");
    managerObject->set_tag("Manager");
    auto* manager = managerObject->AddComponent<game::ParkingManager>();
    manager->LevelKey = "";
    manager->CollisionScore0 = 3;
    manager->canLoadinnn = true;
    // No time limit to begin with; the time menu and its text are still handed over below.
    manager->timeLimit = false;
    manager->buttons = {pause->gameObject(), cameras->gameObject()};
    manager->FinishMenu = finishMenu;
    manager->FailedMenu = failedMenu;
    manager->TimerCountMen = countOverlay;
    manager->CountDownText = count;
    manager->TimeDownMenu = timeMenu;
    manager->_text = timeText;
    manager->Controller = controls;
    manager->voidButton = voidButton;
    manager->Helper = helper;
    auto* alarm =
        w.CreateObject("Alarm", managerObject->transform())->AddComponent<engine::AudioSource>();
    // Silent until something plays it. The alarm has an audio source of its own, while the success
    // and lost sounds are handed over as bare clips.
    alarm->playOnAwake = false;
    alarm->clip = engine::AudioClip::Create("Alarm", 1.5f);
    manager->AlarmSound = alarm;
    manager->clipSucces = engine::AudioClip::Create("Success", 2.0f);
    manager->clipLost = engine::AudioClip::Create("Lost", 2.0f);

    auto* loader = managerObject->AddComponent<game::LevelLoader>();
    // The loader needs both the manager and the addresses of the levels registered at the top of
    // this function.
    loader->parkingManager = manager;
    loader->levels = ParkingLevelAddresses();
    managerObject->AddComponent<game::ParkingCarFitter>();

    // ---- the player's car ------------------------------------------------------------
    scene.spawnPoints = AddSpawnPoints(w, {{0.0f, 0.3f, 0.0f}});
    // Takes the scene with the spawn point just stored in it, so the two statements must not be
    // swapped.
    AddDrivingSystems(w, scene);
}

}  // namespace content
