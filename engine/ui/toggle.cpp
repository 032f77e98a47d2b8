/*
 * Flips an on/off flag, storing it before raising the event so that listeners reading isOn see the
 * new value.
 */
#include "engine/ui/toggle.h"

namespace engine {

void Toggle::set_isOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    onValueChanged.Invoke(isOn_);
}

bool Toggle::Click() {
    if (!IsInteractable()) return false;
    set_isOn(!isOn_);
    return true;
}

}  // namespace engine
