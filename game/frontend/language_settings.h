#pragma once
// The sound-and-language panel (ControllSelection) and the language switch of any screen
// (LoadLanguage). Both show the Russian or the English object group by the stored "language":
// 0 the Russian group, 1 the English one, any other value neither (the chat and the room list
// read such a value as English).
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/object.h"
#include "engine/ui/slider.h"
#include "game/frontend/marks.h"

namespace game {

// Shows the group of language `id` (0 Russian, 1 English) and hides the other; any other id
// hides both.
void ShowLanguageGroups(const frontend::Marks& rus, const frontend::Marks& en, int id);

class ControllSelection : public engine::Component {
    ENGINE_COMPONENT(ControllSelection)
public:
    ControllSelection() = default;

    // --- editor values -------------------------------------------------------------------
    frontend::Marks RUS;                         // the panel's Russian object group
    frontend::Marks EN;                          // the panel's English object group
    engine::Ref<engine::GameObject> languagel0;  // mark of the Russian button
    engine::Ref<engine::GameObject> languagel1;  // mark of the English button
    engine::Ref<engine::Slider> AudioSlider;     // the master-volume slider

    // The language buttons.
    void SelectLanguage(int id);
    // The volume slider's change event: master volume and "AudioSlider".
    void AudioChange(float value);
    void SetFalse(engine::GameObject* target);

    // The volume slider from "AudioSlider" (its change event applies it), "language" created
    // as 0 when missing, and the marks and groups of the stored language.
    void Start() override;

private:
    void ApplyStored();
};

class LoadLanguage : public engine::Component {
    ENGINE_COMPONENT(LoadLanguage)
public:
    LoadLanguage() = default;

    frontend::Marks RUS;
    frontend::Marks EN;

    // Stores the language and shows its group.
    void SelectLanguage(int id);
    void Start() override;
};

}  // namespace game
