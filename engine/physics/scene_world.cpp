#include "engine/physics/scene_world.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <cstring>

namespace engine {

bool SceneDynamicsWorld::BoxCurrent(const btCollisionObject* o) const {
    const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
    if (!proxy) return false;
    // The box as Bullet makes it for an object that is not swept: its shape's box at its pose,
    // grown by the contact threshold.
    btVector3 lo, hi;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
    const btVector3 grow(gContactBreakingThreshold, gContactBreakingThreshold,
                         gContactBreakingThreshold);
    lo -= grow;
    hi += grow;
    return lo == proxy->m_aabbMin && hi == proxy->m_aabbMax;
}

bool SceneDynamicsWorld::SetSweptAtOnePose(btCollisionObject* o) {
    btBroadphaseProxy* proxy = o->getBroadphaseHandle();
    if (!proxy || !Swept(o)) return false;
    const btTransform& pose = o->getWorldTransform();
    // The same bits give the same box; any other difference takes Bullet's two boxes.
    if (std::memcmp(&pose, &o->getInterpolationWorldTransform(), sizeof(btTransform)) != 0)
        return false;
    btVector3 lo, hi;
    o->getCollisionShape()->getAabb(pose, lo, hi);
    const btVector3 grow(gContactBreakingThreshold, gContactBreakingThreshold,
                         gContactBreakingThreshold);
    lo -= grow;
    hi += grow;
    // Bullet turns off a body whose box has a squared diagonal of 1e12 or more (or NaN), and
    // sets every other one. Far inside that bound the answer is certain; anything near it or
    // past it goes through Bullet's own working.
    if (!((hi - lo).length2() < btScalar(1e11))) return false;
    m_broadphasePairCache->setAabb(proxy, lo, hi, m_dispatcher1);
    return true;
}

void SceneDynamicsWorld::updateSingleAabb(btCollisionObject* o) {
    if (SetSweptAtOnePose(o)) return;
    btDiscreteDynamicsWorld::updateSingleAabb(o);
    // Bullet sets the box of a static or kinematic object to its shape's box at its pose,
    // grown by the contact threshold (the box BoxCurrent compares with); one too big to set
    // turns the object off, and the passes skip it then.
    if (o->isStaticOrKinematicObject() && o->getBroadphaseHandle())
        o->setUserIndex3(o->getUpdateRevisionInternal());
}

void SceneDynamicsWorld::Pass(bool inStep) {
    // The broadphase is the scene's own tree broadphase: its stage numbers are what this reads.
    auto* bp = static_cast<btDbvtBroadphase*>(getBroadphase());
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        if (!m_forceUpdateAllAabbs && !o->isActive()) continue;
        if (o->isStaticOrKinematicObject() && (BoxNoted(o) || BoxCurrent(o))) {
            const auto* proxy = static_cast<const btDbvtProxy*>(o->getBroadphaseHandle());
            if (!inStep || proxy->stage == bp->m_stageCurrent) continue;
        }
        updateSingleAabb(o);
    }
}

void SceneDynamicsWorld::updateAabbs() {
    Pass(true);
}

void SceneDynamicsWorld::UpdateAabbsAfterStep() {
    Pass(false);
}

void SceneDynamicsWorld::StepWithSolver(btScalar dt, btConstraintSolver& solver) {
    btConstraintSolver* own = m_constraintSolver;
    const bool owns = m_ownsConstraintSolver;
    // setConstraintSolver frees a solver the world owns: the flag is put back with the solver.
    m_ownsConstraintSolver = false;
    setConstraintSolver(&solver);
    stepSimulation(dt, 0, dt);
    setConstraintSolver(own);
    m_ownsConstraintSolver = owns;
}

void SceneDynamicsWorld::createPredictiveContacts(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        if (m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0.0f) {
            btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
            return;
        }
    }
    releasePredictiveContacts();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        m_nonStaticRigidBodies[i]->setHitFraction(1.0f);
}

}  // namespace engine
