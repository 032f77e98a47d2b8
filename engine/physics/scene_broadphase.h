#pragma once
// The scene's tree broadphase: Bullet's, with the pair search that follows a moved box made by
// a walk of our own.
//
// When a box leaves the volume its leaf keeps for it, Bullet walks both trees at once for the
// leaves the new volume meets and offers each of them to the pair cache. That walk runs for
// every object that moves by more than the tree's margin in a step (every car and every trigger
// riding on one), and it went through a general stack of node pairs and a virtual call per
// leaf. Here the tree update is Bullet's own (so the trees, the stages and the pair cleanup are
// untouched), and the walk is a plain recursion over the same nodes in the same order: the
// second child before the first, as Bullet's stack takes them. So every leaf is offered in the
// order Bullet offers it, the cache makes and orders its pairs as before, and the count of
// pairs found that the cleanup reads moves by the same amount. Searching all pairs once per step
// instead would find new pairs in another order, which changes the order of the contacts the
// solver works through.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace engine {

// Bullet's Intersect of two tree volumes as this build has it (the generic one: six ordered
// comparisons, false with a NaN), made at once instead of one branch after another: the same
// answer for every pair of boxes. The walks over the trees test it at every node.
inline bool BoxesMeet(const btDbvtAabbMm& a, const btDbvtAabbMm& b) {
#if defined(__SSE__)
    const __m128 ok =
        _mm_and_ps(_mm_cmple_ps(_mm_load_ps(&a.Mins().x()), _mm_load_ps(&b.Maxs().x())),
                   _mm_cmpge_ps(_mm_load_ps(&a.Maxs().x()), _mm_load_ps(&b.Mins().x())));
    return (_mm_movemask_ps(ok) & 7) == 7;
#else
    return Intersect(a, b);
#endif
}

class SceneBroadphase : public btDbvtBroadphase {
public:
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;

private:
    static bool Meets(const btDbvtNode* node, const btDbvtNode* leaf);
    // Offers every leaf below `node` (which meets `leaf`) whose volume meets `leaf`'s to the
    // pair cache, in Bullet's order.
    void Search(const btDbvtNode* node, const btDbvtNode* leaf);
};

}  // namespace engine
