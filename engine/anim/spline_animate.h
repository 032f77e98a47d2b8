#pragma once
// Moves its object along a path of points by elapsed time: the path is walked at constant speed
// over `duration` seconds (straight segments between the points, world positions). Setting
// elapsedTime places the object at once; while playing, the elapsed time grows with the frame
// time.
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

class SplineAnimate : public Component {
    ENGINE_COMPONENT(SplineAnimate)
public:
    SplineAnimate() = default;

    std::vector<Vector3> points;
    float duration = 1.0f;
    bool loop = true;  // off: the object stays at the last point once the time is past
    bool playOnAwake = false;

    float elapsedTime() const { return elapsed_; }
    // A value that is not a finite number is ignored.
    void set_elapsedTime(float t);
    // Position along the path, 0 at the first point and 1 at the last.
    float normalizedTime() const;
    Vector3 EvaluatePosition(float normalized) const;

    void Play() { playing_ = true; }
    void Pause() { playing_ = false; }
    bool isPlaying() const { return playing_; }

    void Awake() override;
    void Update() override;

private:
    void Apply();
    float elapsed_ = 0.0f;
    bool playing_ = false;
};

}  // namespace engine
