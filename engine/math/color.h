/*
 * An RGBA colour in floats with component-wise arithmetic, a tolerant comparison and a clamped
 * blend; the arithmetic does not limit components to 0..1, so sums and scaled colours can leave
 * that range.
 */
#pragma once
#include <cmath>

#include "engine/math/mathf.h"

namespace engine {

struct Color {
    float r = 0, g = 0, b = 0, a = 0;
    constexpr Color() = default;
    // Alpha defaults to opaque here, while a default-constructed Color has alpha 0 like clear().
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    // Scaling touches all four components, alpha included.
    Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    bool operator==(Color o) const {
        float dr = r - o.r, dg = g - o.g, db = b - o.b, da = a - o.a;
        // Equal means closer than 1e-5 over all four components together. A NaN component makes
        // the test false, so such a colour differs even from itself.
        return dr * dr + dg * dg + db * db + da * da < 1e-10f;
    }
    bool operator!=(Color o) const { return !(*this == o); }
    bool IsFinite() const {
        return std::isfinite(r) && std::isfinite(g) && std::isfinite(b) && std::isfinite(a);
    }
    static Color Lerp(Color x, Color y, float t) {
        // Clamping t keeps the blend between x and y; alpha is blended too.
        t = Mathf::Clamp01(t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
                x.a + (y.a - x.a) * t};
    }
};
inline Color operator*(float s, Color c) {
    return c * s;
}

}  // namespace engine
