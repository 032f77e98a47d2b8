#pragma once
// Opening parts of a car (doors, hood, trunk): the part a player toggles, the hinge that turns
// it, and the material slots that show a "closed" material while it is shut.
//
// A part's state is an int: 0 closed, 1 opened. Every part starts closed.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace game {

class InteractionsManager;

// A part that the car's InteractionsManager lists; its index is its position in that list.
class InteractivePart : public engine::Component {
public:
    int index = 0;
    engine::Ref<InteractionsManager> manager;

    // The local player toggles the part.
    virtual void Interact() = 0;
    // A state received from the network (already checked to be 0 or 1).
    virtual void Set(int state) = 0;
    // Called by the manager once it has set index and manager.
    virtual void Initialize() {}

protected:
    // Sends the state to every copy of the car through the manager.
    void SetState(int state);
};

// A part on a hinge: turns towards its opened or closed rotation at a fixed speed each frame.
class HingePart final : public InteractivePart {
    ENGINE_COMPONENT(HingePart)
public:
    // One material slot that shows closedMaterial while the part is closed.
    struct TargetRenderer {
        engine::MaterialPtr closedMaterial;
        int materialIndex = 0;
        engine::Ref<engine::Renderer> meshRenderer;
        // The slot's own material, captured on first use.
        engine::MaterialPtr prevMaterial;
        bool initialized = false;

        // Puts the closed material (closed) or the slot's own one back (open).
        void Set(bool closed);
    };

    HingePart() = default;

    // --- editor values -------------------------------------------------------------------
    engine::Vector3 closedRot;  // local Euler angles, degrees
    engine::Vector3 openedRot;
    float degreesPerSecond = 60.0f;
    std::vector<TargetRenderer> targetRenderers;

    // --- state ---------------------------------------------------------------------------
    engine::Quaternion closedRotation;
    engine::Quaternion openedRotation;
    int state = 0;

    bool MaterialEnabled() const { return materialEnabled_; }
    engine::Quaternion TargetRotation() const {
        return state == 1 ? openedRotation : closedRotation;
    }
    bool State() const { return state == 1; }
    void set_State(bool opened) { state = opened ? 1 : 0; }

    void Interact() override;
    void Set(int newState) override { state = newState; }
    void Initialize() override;
    void SetMaterial(bool closed);

    void Update() override;

private:
    // Within a degree of the closed rotation (or all but on it).
    bool NearClosed(engine::Quaternion q) const;
    // A frame's turn towards the target when the part is not known to rest.
    void Turn();

    // The pose the part last rested in without a write: while its local rotation, its target
    // and its closed rotation keep these bits, a frame neither turns nor moves it, and the part
    // counts as closed or not as it did then.
    struct Rest {
        engine::Quaternion key[3];  // local rotation, target, closed rotation
        bool shut = false;
        bool valid = false;
    };

    bool materialEnabled_ = false;
    Rest rest_;
};

// One material slot that shows its closed material only while every connected part is closed
// (a slot seen through two doors at once).
class MultiTargetPaint final : public engine::Component {
    ENGINE_COMPONENT(MultiTargetPaint)
public:
    MultiTargetPaint() = default;

    std::vector<engine::Ref<HingePart>> connectedParts;
    HingePart::TargetRenderer targetRenderer;
    bool materialEnabled = false;

    void Update() override;
};

// The angle in degrees between two rotations, 0 when they are all but equal.
float HingeAngle(engine::Quaternion a, engine::Quaternion b);

}  // namespace game
