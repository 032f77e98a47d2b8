#pragma once
// The Bullet world the physics scene steps, with one change: the broadphase boxes of objects
// that Bullet never moves are not set again when they cannot have changed.
//
// Bullet sets the box of every active object in each of its box passes (one inside the step,
// and the one the scene makes after it so that queries find the bodies where they are). A
// static or kinematic object only moves when the scene gives it a pose, and the scene sets its
// box right then; the passes would hand the broadphase the same box again. Such a call changes
// nothing the broadphase works with but the stage the object was last touched in (an object
// left alone for two pair searches moves to the broadphase's fixed tree). So: the step's own
// pass sets the box of such an object only when it differs from the broadphase's or was last
// set before the previous pair search; the pass after the step only when it differs. Dynamic
// bodies are set in every pass as before: inside the step their box reaches to where they are
// predicted to be.
//
// Bullet boxes a swept body twice, at its pose and at its interpolation pose, and sets the
// union. Outside the step the two poses are the same (a teleport sets both, and the step ends
// with both at the new pose), and the union of a box with itself is that box: such a body's
// shape is boxed once there.
#include <btBulletDynamicsCommon.h>

namespace engine {

class SceneDynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // Sets the box of `o` as Bullet does, and notes for a static or kinematic object which pose
    // it was set for (its update revision, which every setWorldTransform and setCollisionShape
    // moves), so that the passes below need not work the box out again to see that it is
    // current. Bullet's own calls of the base version leave no note; the scene's calls, which
    // all go through this class, do.
    void updateSingleAabb(btCollisionObject* o);

    // The pass inside the step.
    void updateAabbs() override;

    // The pass after the step.
    void UpdateAabbsAfterStep();

    // One fixed step of `dt` solved by `solver` (the world's own solver is put back after).
    void StepWithSolver(btScalar dt, btConstraintSolver& solver);

protected:
    // Bullet sweeps a body for continuous collision only when its motion threshold is set,
    // which the scene never does; the pass that looks for such bodies then only resets each
    // body's hit fraction, and the pose it predicts for each body is thrown away. So that is
    // all it does here while no body has a threshold.
    void createPredictiveContacts(btScalar timeStep) override;

private:
    // A dynamic rigid body, which Bullet boxes at both of its poses.
    bool Swept(const btCollisionObject* o) const {
        return getDispatchInfo().m_useContinuous &&
               o->getInternalType() == btCollisionObject::CO_RIGID_BODY &&
               !o->isStaticOrKinematicObject();
    }
    // Sets the box of a swept body whose two poses are the same to the bit: what Bullet sets,
    // worked out once. False (nothing done) for any other object, or a box too big to be sure
    // of what Bullet would do with it.
    bool SetSweptAtOnePose(btCollisionObject* o);
    // Whether the broadphase already holds the box Bullet would give `o` now.
    bool BoxCurrent(const btCollisionObject* o) const;
    // The same answer from the note, when there is one for the pose `o` has now.
    static bool BoxNoted(const btCollisionObject* o) {
        return o->getUserIndex3() == o->getUpdateRevisionInternal();
    }
    void Pass(bool inStep);
};

}  // namespace engine
