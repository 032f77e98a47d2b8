/*
 * Turns elapsed time into a share of the path and that share into a position on it. Update and
 * outside callers both go through set_elapsedTime, so a paused object can still be placed by hand.
 */
#include "engine/anim/spline_animate.h"

#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/core/world.h"

namespace engine {

void SplineAnimate::Awake() {
    if (playOnAwake) playing_ = true;
}

void SplineAnimate::Update() {
    if (playing_) set_elapsedTime(elapsed_ + world().deltaTime());
}

void SplineAnimate::set_elapsedTime(float t) {
    if (!std::isfinite(t)) return;
    elapsed_ = t;
    Apply();
}

float SplineAnimate::normalizedTime() const {
    if (!(duration > 0.0f)) return 1.0f;
    float n = elapsed_ / duration;
    // With a duration of 4, a time of 10 gives 0.5 and a time of -1 gives 0.75; exactly 4 wraps to
    // the first point.
    if (loop) return n - std::floor(n);
    return Mathf::Clamp01(n);
}

Vector3 SplineAnimate::EvaluatePosition(float normalized) const {
    if (points.empty()) return transform() ? transform()->position() : Vector3{};
    if (points.size() == 1) return points.front();
    normalized = Mathf::Clamp01(normalized);
    float total = 0.0f;
    for (size_t i = 1; i < points.size(); ++i)
        total += Vector3::Distance(points[i - 1], points[i]);
    if (total <= 0.0f) return points.front();
    float want = normalized * total;
    for (size_t i = 1; i < points.size(); ++i) {
        float seg = Vector3::Distance(points[i - 1], points[i]);
        // Segments of 3 and 1 at 0.875: want is 3.5, the first leaves 0.5, so the point lies
        // halfway along the second.
        if (want <= seg && seg > 0.0f) return Vector3::Lerp(points[i - 1], points[i], want / seg);
        want -= seg;
    }
    return points.back();
}

void SplineAnimate::Apply() {
    if (transform() && !points.empty())
        transform()->set_position(EvaluatePosition(normalizedTime()));
}

}  // namespace engine
