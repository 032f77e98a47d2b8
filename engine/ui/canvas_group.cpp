/*
 * Clamps a new alpha into range; infinities are refused, not clamped.
 */
#include "engine/ui/canvas_group.h"

#include <cmath>

namespace engine {

void CanvasGroup::set_alpha(float a) {
    if (!std::isfinite(a)) return;
    alpha_ = a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a);
}

}  // namespace engine
