/*
 * Keeps the stored language and volume in step with the objects that show them. Selecting a
 * language writes the preference and redraws the marks and groups, while starting a component
 * works from the value stored before. The volume goes through the slider, whose change event calls
 * AudioChange to apply and store it.
 */
#include "game/frontend/language_settings.h"

#include "engine/audio/audio_listener.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "game/frontend/settings_keys.h"

namespace game {

void ShowLanguageGroups(const frontend::Marks& rus, const frontend::Marks& en, int id) {
    frontend::SetShown(rus, false);
    frontend::SetShown(en, false);
    if (id == 0) frontend::SetShown(rus, true);
    if (id == 1) frontend::SetShown(en, true);
}

void ControllSelection::ApplyStored() {
    engine::PlayerPrefs& prefs = world().prefs();
    // Setting the slider raises its change event only when the value changes; the event then
    // applies the volume through AudioChange.
    if (engine::Slider* slider = AudioSlider.get())
        slider->set_value(prefs.GetFloat(frontend::keys::kAudio, frontend::keys::kAudioDefault));
    if (!prefs.HasKey(frontend::keys::kLanguage)) prefs.SetInt(frontend::keys::kLanguage, 0);
    const int language = prefs.GetInt(frontend::keys::kLanguage, 0);
    if (language == 0) frontend::SetShown(languagel0.get(), true);
    // Language 0 leaves both groups as they are here; SelectLanguage switches them itself
    // afterwards.
    if (language == 1) {
        frontend::SetShown(languagel1.get(), true);
        frontend::SetShown(RUS, false);
        frontend::SetShown(EN, true);
    }
}

void ControllSelection::Start() {
    ApplyStored();
}

void ControllSelection::SelectLanguage(int id) {
    // ApplyStored shows a mark but hides none, so both are hidden first; otherwise going from 0 to
    // 1 would leave two marks lit.
    frontend::SetShown(languagel0.get(), false);
    frontend::SetShown(languagel1.get(), false);
    world().prefs().SetInt(frontend::keys::kLanguage, id);
    ApplyStored();
    ShowLanguageGroups(RUS, EN, id);
}

void ControllSelection::AudioChange(float value) {
    engine::World& w = world();
    engine::AudioListener::set_volume(w, value);
    w.prefs().SetFloat(frontend::keys::kAudio, value);
}

void ControllSelection::SetFalse(engine::GameObject* target) {
    frontend::SetShown(target, false);
}

void LoadLanguage::SelectLanguage(int id) {
    world().prefs().SetInt(frontend::keys::kLanguage, id);
    ShowLanguageGroups(RUS, EN, id);
}

void LoadLanguage::Start() {
    // Goes through the setter, so a missing key is stored as 0.
    SelectLanguage(world().prefs().GetInt(frontend::keys::kLanguage, 0));
}

}  // namespace game
