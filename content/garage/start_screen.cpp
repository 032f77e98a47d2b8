#include "content/garage/garage_panels.h"
#include "content/garage/ui.h"
#include "engine/ads/ads.h"
#include "engine/camerarig/virtual_camera.h"
#include "engine/render/camera.h"
#include "game/frontend/language_settings.h"
#include "game/frontend/manager_for_ads.h"
#include "game/frontend/my_loading_screen.h"

namespace content {

namespace {

using engine::GameObject;

// The advertising service's configuration: the application's manager id.
constexpr const char* kAdsManagerId = "tunedrive-rewarded";

// The garage's orbit camera around the showroom, turned by the start screen into its start
// pose. The tuning scene has its own.
void AddGarageCamera(engine::World& w, const GarageUi& ui) {
    GameObject* cm = w.CreateObject("CM");
    cm->set_tag("CM");
    cm->AddComponent<engine::Camera>();
    auto* rig = cm->AddComponent<engine::FreeLook>();
    if (ui.showroom && ui.showroom->point) {
        rig->follow = ui.showroom->point.get();
        rig->lookAt = ui.showroom->point.get();
    }
}

}  // namespace

// The garage's start screen ("Canvas/StartScreen"): the first-run language panel, the start
// overlay whose buttons fade away, the rewarded-video panel and the advertising object.
void BuildStartScreen(engine::World& w, GarageUi& ui) {
    AddGarageCamera(w, ui);
    engine::ads::Sdk& sdk = engine::ads::Sdk::Of(w);
    if (sdk.managerIds.empty()) sdk.managerIds.push_back(kAdsManagerId);

    GameObject* screen = ui::AddPanel(w, ui.canvas, "StartScreen");
    auto* start = screen->AddComponent<game::MyLoadingScreen>();

    // The start overlay: both of its buttons go on past it.
    GameObject* overlay = ui::AddPanel(w, screen, "Overlay");
    start->GM0 = overlay;
    engine::Button* logo = ui::AddButton(w, overlay, "Logo", "tunedrive");
    engine::Button* next = ui::AddButton(w, overlay, "Next", "Tap to start");
    logo->onClick.AddPersistent(start, &game::MyLoadingScreen::mynext);
    next->onClick.AddPersistent(start, &game::MyLoadingScreen::mynext);
    start->butn0 = logo;
    start->butn1 = next;

    // The first-run language choice: the settings' language buttons, then the panel closes.
    GameObject* language = ui::AddPanel(w, screen, "Language", false);
    start->SelectLanguage = language;
    ui::AddLabel(w, language, "Title", "Язык / Language");
    GameObject* settings = w.Find("Settings");
    auto* sound = settings ? settings->GetComponent<game::ControllSelection>() : nullptr;
    engine::Button* russian = ui::AddButton(w, language, "Russian", "Русский");
    engine::Button* english = ui::AddButton(w, language, "English", "English");
    if (sound) {
        russian->onClick.AddPersistentBound(sound, &game::ControllSelection::SelectLanguage, 0);
        english->onClick.AddPersistentBound(sound, &game::ControllSelection::SelectLanguage, 1);
        russian->onClick.AddPersistentBound(sound, &game::ControllSelection::SetFalse, language);
        english->onClick.AddPersistentBound(sound, &game::ControllSelection::SetFalse, language);
    }

    // Rewarded videos: coins for watching, as many times as are left.
    GameObject* rewards = ui::AddPanel(w, screen, "Rewards", false);
    GameObject* ru = ui::AddPanel(w, rewards, "RUS");
    ui::AddLabel(w, ru, "Title", "Смотри видео: +5 000 $");
    GameObject* en = ui::AddPanel(w, rewards, "EN", false);
    ui::AddLabel(w, en, "Title", "Watch a video: +5,000 $");
    auto* texts = rewards->AddComponent<game::LoadLanguage>();
    texts->RUS = {ru};
    texts->EN = {en};
    engine::Label* left = ui::AddLabel(w, rewards, "Left");
    start->canShowADS = left;
    ui::AddButton(w, rewards, "Watch", "Watch")
        ->onClick.AddPersistent(start, &game::MyLoadingScreen::showADS);

    // The menu's three panels: the hub, the settings and the rewards.
    start->ScritoGM = {ui.mainMenu, ui.settings, rewards};
    ui::AddButton(w, ui.mainMenu, "Rewards", "Free coins")
        ->onClick.AddPersistentBound(start, &game::MyLoadingScreen::ShowMenu, 2);
    ui::AddButton(w, rewards, "Back", "Back")
        ->onClick.AddPersistentBound(start, &game::MyLoadingScreen::ShowMenu, 0);
    // The settings screen opens above the panels drawn before it.
    if (GameObject* open = w.Find("Canvas/MainMenu/Settings"))
        if (auto* b = open->GetComponent<engine::Button>())
            b->onClick.AddPersistentBound(start, &game::MyLoadingScreen::MoveSettings,
                                          ui.settings->transform());
    // Back from the tuning scene the overlay is not shown again.
    if (GameObject* tuning = w.Find("Canvas/MainMenu/Tuning"))
        if (auto* b = tuning->GetComponent<engine::Button>())
            b->onClick.AddPersistent(start, &game::MyLoadingScreen::saver);

    // The advertising object: one for the whole run; the copy each later garage brings hands
    // it this screen's labels and goes.
    GameObject* adsObject = w.CreateObject("ADS");
    adsObject->set_tag(game::ManagerForAds::kTag);
    auto* ads = adsObject->AddComponent<game::ManagerForAds>();
    ads->canShowADS = left;
    if (ui.wallet) ads->moneyy = ui.wallet->GetComponent<engine::Label>();
}

}  // namespace content
