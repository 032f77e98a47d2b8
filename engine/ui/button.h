#pragma once
// Buttons: a click event, raised when the player taps an interactable button.
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/input/pointer.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
    ENGINE_COMPONENT(Button)
public:
    Button() = default;

    Event<> onClick;
    Ref<Image> image;  // the button's graphic

    // A tap on the button: raises onClick when the button is interactable; returns whether it
    // did (a script step that taps a dead button fails).
    bool Click();
    void OnPointerClick(const PointerEventData&) override { Click(); }
};

}  // namespace engine
