#pragma once
// A colour-picker control. Setting its colour from code raises onColorChanged just as a change
// by the player does, every time (also for the colour it already shows), once the control has
// been enabled at least once; before that the colour is only stored. Channels are kept in
// [0, 1]; a colour with a channel that is not a number is refused.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/math/math.h"

namespace engine {

class ColorPicker : public Component {
    ENGINE_COMPONENT(ColorPicker)
public:
    ColorPicker() = default;
    explicit ColorPicker(Color initial) : color_(initial) {}
    // A copy keeps the colour and the listeners bound in the scene, and has not been enabled.
    ColorPicker(const ColorPicker& other)
        : Component(other), onColorChanged(other.onColorChanged), color_(other.color_) {}

    Color color() const { return color_; }
    void set_color(Color c);

    Event<Color> onColorChanged;

    bool everEnabled() const { return everEnabled_; }
    void OnEnable() override { everEnabled_ = true; }

private:
    Color color_ = Color::white();
    bool everEnabled_ = false;
};

}  // namespace engine
