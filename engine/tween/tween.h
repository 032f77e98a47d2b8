#pragma once
// Tweens: a float driven from its current value to a target over a duration with an easing
// curve, read through a getter once when the tween is made and written through a setter every
// frame (at the start of the frame, before the game's updates). The last write is the target
// itself, exactly. Tweens of one World run side by side and are advanced in the order they were
// started, so when two drive the same property the later one's value is the one that stays.
//
// A tween whose setter touches an object should be linked to it (SetLink): it ends, without
// another write, once that object is destroyed. A tween without a link ends when the active
// scene unloads, since what it drives most likely goes with the scene.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine {

class World;

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,  // 1 - (1 - t)^4
    InOutQuart,
};

// The eased fraction at t in [0, 1] (t outside is clamped).
float EaseValue(Ease ease, float t);

class Tween {
public:
    using Getter = std::function<float()>;
    using Setter = std::function<void(float)>;

    Tween(float start, float end, float duration, Setter setter);

    Tween& SetEase(Ease e) {
        ease_ = e;
        return *this;
    }
    // Ends the tween once `target` is destroyed.
    Tween& SetLink(const Object* target);
    // Advance on unscaled time (runs on while the game's time scale is 0).
    Tween& SetUpdate(bool unscaledTime) {
        unscaled_ = unscaledTime;
        return *this;
    }
    Tween& OnComplete(std::function<void()> fn) {
        onComplete_ = std::move(fn);
        return *this;
    }
    // Stops the tween; with complete, first writes the target (and runs OnComplete).
    void Kill(bool complete = false);

    bool isActive() const { return active_; }
    bool isLinked() const { return linked_; }
    bool isComplete() const { return complete_; }
    float elapsed() const { return elapsed_; }
    float duration() const { return duration_; }
    float startValue() const { return start_; }
    float endValue() const { return end_; }
    Ease ease() const { return ease_; }

    // One frame of dt (scaled) / unscaledDt seconds; false once the tween has ended.
    bool Advance(float dt, float unscaledDt);

private:
    void Finish();
    float start_, end_, duration_;
    Setter setter_;
    Ease ease_ = Ease::OutQuad;
    bool unscaled_ = false;
    bool linked_ = false;
    Ref<Object> link_;
    std::function<void()> onComplete_;
    float elapsed_ = 0.0f;
    bool active_ = true;
    bool complete_ = false;
};

using TweenHandle = std::shared_ptr<Tween>;

class Tweens {
public:
    static Tweens& Of(World& world);

    // Starts a tween of the value behind getter/setter towards `end` over `duration` seconds
    // (0 or less: the target is written at the next frame). A value that is not a finite number
    // is refused: the tween comes back already ended and nothing is written.
    TweenHandle To(Tween::Getter getter, Tween::Setter setter, float end, float duration);

    int activeCount() const;
    void KillAll(bool complete = false);
    // One frame; the World's frame hook calls it.
    void Update(float dt, float unscaledDt);

private:
    World* world_ = nullptr;
    std::vector<TweenHandle> running_;
};

// Tweens::To on World::Require().
TweenHandle TweenTo(Tween::Getter getter, Tween::Setter setter, float end, float duration);

}  // namespace engine
