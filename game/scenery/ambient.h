#pragma once
// Ambient props of the free-drive scenes: a flight of birds now and then, and a cat.
//
// Birds plays its particle system (the flight) at random intervals between minTime and
// maxTime seconds. CatLogic follows a target that its path animation moves, picks random
// poses, sleeps now and then and sometimes walks its path; the cat's animations or path end a
// walk through StopWalk (CatPathEnd is that event for a path walked once round). Every random
// draw comes from the World's random source, so a seeded World replays them.
#include <limits>

#include "engine/anim/animator.h"
#include "engine/anim/spline_animate.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/math/math.h"
#include "engine/render/particle_system.h"

namespace game {

class Birds final : public engine::Component {
    ENGINE_COMPONENT(Birds)
public:
    Birds() = default;

    engine::Ref<engine::ParticleSystem> system;
    float minTime = 30.0f;
    float maxTime = 60.0f;
    float lastSendTime = 0.0f;  // seconds since the last flight
    float waitTimeNow = 0.0f;   // seconds between the last flight and the next

    void Start() override;
    void Update() override;
};

class CatLogic final : public engine::Component {
    ENGINE_COMPONENT(CatLogic)
public:
    CatLogic() = default;

    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::SplineAnimate> _pathAnimation;
    engine::Ref<engine::Transform> _target;
    engine::Vector2 _randomStateDelay{8.0f, 30.0f};
    int _maxStates = 10;
    engine::Vector2 _sleepRandomTime{15.0f, 30.0f};

    bool walking() const { return _walking; }
    bool sleeping() const { return _sleeping; }
    float currentDelay() const { return _currentDelay; }
    float currentSleepTime() const { return _currentSleepTime; }

    // Event targets of the cat's animations and path.
    void Walk();
    void StopWalk();

    void Awake() override;
    void Update() override;

private:
    void Decide(float now);
    void ChangePose(int state);
    void SetRandomDelay();

    int _walkID = 0;
    int _sleepingID = 0;
    bool _walking = false;
    bool _sleeping = false;
    float _currentDelay = 0.0f;
    float _currentSleepTime = 0.0f;
    float _lastChange = std::numeric_limits<float>::lowest();
    float _sleepStart = std::numeric_limits<float>::lowest();
    float _walkStart = std::numeric_limits<float>::lowest();
};

// The end of the cat's walking path: once the walk has been round the path once, it tells
// the cat to stop.
class CatPathEnd final : public engine::Component {
    ENGINE_COMPONENT(CatPathEnd)
public:
    CatPathEnd() = default;

    engine::Ref<CatLogic> cat;
    engine::Ref<engine::SplineAnimate> path;

    void Update() override;
};

}  // namespace game
