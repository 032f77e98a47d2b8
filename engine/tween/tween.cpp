/*
 * Moves floats over time: To reads the start value and queues a tween, a pre-frame hook installed
 * by Of runs Update, and Advance eases the elapsed fraction and hands the result to the setter.
 * Finish is the one path that marks a tween complete. Setters and callbacks may start or kill
 * tweens while Update runs, so it walks a copy of the list and erases ended tweens afterwards.
 */
#include "engine/tween/tween.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/math/mathf.h"

namespace engine {

float EaseValue(Ease ease, float t) {
    t = Mathf::Clamp01(t);
    const float pi = Mathf::PI;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * pi * 0.5f);
        case Ease::OutSine:
            return std::sin(t * pi * 0.5f);
        case Ease::InOutSine:
            return -0.5f * (std::cos(pi * t) - 1.0f);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
        // At t = 0.25 the first half gives 2 * 0.0625 = 0.125, at 0.75 the second gives 0.875; the
        // halves meet at 0.5.
        case Ease::InOutQuad:
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            float u = 1.0f - t;
            return 1.0f - 4.0f * u * u * u;
        }
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            float u = 1.0f - t;
            return 1.0f - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8.0f * t * t * t * t;
            float u = 1.0f - t;
            return 1.0f - 8.0f * u * u * u * u;
        }
    }
    // Reached for an Ease value that matches no case, which then acts as Linear.
    return t;
}

Tween::Tween(float start, float end, float duration, Setter setter)
    : start_(start), end_(end), duration_(duration), setter_(std::move(setter)) {}

Tween& Tween::SetLink(const Object* target) {
    // Stays true after the target dies, so Advance can tell a lost link from a tween that never
    // had one.
    linked_ = true;
    link_ = Ref<Object>(const_cast<Object*>(target));
    return *this;
}

void Tween::Finish() {
    if (!active_) return;
    // Cleared before the callbacks run, so a Kill made from inside them returns at once and cannot
    // finish the tween twice.
    active_ = false;
    complete_ = true;
    elapsed_ = duration_ > 0.0f ? duration_ : 0.0f;
    if (setter_) setter_(end_);
    if (onComplete_) onComplete_();
}

void Tween::Kill(bool complete) {
    if (!active_) return;
    if (complete) {
        Finish();
        return;
    }
    active_ = false;
}

bool Tween::Advance(float dt, float unscaledDt) {
    if (!active_) return false;
    if (linked_ && !link_) {
        active_ = false;
        return false;
    }
    float step = unscaled_ ? unscaledDt : dt;
    // A NaN, infinite or negative step leaves the elapsed time as it was.
    if (std::isfinite(step) && step > 0.0f) elapsed_ += step;
    if (duration_ <= 0.0f || elapsed_ >= duration_) {
        Finish();
        return false;
    }
    float e = EaseValue(ease_, elapsed_ / duration_);
    // From 10 to 20 with OutQuad, half the duration gives e = 0.75 and writes 17.5.
    if (setter_) setter_(start_ + (end_ - start_) * e);
    // The setter may have killed this tween, so the flag is read again.
    return active_;
}

Tweens& Tweens::Of(World& world) {
    auto& t = world.Get<Tweens>();
    // A null world_ marks the first use, so the hooks are added only once.
    if (!t.world_) {
        t.world_ = &world;
        Tweens* self = &t;
        World* w = &world;
        world.AddHook(FramePhase::PreFrame,
                      [self, w] { self->Update(w->deltaTime(), w->unscaledDeltaTime()); });
        // Kill without complete runs no callback, so running_ cannot change under this loop.
        world.AddHook(FramePhase::SceneUnload, [self] {
            for (auto& tween : self->running_)
                if (!tween->isLinked()) tween->Kill();
        });
    }
    return t;
}

TweenHandle Tweens::To(Tween::Getter getter, Tween::Setter setter, float end, float duration) {
    float start = getter ? getter() : 0.0f;
    auto tween = std::make_shared<Tween>(start, end, duration, std::move(setter));
    if (!std::isfinite(start) || !std::isfinite(end) || std::isnan(duration)) {
        if (world_) world_->log().Warning("Tween refused a value that is not a number");
        tween->Kill();
        return tween;
    }
    running_.push_back(tween);
    return tween;
}

// Killed tweens stay in running_ until the next Update, so flags are counted rather than the
// list's size.
int Tweens::activeCount() const {
    int n = 0;
    for (auto& t : running_)
        n += t->isActive();
    return n;
}

void Tweens::KillAll(bool complete) {
    auto list = running_;
    for (auto& t : list)
        t->Kill(complete);
    running_.clear();
}

void Tweens::Update(float dt, float unscaledDt) {
    // A snapshot: tweens started while these run (from a setter or OnComplete) begin next frame.
    auto list = running_;
    for (auto& t : list)
        t->Advance(dt, unscaledDt);
    std::erase_if(running_, [](const TweenHandle& t) { return !t->isActive(); });
}

TweenHandle TweenTo(Tween::Getter getter, Tween::Setter setter, float end, float duration) {
    return Tweens::Of(World::Require()).To(std::move(getter), std::move(setter), end, duration);
}

}  // namespace engine
