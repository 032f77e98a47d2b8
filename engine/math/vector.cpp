/*
 * Moves a vector towards a target by one spring step, using the same formula as Mathf::SmoothDamp;
 * the caller keeps velocity and passes it back on the next step.
 */
#include "engine/math/vector.h"

namespace engine {

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
    // Component-wise critically damped spring, with the speed cap applied to the whole vector.
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float expo = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = current - target;
    Vector3 originalTo = target;
    // Shortening the whole offset keeps its direction, which a cap on each component would not.
    change = ClampMagnitude(change, maxSpeed * smoothTime);
    target = current - change;
    Vector3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * expo;
    Vector3 output = target + (change + temp) * expo;
    Vector3 origMinusCurrent = originalTo - current;
    Vector3 outMinusOrig = output - originalTo;
    // A positive dot product means the output lies beyond the real target as seen from current, so
    // it snaps there and stops.
    if (Dot(origMinusCurrent, outMinusOrig) > 0.0f) {
        output = originalTo;
        velocity = deltaTime > 0.0f ? (output - originalTo) / deltaTime : zero();
    }
    return output;
}

}  // namespace engine
