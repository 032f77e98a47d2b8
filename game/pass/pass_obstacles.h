#pragma once
// The pass's obstacles whose contacts count, the crash overlay they flash, and the winter
// tyres of the player's car and of the traffic.
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/render/material.h"

namespace game {

// Marks the crash overlay of a pass scene.
class AnimationOnColid : public engine::Component {
    ENGINE_COMPONENT(AnimationOnColid)
public:
    AnimationOnColid() = default;
    // When the latest flash ends: a flash started earlier does not hide the overlay before.
    float hideAt = 0.0f;
};

// On an obstacle (a barrier, a traffic car): a contact by the player's car counts for the run,
// offline and in the runs that count contacts only, at most once a second per obstacle. A
// counted contact flashes the crash overlay for 2 seconds, plays the crash sound and logs "hu".
class CollisionPereval : public engine::Component {
    ENGINE_COMPONENT(CollisionPereval)
public:
    CollisionPereval() = default;

    static constexpr float kMinInterval = 1.0f;  // seconds between two counted contacts
    static constexpr float kOverlaySeconds = 2.0f;

    engine::Ref<engine::GameObject> Animate;  // the crash overlay, found at start
    float lastTime = 0.0f;
    engine::Ref<engine::AudioSource> AudioCrush;

    // Takes the object's own audio source as the crash sound.
    void ALALA();

    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    engine::Coroutine Flash();
};

// On a tyre renderer of the player's cars: the winter material in the winter run.
class TyreWinterSet : public engine::Component {
    ENGINE_COMPONENT(TyreWinterSet)
public:
    TyreWinterSet() = default;
    engine::MaterialPtr tyreMatWinter;
    void Start() override;
};

// On a tyre renderer of the traffic cars: the winter material in the winter map.
class WinterTiresNPC : public engine::Component {
    ENGINE_COMPONENT(WinterTiresNPC)
public:
    WinterTiresNPC() = default;
    engine::MaterialPtr WinterTires;
    void Start() override;
};

}  // namespace game
