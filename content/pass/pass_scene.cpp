/*
 * Builds a mountain-pass scene from a PassLayout, placing the road, traffic, finish and spawn
 * points along z from startZ and length. The steps depend on each other: the screen comes before
 * the run because the run controller is handed its clock and buttons, the controller before the
 * result menus because their buttons call it, and the spawn points before the driving systems,
 * which receive them in the scene struct. The traffic car templates sit in a pool kept by the
 * World, so a second build reuses them.
 */
#include "content/pass/pass_scene.h"

#include <vector>

#include "content/build_list.h"
#include "content/garage/car_loaders.h"
#include "content/garage/ui.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/ui/slider.h"
#include "engine/vehicle/traffic.h"
#include "game/online/online_state.h"
#include "game/pass/finish_probe.h"
#include "game/pass/pass_obstacles.h"
#include "game/pass/perevall_win_or_lose.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Vector3;

// The traffic's car templates, made once per World (templates outlive scenes).
struct PassTrafficPool {
    std::vector<engine::Ref<GameObject>> cars;
};

engine::AudioSource* AddCrashSound(GameObject* go) {
    auto* crash = go->AddComponent<engine::AudioSource>();
    crash->playOnAwake = false;
    crash->clip = engine::AudioClip::Create("Crash", 0.8f);
    return crash;
}

// An obstacle whose contacts count for the run, with its crash sound.
void MakeObstacle(GameObject* go) {
    AddCrashSound(go);
    go->AddComponent<game::CollisionPereval>()->ALALA();
}

// Fills the pool on the first call for a World; later calls find it non-empty and return it
// unchanged, so several pass scenes share the same three templates.
const std::vector<engine::Ref<GameObject>>& TrafficPool(engine::World& w) {
    PassTrafficPool& pool = w.Get<PassTrafficPool>();
    if (!pool.cars.empty()) return pool.cars;
    auto paint = engine::Shader::Create("TuneDrive/CarPaint");
    auto rubber = engine::Shader::Create("TuneDrive/Rubber");
    auto summer = engine::Material::Create(rubber, "TrafficTyre");
    auto winter = engine::Material::Create(rubber, "TrafficTyreWinter");
    const engine::Color colours[] = {engine::Color::white(), engine::Color::red(),
                                     engine::Color::blue()};
    int n = 0;
    for (const engine::Color& c : colours) {
        GameObject* car = w.CreateAsset("TrafficCar" + std::to_string(n++));
        auto* box = car->AddComponent<engine::BoxCollider>();
        box->size = {1.8f, 1.4f, 4.2f};
        // Half the height, so the box spans y 0 to 1.4 and the car's origin lies on the road,
        // level with the waypoints at y 0.
        box->center = {0.0f, 0.7f, 0.0f};
        auto* body = car->AddComponent<engine::Rigidbody>();
        // Kinematic and without gravity, so that contacts and weight do not push the car off its
        // path.
        body->isKinematic = true;
        body->useGravity = false;
        // A paint material of its own for each car: set_color on a shared one would repaint all
        // three.
        auto bodyPaint = engine::Material::Create(paint, car->name() + "_Paint");
        bodyPaint->set_color(c);
        car->AddComponent<engine::MeshRenderer>()->set_sharedMaterial(bodyPaint);
        car->AddComponent<engine::TrafficCar>()->cruiseSpeed = 50.0f;
        MakeObstacle(car);
        const Vector3 corners[] = {
            {0.8f, 0.35f, 1.3f}, {-0.8f, 0.35f, 1.3f}, {0.8f, 0.35f, -1.3f}, {-0.8f, 0.35f, -1.3f}};
        for (int i = 0; i < 4; ++i) {
            GameObject* tyre = w.CreateObject("Tyre" + std::to_string(i), car->transform());
            tyre->transform()->set_localPosition(corners[i]);
            tyre->AddComponent<engine::MeshRenderer>()->set_sharedMaterial(summer);
            tyre->AddComponent<game::WinterTiresNPC>()->WinterTires = winter;
        }
        pool.cars.emplace_back(car);
    }
    return pool.cars;
}

// Held for the offline run only: an online room drives the map freely.
void OfflineOnly(GameObject* go, bool onlineMap) {
    if (!onlineMap) return;
    go->AddComponent<game::DestroyOnlineState>()->state =
        game::DestroyOnlineState::OnlineState::Online;
}

// Plain pointers to one result menu's parts, used to copy them into the run controller's fields;
// newRank stays null on the lose menu.
struct ResultMenu {
    GameObject* menu = nullptr;
    engine::Slider* progress = nullptr;
    engine::Label* coins = nullptr;
    engine::Label* points = nullptr;
    engine::Label* gained = nullptr;
    engine::Label* progressText = nullptr;
    engine::Label* rank = nullptr;
    GameObject* red = nullptr;
    GameObject* yellow = nullptr;
    GameObject* newRank = nullptr;
};

ResultMenu BuildResultMenu(engine::World& w, GameObject* canvas, const char* name,
                           const char* title, bool win, game::PerevallWinOrLose* run) {
    ResultMenu m;
    m.menu = ui::AddPanel(w, canvas, name, false);
    ui::AddLabel(w, m.menu, "Title", title);
    m.coins = ui::AddLabel(w, m.menu, "Coins");
    m.points = ui::AddLabel(w, m.menu, "Points");
    m.gained = ui::AddLabel(w, m.menu, "Gained");
    m.progress =
        ui::AddPanel(w, m.menu, "Progress")->AddComponent<engine::Slider>(0.0f, 100.0f, 0.0f, true);
    m.progressText = ui::AddLabel(w, m.menu, "ProgressText");
    m.rank = ui::AddLabel(w, m.menu, "Rank");
    m.red = ui::AddPanel(w, m.menu, "RedBadge", false);
    m.yellow = ui::AddPanel(w, m.menu, "YellowBadge", false);
    if (win) {
        m.newRank = ui::AddPanel(w, m.menu, "NewRank", false);
        ui::AddLabel(w, m.newRank, "Text", "New rank!");
    }
    ui::AddButton(w, m.menu, "Garage", "Garage")
        ->onClick.AddPersistent(run, &game::PerevallWinOrLose::LoaderScene);
    return m;
}

// Name of the scene at index kGarage in the build list, or "Garage" if the list is too short. The
// strict comparison matters: a list of exactly kGarage entries ends at index kGarage - 1.
std::string GarageName(engine::World& w) {
    const auto& list = w.buildList();
    return list.size() > static_cast<size_t>(scene::kGarage)
               ? list[static_cast<size_t>(scene::kGarage)].name
               : std::string("Garage");
}

}  // namespace

PassScene BuildPassScene(engine::World& w, const PassLayout& layout) {
    PassScene out;
    const float z0 = layout.startZ;
    const float finishZ = z0 + layout.length;
    out.finishZ = finishZ;
    // Room behind the start for the traffic's turn, and ahead of the finish for a car that
    // coasts on after it, up to a wall.
    const float roadStart = z0 - 100.0f - 8.0f * static_cast<float>(layout.spawnCount);
    // For startZ 0, length 1600 and one spawn: finishZ 1600, roadStart -108, roadEnd 2000,
    // roadLength 2108 and midZ 946. Ground and barriers are boxes centred on midZ, so length and
    // centre must come from the same two ends.
    const float roadEnd = finishZ + 400.0f;
    const float roadLength = roadEnd - roadStart;
    const float midZ = (roadStart + roadEnd) * 0.5f;
    w.CreateObject(layout.name);

    // ---- the road ------------------------------------------------------------------------
    GameObject* ground = w.CreateObject("Ground");
    ground->AddComponent<engine::MeshRenderer>()->set_sharedMaterial(
        engine::Material::Create(nullptr, layout.winter ? "Snow" : "Asphalt"));
    ground->transform()->set_position({0.0f, -0.5f, midZ});
    ground->AddComponent<engine::BoxCollider>()->size = {60.0f, 1.0f, roadLength};
    // Barriers on both sides: touching them counts.
    GameObject* barriers = w.CreateObject("Barriers");
    for (float side : {-1.0f, 1.0f}) {
        GameObject* b = w.CreateObject(side < 0.0f ? "Left" : "Right", barriers->transform());
        // One unit wide around x 8.5, so each barrier's inner face is 8.0 from the middle; a
        // traffic car in the down lane reaches 5.5 + 0.9 = 6.4 and clears it by 1.6.
        b->transform()->set_position({side * kBarrierX, 0.5f, midZ});
        b->AddComponent<engine::BoxCollider>()->size = {1.0f, 1.0f, roadLength};
        MakeObstacle(b);
    }
    GameObject* wall = w.CreateObject("EndWall", barriers->transform());
    wall->transform()->set_position({0.0f, 1.0f, roadEnd});
    // 17 units wide, from one barrier's centre line to the other's, so no gap is left at the
    // corners. The wall does not go through MakeObstacle(), so it carries neither the crash sound
    // nor the contact component.
    wall->AddComponent<engine::BoxCollider>()->size = {2.0f * kBarrierX, 2.0f, 1.0f};

    // ---- the screen ----------------------------------------------------------------------
    out.scene = AddDrivingScreen(w, layout.buildIndex, layout.onlineMap);
    // A reference, not a copy: the spawn points stored through it below must reach the returned
    // struct.
    DrivingScene& scene = out.scene;
    engine::Label* clock = ui::AddLabel(w, scene.hud, "Clock", "0 : 00");
    OfflineOnly(clock->gameObject(), layout.onlineMap);
    GameObject* crash = ui::AddPanel(w, scene.canvas, "Crash", false);
    crash->AddComponent<game::AnimationOnColid>();
    ui::AddLabel(w, crash, "Text", "Crash!");

    // ---- the traffic -----------------------------------------------------------------------
    GameObject* trafficObject = w.CreateObject("Traffic");
    OfflineOnly(trafficObject, layout.onlineMap);
    auto* traffic = trafficObject->AddComponent<engine::TrafficSystem>();
    out.traffic = traffic;
    traffic->vehiclePool = TrafficPool(w);
    traffic->cruiseSpeed = 50.0f;
    traffic->minSpawnDistance = 30.0f;
    traffic->spawnDistance = 160.0f;
    traffic->removeDistance = 220.0f;
    // Up the lane beside the player's, down the far lane, turning beyond both ends.
    const float bottom = roadStart + 10.0f, top = finishZ + 90.0f;
    // P0 to P3 in driving order; reversing the list would send cars down the up lane. With startZ
    // 0, length 1600 and one spawn, bottom is -98 and top 1690, both inside the road from -108 to
    // 2000.
    const Vector3 path[] = {{kUpLaneX, 0.0f, bottom},
                            {kUpLaneX, 0.0f, top},
                            {kDownLaneX, 0.0f, top},
                            {kDownLaneX, 0.0f, bottom}};
    GameObject* waypoints = w.CreateObject("Path", trafficObject->transform());
    int i = 0;
    for (const Vector3& p : path) {
        // Appended, not a literal joined to a temporary: GCC 12's -Wrestrict misreads that.
        std::string name = "P";
        name += std::to_string(i++);
        GameObject* wp = w.CreateObject(name, waypoints->transform());
        wp->transform()->set_position(p);
        traffic->waypoints.emplace_back(wp->transform());
    }

    // ---- the run ---------------------------------------------------------------------------
    GameObject* finish = w.CreateObject("Finish");
    // The controller and the probe sit on this object and go with it. The controller points to the
    // clock and the traffic, so keep all three marked alike, or it could outlive what it uses.
    OfflineOnly(finish, layout.onlineMap);
    finish->transform()->set_position({0.0f, 1.0f, finishZ});
    auto* volume = finish->AddComponent<engine::BoxCollider>();
    // A trigger lets the car drive through. The volume spans the road between the barriers, z from
    // finishZ - 1 to finishZ + 1 and y from -1 to 3.
    volume->isTrigger = true;
    volume->size = {2.0f * kBarrierX, 4.0f, 2.0f};
    auto* run = finish->AddComponent<game::PerevallWinOrLose>();
    finish->AddComponent<game::FinishProbe>();
    out.run = run;
    run->TrafficComp = traffic;
    run->AmountFails = layout.amountFails;
    run->garageName = GarageName(w);
    run->TimeLeft = clock;
    run->SetFalseObjects = {scene.controls, scene.pauseButton->gameObject(),
                            scene.camerasButton->gameObject()};

    ResultMenu win = BuildResultMenu(w, scene.canvas, "WinMenu", "Finish!", true, run);
    ResultMenu lose = BuildResultMenu(w, scene.canvas, "LoseMenu", "Too many crashes", false, run);
    run->WinMenu = win.menu;
    run->mainSlider = win.progress;
    run->WinCoins = win.coins;
    run->WinExp = win.points;
    run->GetExp = win.gained;
    run->expForLvl = win.progressText;
    run->CurLvl = win.rank;
    run->redLvl = win.red;
    run->yellowLvl = win.yellow;
    run->AnimNewLvl = win.newRank;
    // The lose fields mirror the win fields one for one, except AnimNewLvl, which has no
    // counterpart because lose.newRank is null.
    run->LoseMenu = lose.menu;
    run->mainSliderLOSE = lose.progress;
    run->WinCoinsLOSE = lose.coins;
    run->WinExpLOSE = lose.points;
    run->GetExpLOSE = lose.gained;
    run->expForLvlLOSE = lose.progressText;
    run->CurLvlLOSE = lose.rank;
    run->redLvlLOSE = lose.red;
    run->yellowLvlLOSE = lose.yellow;

    // ---- the player's car ------------------------------------------------------------------
    std::vector<Vector3> spawns;
    // Startz -500 with eight points gives z -500, -508 and so on to -556. roadStart moves back by
    // 8 per point as well, so the last point keeps 108 units of road behind it. A count of zero
    // gives no spawn points.
    for (int k = 0; k < layout.spawnCount; ++k)
        spawns.push_back({kPlayerLaneX, 0.5f, z0 - 8.0f * static_cast<float>(k)});
    scene.spawnPoints = AddSpawnPoints(w, spawns);
    AddDrivingSystems(w, scene);
    return out;
}

}  // namespace content
