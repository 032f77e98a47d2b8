#include <string>
#include <vector>

#include "content/garage/garage_panels.h"
#include "content/garage/ui.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/slider.h"
#include "game/frontend/language_settings.h"
#include "game/frontend/lobby_settings.h"
#include "game/frontend/settings.h"

namespace content {

namespace {

using engine::GameObject;
using game::frontend::Marks;

struct Heading {
    const char* name;
    const char* russian;
    const char* english;
};

// A row of choice buttons, each with a hidden "Mark" child; the marks in row order.
template <class T>
Marks AddRow(engine::World& w, GameObject* parent, const char* name,
             const std::vector<const char*>& entries, T* target, void (T::*choose)(int)) {
    GameObject* row = ui::AddPanel(w, parent, name);
    Marks marks;
    for (size_t i = 0; i < entries.size(); ++i) {
        engine::Button* b = ui::AddButton(w, row, entries[i], entries[i]);
        b->onClick.AddPersistentBound(target, choose, static_cast<int>(i));
        marks.push_back(ui::AddPanel(w, b->gameObject(), "Mark", false));
    }
    return marks;
}

// The headings of the settings screens in both languages; the Russian group shows first.
void AddLanguageGroups(engine::World& w, GameObject* parent, const std::vector<Heading>& headings,
                       Marks& rus, Marks& en) {
    GameObject* ru = ui::AddPanel(w, parent, "RUS");
    GameObject* english = ui::AddPanel(w, parent, "EN", false);
    for (const Heading& h : headings) {
        ui::AddLabel(w, ru, h.name, h.russian);
        ui::AddLabel(w, english, h.name, h.english);
    }
    rus.push_back(ru);
    en.push_back(english);
}

}  // namespace

// The garage's settings screens in "Canvas/Settings": graphics (quality, anti-aliasing, tyre
// smoke), sound and language, controls and throttle. Their components sit on the object
// "Settings", which is active from the garage's start, so the stored choices are applied when
// the garage starts and not only once the screen is opened.
void BuildSettingsPanels(engine::World& w, GarageUi& ui) {
    GameObject* panel = ui.settings;
    GameObject* root = w.CreateObject("Settings");
    auto* graphics = root->AddComponent<game::Settings>();
    auto* sound = root->AddComponent<game::ControllSelection>();
    auto* controls = root->AddComponent<game::LobbySettings>();

    GameObject* gfx = ui::AddPanel(w, panel, "Graphics");
    graphics->block1ze2 = AddRow(w, gfx, "Quality", {"Low", "Medium", "High", "Ultra"}, graphics,
                                 &game::Settings::UpdateGraphicsTextures);
    graphics->block1ze3 = AddRow(w, gfx, "AntiAliasing", {"Off", "x2", "x4"}, graphics,
                                 &game::Settings::UpdateGraphicsAntialiasing);
    graphics->blockSmoke =
        AddRow(w, gfx, "Smoke", {"Off", "On"}, graphics, &game::Settings::UpdateSmoke);

    GameObject* audio = ui::AddPanel(w, panel, "Sound");
    GameObject* volume = ui::AddPanel(w, audio, "Volume");
    // Starts at the engine's master volume, so a stored volume moves it and its event applies
    // the stored value.
    auto* slider = volume->AddComponent<engine::Slider>(0.0f, 1.0f, 1.0f);
    slider->onValueChanged.AddPersistent(sound, &game::ControllSelection::AudioChange);
    sound->AudioSlider = slider;
    Marks languageMarks = AddRow(w, audio, "Language", {"Russian", "English"}, sound,
                                 &game::ControllSelection::SelectLanguage);
    sound->languagel0 = languageMarks[0];
    sound->languagel1 = languageMarks[1];

    GameObject* drive = ui::AddPanel(w, panel, "Controls");
    controls->zelsForControll = AddRow(w, drive, "Scheme", {"Wheel", "Buttons", "Tilt"}, controls,
                                       &game::LobbySettings::SetControllType);
    Marks gas =
        AddRow(w, drive, "Gas", {"Pedal", "Analog"}, controls, &game::LobbySettings::SetGasType);
    controls->zelForGas0 = gas[0];
    controls->zelForGas1 = gas[1];

    AddLanguageGroups(w, panel,
                      {{"Title", "Настройки", "Settings"},
                       {"Quality", "Качество графики", "Graphics quality"},
                       {"AntiAliasing", "Сглаживание", "Anti-aliasing"},
                       {"Smoke", "Дым из-под колёс", "Tyre smoke"},
                       {"Volume", "Громкость", "Volume"},
                       {"Language", "Язык", "Language"},
                       {"Scheme", "Управление", "Steering"},
                       {"Gas", "Газ", "Throttle"}},
                      sound->RUS, sound->EN);

    // The frame rate and the garage's ambient sound.
    auto* loader = root->AddComponent<game::SettingsLoaderMY>();
    auto* ambient =
        w.CreateObject("Ambient", root->transform())->AddComponent<engine::AudioSource>();
    ambient->playOnAwake = false;
    ambient->loop = true;
    ambient->clip = engine::AudioClip::Create("GarageAmbience", 0.0f);
    loader->AmbiantSound = ambient;

    // Opened from the hub, closed back to it.
    engine::Button* open = ui::AddButton(w, ui.mainMenu, "Settings", "Settings");
    engine::Button* back = ui::AddButton(w, panel, "Back", "Back");
    if (game::MainUtility* u = ui.utility) {
        open->onClick.AddPersistentBound(u, &game::MainUtility::SetTrue, panel);
        open->onClick.AddPersistentBound(u, &game::MainUtility::SetFalse, ui.mainMenu);
        open->onClick.AddPersistentBound(u, &game::MainUtility::SetFalse, ui.selectButtons);
        back->onClick.AddPersistentBound(u, &game::MainUtility::SetFalse, panel);
        back->onClick.AddPersistentBound(u, &game::MainUtility::SetTrue, ui.mainMenu);
        back->onClick.AddPersistentBound(u, &game::MainUtility::SetTrue, ui.selectButtons);
    }
}

}  // namespace content
