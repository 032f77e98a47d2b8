#pragma once
// Toggles: an on/off flag with a change event raised only when the flag changes.
#include "engine/core/event.h"
#include "engine/input/pointer.h"
#include "engine/ui/selectable.h"

namespace engine {

class Toggle : public Selectable, public IPointerClickHandler {
    ENGINE_COMPONENT(Toggle)
public:
    Toggle() = default;

    bool isOn() const { return isOn_; }
    void set_isOn(bool on);
    void SetIsOnWithoutNotify(bool on) { isOn_ = on; }

    Event<bool> onValueChanged;

    // A tap: flips the flag when the toggle is interactable; returns whether it did.
    bool Click();
    void OnPointerClick(const PointerEventData&) override { Click(); }

private:
    bool isOn_ = true;
};

}  // namespace engine
