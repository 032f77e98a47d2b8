#include "engine/physics/scene_broadphase.h"

#include <initializer_list>

namespace engine {

void SceneBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin,
                              const btVector3& aabbMax, btDispatcher* dispatcher) {
    if (m_deferedcollide) {
        btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
        return;
    }
    // Bullet's update with its search held back. It asks for a cleanup exactly when the leaf
    // moved (the box left its volume, jumped away, or came out of the fixed tree), which is
    // when it would have searched.
    const bool cleanup = m_needcleanup;
    m_needcleanup = false;
    m_deferedcollide = true;
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
    m_deferedcollide = false;
    const bool moved = m_needcleanup;
    m_needcleanup = cleanup || moved;
    if (!moved) return;
    const btDbvtNode* leaf = static_cast<btDbvtProxy*>(proxy)->leaf;
    for (const btDbvt* set : {&m_sets[1], &m_sets[0]})
        if (set->m_root && Meets(set->m_root, leaf)) Search(set->m_root, leaf);
}

bool SceneBroadphase::Meets(const btDbvtNode* node, const btDbvtNode* leaf) {
    // The leaf itself is skipped before its volume is looked at, as in Bullet's walk.
    return node != leaf && BoxesMeet(node->volume, leaf->volume);
}

void SceneBroadphase::Search(const btDbvtNode* node, const btDbvtNode* leaf) {
    // `node` meets the leaf. A node whose two children both meet it goes on with the second
    // child by a call and with the first in this loop; one meeting child is followed here.
    for (;;) {
        if (!node->isinternal()) {
            m_paircache->addOverlappingPair(static_cast<btDbvtProxy*>(node->data),
                                            static_cast<btDbvtProxy*>(leaf->data));
            ++m_newpairs;
            return;
        }
        const btDbvtNode* second = node->childs[1];
        const btDbvtNode* first = node->childs[0];
        const bool inSecond = Meets(second, leaf);
        const bool inFirst = Meets(first, leaf);
        if (inSecond) {
            if (!inFirst) {
                node = second;
                continue;
            }
            Search(second, leaf);
        }
        if (!inFirst) return;
        node = first;
    }
}

}  // namespace engine
