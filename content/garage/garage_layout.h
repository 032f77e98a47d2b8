#pragma once
// The garage scene's parts. The garage is the hub of the game: besides the showroom and the
// wallet it carries the menus that the online, game-mode and front-end parts fill in. Their
// builders take the GarageUi and put their panels into the places named here.
#include "engine/core/gameobject.h"
#include "engine/core/world.h"
#include "game/garage/main_utility.h"
#include "game/garage/t_money.h"
#include "game/garage/vehicle_select.h"

namespace content {

struct GarageUi {
    engine::GameObject* canvas = nullptr;         // "Canvas"
    engine::GameObject* wallet = nullptr;         // "Canvas/Wallet": the balance label
    engine::GameObject* mainMenu = nullptr;       // "Canvas/MainMenu": the hub's buttons
    engine::GameObject* selectButtons = nullptr;  // "Canvas/SelectButtons": the showroom's
    engine::GameObject* customizeMenu = nullptr;  // "Canvas/CustomizeMenu" (hidden)
    // Places for the other parts' panels, hidden until their buttons open them:
    engine::GameObject* onlineMenu = nullptr;    // "Canvas/OnlineMenu": online menu and lobby
    engine::GameObject* levelSelect = nullptr;   // "Canvas/LevelSelect": parking-level lists
    engine::GameObject* passLauncher = nullptr;  // "Canvas/PassLauncher": mountain-pass runs
    engine::GameObject* settings = nullptr;      // "Canvas/Settings": settings screens
    engine::GameObject* loading = nullptr;       // "Canvas/Loading": the loading overlay (hidden)

    game::MainUtility* utility = nullptr;  // "MainUtility"
    game::T_Money* money = nullptr;
    game::VehicleSelect* showroom = nullptr;  // "Showroom"
};

// The utility object ("MainUtility"): first-run defaults and the small button actions.
game::MainUtility* AddMainUtility(engine::World& w);
// The canvas with the wallet, the menus, the places for later panels and the loading overlay.
GarageUi BuildGarageCanvas(engine::World& w, game::MainUtility* utility);
// The showroom ("Showroom" with its car point "Showroom/CarPoint" on a floor) and its buttons
// in the canvas: "Canvas/SelectButtons/" Prev, Next, CarName, Price, Lock, Buy;
// "Canvas/MainMenu/" Select, Tuning, Customize; "Canvas/CustomizeMenu/" Tuning, Back.
game::VehicleSelect* BuildShowroom(engine::World& w, GarageUi& ui);

}  // namespace content
