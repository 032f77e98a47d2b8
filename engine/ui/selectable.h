#pragma once
// Base of the controls a player operates (buttons, sliders, toggles, scrollbars, fields).
#include "engine/core/component.h"

namespace engine {

class Selectable : public Component {
public:
    Selectable() = default;

    bool interactable = true;
    // Interactable itself, in use, and not inside a canvas group that blocks interaction.
    bool IsInteractable() const;
};

}  // namespace engine
