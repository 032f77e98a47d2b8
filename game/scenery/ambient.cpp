/*
 * Runs background life from per-frame timers. Birds adds up frame time, restarts its particles
 * when the drawn wait is over and draws the next wait. CatLogic eases towards its target each
 * frame, then lets Decide pick a walk, a pose or a nap once the current delay has run out.
 * CatPathEnd watches the path time that CatLogic writes and ends the walk through StopWalk.
 */
#include "game/scenery/ambient.h"

#include <string>

#include "engine/core/random.h"
#include "engine/core/world.h"

namespace game {

// ------------------------------------------------------------------ birds

void Birds::Start() {
    waitTimeNow = world().random().Range(minTime, maxTime);
}

void Birds::Update() {
    lastSendTime += world().deltaTime();
    if (waitTimeNow > lastSendTime) return;
    waitTimeNow = world().random().Range(minTime, maxTime);
    lastSendTime = 0.0f;
    if (engine::ParticleSystem* flight = system.get()) {
        flight->Stop();
        flight->Play();
    }
}

// ------------------------------------------------------------------ cat

namespace {

std::string StateTrigger(int n) {
    return "State" + std::to_string(n);
}

}  // namespace

void CatLogic::Awake() {
    _walkID = engine::Animator::StringToHash("Walk");
    _sleepingID = engine::Animator::StringToHash("Sleeping");
}

void CatLogic::Update() {
    float dt = world().deltaTime();
    float now = world().time();
    // The share of the remaining gap closed this frame: 0.16 at 0.02 s a frame, and 1, a full jump
    // to the target, from 0.125 s upwards.
    float k = engine::Mathf::Clamp01(dt * 8.0f);
    if (engine::Transform* target = _target.get()) {
        engine::Transform* t = transform();
        t->set_position(engine::Vector3::Lerp(t->position(), target->position(), k));
        t->set_rotation(engine::Quaternion::Lerp(t->rotation(), target->rotation(), k));
    }
    if (_walking)
        if (engine::SplineAnimate* path = _pathAnimation.get())
            path->set_elapsedTime((now - _walkStart) * 0.3f);
    // Runs before the decision below, so the frame that ends a sleep can already choose what comes
    // next.
    if (now - _sleepStart >= _currentSleepTime) _sleeping = false;
    if (now - _lastChange >= _currentDelay) Decide(now);
}

void CatLogic::Decide(float now) {
    engine::Random& random = world().random();
    engine::Animator* animator = _animator.get();
    if (_walking) {
        // The walk goes on for another pause, or the decision comes again next frame.
        if (random.Range(0, 10) != 0) _lastChange = now;
        return;
    }
    if (_sleeping) return;
    if (random.Range(0, 6) == 0) {
        Walk();
        return;
    }
    _currentDelay = random.Range(_randomStateDelay.x, _randomStateDelay.y);
    _lastChange = now;
    ChangePose(random.Range(2, _maxStates + 1));
    _sleeping = random.Range(0, 2) == 1;
    // Written for false too, which clears the flag an earlier sleep left set in the animator.
    if (animator) animator->SetBool(_sleepingID, _sleeping);
    if (_sleeping) {
        _currentSleepTime = random.Range(_sleepRandomTime.x, _sleepRandomTime.y);
        _sleepStart = now;
    }
}

void CatLogic::ChangePose(int state) {
    if (engine::Animator* animator = _animator.get()) {
        // A trigger stays set until a transition uses it, so old ones are cleared first or a stale
        // pose could play later.
        for (int i = 1; i <= _maxStates; ++i)
            animator->ResetTrigger(StateTrigger(i));
        animator->SetTrigger("SomeState");
        animator->SetTrigger(StateTrigger(state));
    }
    _walking = false;
}

void CatLogic::Walk() {
    _walking = true;
    _walkStart = world().time();
    _sleeping = false;
    if (engine::Animator* animator = _animator.get()) {
        animator->SetBool(_walkID, true);
        animator->SetBool(_sleepingID, false);
    }
}

void CatLogic::StopWalk() {
    _walking = false;
    if (engine::Animator* animator = _animator.get()) animator->SetBool(_walkID, false);
}

void CatLogic::SetRandomDelay() {
    _currentDelay = world().random().Range(_randomStateDelay.x, _randomStateDelay.y);
}

void CatPathEnd::Update() {
    CatLogic* c = cat.get();
    engine::SplineAnimate* p = path.get();
    if (!c || !p || !c->walking()) return;
    // Path time advances by 0.3 per second of walking, so a path of duration 6 ends after about 20
    // seconds.
    if (p->elapsedTime() >= p->duration) c->StopWalk();
}

}  // namespace game
