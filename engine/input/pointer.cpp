/*
 * Delivers a pointer event to the handlers of one object: Receivers climbs from the target to the
 * nearest object with an active, enabled handler of the wanted type, and Deliver calls what it
 * found. The public event methods choose the handler type and the call to make. Each event climbs
 * afresh, so the down and the click of one tap can land on different objects.
 */
#include "engine/input/pointer.h"

#include "engine/core/gameobject.h"
#include "engine/core/world.h"

namespace engine {

namespace {

// The handlers of type H on the first object from `target` upwards that has any.
template <class H>
std::vector<H*> Receivers(GameObject* target) {
    std::vector<H*> out;
    if (!IsAlive(target) || !target->activeInHierarchy()) return out;
    for (Transform* t = target->transform(); t; t = t->parent()) {
        GameObject* go = t->gameObject();
        // The handler interfaces don't derive from Component, so the dynamic_cast crosses over to
        // find them.
        for (auto& c : go->components())
            if (c->isActiveAndEnabled())
                if (auto* h = dynamic_cast<H*>(c.get())) out.push_back(h);
        if (!out.empty()) return out;
    }
    return out;
}

template <class H, class Fn>
bool Deliver(GameObject* target, Fn&& fn, int& delivered) {
    // Gathered before the first call, so a component added by a handler doesn't get this event.
    auto handlers = Receivers<H>(target);
    for (H* h : handlers) {
        // A handler may destroy another component of the object while handling.
        if (auto* c = dynamic_cast<Component*>(h); c && !c->alive()) continue;
        fn(h);
        // Counts calls, not events: two handlers on one object add 2.
        ++delivered;
    }
    return !handlers.empty();
}

}  // namespace

EventSystem& EventSystem::Of(World& world) {
    return world.Get<EventSystem>();
}

EventSystem& EventSystem::Current() {
    return Of(World::Require());
}

bool EventSystem::PointerDown(GameObject* target, const PointerEventData& data) {
    return Deliver<IPointerDownHandler>(
        target, [&](IPointerDownHandler* h) { h->OnPointerDown(data); }, delivered_);
}

bool EventSystem::PointerUp(GameObject* target, const PointerEventData& data) {
    return Deliver<IPointerUpHandler>(
        target, [&](IPointerUpHandler* h) { h->OnPointerUp(data); }, delivered_);
}

bool EventSystem::Drag(GameObject* target, const PointerEventData& data) {
    return Deliver<IDragHandler>(
        target, [&](IDragHandler* h) { h->OnDrag(data); }, delivered_);
}

bool EventSystem::Click(GameObject* target, const PointerEventData& data) {
    return Deliver<IPointerClickHandler>(
        target, [&](IPointerClickHandler* h) { h->OnPointerClick(data); }, delivered_);
}

bool EventSystem::Tap(GameObject* target, const PointerEventData& data) {
    bool any = PointerDown(target, data);
    // The call stands left of || so that it runs even when the down was taken.
    any = PointerUp(target, data) || any;
    return Click(target, data) || any;
}

}  // namespace engine
