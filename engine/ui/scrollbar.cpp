/*
 * Clamps and snaps a position before comparing it, so movement within one step raises nothing.
 */
#include "engine/ui/scrollbar.h"

#include <cmath>

#include "engine/math/mathf.h"

namespace engine {

void Scrollbar::Set(float v, bool notify) {
    if (std::isnan(v)) return;
    v = Mathf::Clamp01(v);
    if (numberOfSteps > 1) {
        float steps = static_cast<float>(numberOfSteps - 1);
        // Five steps make four intervals: 0.3 * 4 = 1.2 rounds to 1, giving 0.25.
        v = Mathf::Round(v * steps) / steps;
    }
    if (v == value_) return;
    value_ = v;
    if (notify) onValueChanged.Invoke(value_);
}

}  // namespace engine
