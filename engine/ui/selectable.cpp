/*
 * Decides whether a control accepts input from its own state and the canvas groups on its object
 * and ancestors, where one enabled group can refuse.
 */
#include "engine/ui/selectable.h"

#include "engine/core/gameobject.h"
#include "engine/ui/canvas_group.h"

namespace engine {

bool Selectable::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    for (const Transform* t = transform(); t; t = t->parent())
        for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>())
            if (g->enabled() && !g->interactable) return false;
    return true;
}

}  // namespace engine
