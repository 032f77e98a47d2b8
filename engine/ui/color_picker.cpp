/*
 * Stores a clamped colour and then raises the change event, so a listener that reads color()
 * already sees the new value.
 */
#include "engine/ui/color_picker.h"

#include <cmath>

#include "engine/math/mathf.h"

namespace engine {

void ColorPicker::set_color(Color c) {
    if (std::isnan(c.r) || std::isnan(c.g) || std::isnan(c.b) || std::isnan(c.a)) return;
    color_ =
        Color(Mathf::Clamp01(c.r), Mathf::Clamp01(c.g), Mathf::Clamp01(c.b), Mathf::Clamp01(c.a));
    if (everEnabled_) onColorChanged.Invoke(color_);
}

}  // namespace engine
