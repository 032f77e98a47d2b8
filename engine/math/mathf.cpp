/*
 * Implements a spring step towards a target and rounding to decimals, both working on plain
 * numbers with the spring's velocity held by the caller.
 */
#include "engine/math/mathf.h"

namespace engine {

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime,
                        float maxSpeed, float deltaTime) {
    smoothTime = Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Rational approximation of exp(-x): for x = 1 it gives 1 / 2.715 = 0.3683 against 0.3679.
    float expo = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    // Aims at a point within maxChange of current; originalTo keeps the real target for the
    // overshoot test.
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * expo;
    float output = target + (change + temp) * expo;
    // Never overshoot the target.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        velocity = deltaTime > 0.0f ? (output - originalTo) / deltaTime : 0.0f;
    }
    return output;
}

double Mathf::Round(double v, int digits) {
    // Beyond 15 digits the scaled value would overflow or lose the number altogether.
    digits = Clamp(digits, 0, 15);
    if (!std::isfinite(v) || std::fabs(v) >= 1e16) return v;
    double scale = std::pow(10.0, digits);
    // Round(0.125, 2) scales to 12.5, which ties to the even 12 and gives 0.12.
    return std::nearbyint(v * scale) / scale;
}

}  // namespace engine
