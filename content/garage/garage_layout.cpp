/*
 * Builds the garage's object tree in code and wires its buttons. The canvas takes the utility
 * object and returns a GarageUi of pointers; the showroom then reads its panels from that struct
 * and stores itself in it. Other builders reach the panels and the showroom through the same
 * struct. Button presses go to methods of the showroom or the utility through persistent
 * listeners.
 */
#include "content/garage/garage_layout.h"

#include "content/garage/catalogue.h"
#include "content/garage/ui.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"

namespace content {

using engine::GameObject;

game::MainUtility* AddMainUtility(engine::World& w) {
    return w.CreateObject("MainUtility")->AddComponent<game::MainUtility>();
}

GarageUi BuildGarageCanvas(engine::World& w, game::MainUtility* utility) {
    GarageUi ui;
    ui.utility = utility;
    ui.canvas = ui::AddPanel(w, nullptr, "Canvas");

    engine::Label* balance = ui::AddLabel(w, ui.canvas, "Wallet");
    ui.wallet = balance->gameObject();
    // The label's object also carries an audio source, which must not start playing by itself when
    // the scene loads.
    ui.wallet->AddComponent<engine::AudioSource>()->playOnAwake = false;
    ui.money = ui.wallet->AddComponent<game::T_Money>();
    ui.money->totalMoneyText = balance;
    ui.money->buyClip = engine::AudioClip::Create("Buy", 0.5f);
    ui.money->errorClip = engine::AudioClip::Create("Error", 0.5f);

    ui.mainMenu = ui::AddPanel(w, ui.canvas, "MainMenu");
    ui.selectButtons = ui::AddPanel(w, ui.canvas, "SelectButtons");
    ui.customizeMenu = ui::AddPanel(w, ui.canvas, "CustomizeMenu", false);
    ui.onlineMenu = ui::AddPanel(w, ui.canvas, "OnlineMenu", false);
    ui.levelSelect = ui::AddPanel(w, ui.canvas, "LevelSelect", false);
    ui.passLauncher = ui::AddPanel(w, ui.canvas, "PassLauncher", false);
    ui.settings = ui::AddPanel(w, ui.canvas, "Settings", false);
    // Last, so that it covers everything when shown.
    ui.loading = ui::AddPanel(w, ui.canvas, "Loading", false);
    ui::AddLabel(w, ui.loading, "Text", "Loading...");
    // A null utility still gives a complete canvas; only this link to the overlay is left out.
    if (utility) utility->Loading = ui.loading;
    return ui;
}

// Needs the GarageUi from BuildGarageCanvas, because the buttons are parented to its menus and the
// showroom keeps pointers to its panels. It fills in ui.showroom, so a builder that reads that
// field has to run after this one.
game::VehicleSelect* BuildShowroom(engine::World& w, GarageUi& ui) {
    RegisterCatalogue(w);

    GameObject* floor = w.CreateObject("Floor");
    // The box is 0.2 thick and centred at -0.1, so its top face lies at -0.1 + 0.1 = 0, level with
    // the showroom root.
    floor->transform()->set_position({0.0f, -0.1f, 0.0f});
    floor->AddComponent<engine::BoxCollider>()->size = {20.0f, 0.2f, 20.0f};

    GameObject* root = w.CreateObject("Showroom");
    GameObject* point = w.CreateObject("CarPoint", root->transform());
    point->transform()->set_localRotation(engine::Quaternion::Euler(0.0f, 150.0f, 0.0f));
    auto* showroom = root->AddComponent<game::VehicleSelect>();
    ui.showroom = showroom;
    showroom->point = point->transform();
    showroom->vehiclesPaths = CarPaths();
    showroom->indexesRemap = ShowroomOrder();
    // Prices and names are appended in car-id order to stay parallel to vehiclesPaths: index 1 is
    // "Cars/Car1", 1500 and "Sedan". A showroom position goes through indexesRemap to reach such
    // an index.
    for (const CatalogueCar& car : Cars()) {
        showroom->Values.push_back(car.price);
        showroom->vehicleNames.push_back(car.displayName);
    }

    // Showroom controls: arrows, the shown car's name and price, lock marker and buy button.
    GameObject* select = ui.selectButtons;
    engine::Button* prev = ui::AddButton(w, select, "Prev");
    prev->onClick.AddPersistent(showroom, &game::VehicleSelect::PrevCar);
    engine::Button* next = ui::AddButton(w, select, "Next");
    next->onClick.AddPersistent(showroom, &game::VehicleSelect::NextCar);
    showroom->Bprev = prev->gameObject();
    showroom->Bnext = next->gameObject();
    showroom->vehicleNameText = ui::AddLabel(w, select, "CarName");
    showroom->vehiclePriceText = ui::AddLabel(w, select, "Price");
    showroom->Lock = ui::AddPanel(w, select, "Lock");
    engine::Button* buy = ui::AddButton(w, select, "Buy");
    buy->onClick.AddPersistent(showroom, &game::VehicleSelect::BuyCar);
    showroom->Buy = buy->gameObject();

    // The hub's own buttons; the other parts add theirs to the same menu.
    ui::AddButton(w, ui.mainMenu, "Select")
        ->onClick.AddPersistent(showroom, &game::VehicleSelect::SelectCar);
    ui::AddButton(w, ui.mainMenu, "Tuning")
        ->onClick.AddPersistent(showroom, &game::VehicleSelect::GoToTuning);
    ui::AddButton(w, ui.mainMenu, "Customize")
        ->onClick.AddPersistent(showroom, &game::VehicleSelect::OpenCustomizeMenu);

    // Customise panel: on to the tuning scene, or back to the hub.
    ui::AddButton(w, ui.customizeMenu, "Tuning")
        ->onClick.AddPersistent(showroom, &game::VehicleSelect::GoToTuning);
    engine::Button* back = ui::AddButton(w, ui.customizeMenu, "Back");
    // Without a utility the Back button exists but has no listeners. With one, a press hides the
    // customise menu and shows the hub and the showroom buttons, which are separate panels under
    // the canvas and so need a call each.
    if (ui.utility) {
        back->onClick.AddPersistentBound(ui.utility, &game::MainUtility::SetFalse,
                                         ui.customizeMenu);
        back->onClick.AddPersistentBound(ui.utility, &game::MainUtility::SetTrue, ui.mainMenu);
        back->onClick.AddPersistentBound(ui.utility, &game::MainUtility::SetTrue, ui.selectButtons);
    }

    // These are the same panels the canvas builder made, so the showroom and the utility's buttons
    // switch shared objects.
    showroom->Loading = ui.loading;
    showroom->mainMenu = ui.mainMenu;
    showroom->customizeMenu = ui.customizeMenu;
    showroom->selectButtons = ui.selectButtons;
    return showroom;
}

}  // namespace content
