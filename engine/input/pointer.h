#pragma once
// Pointer events on user-interface areas. A test or a session script raises them on an object
// through the World's EventSystem; components of that object (or of the nearest parent that
// has any) which implement the handler interfaces receive them, as a touch on the screen would
// reach them.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/math/math.h"

namespace engine {

class GameObject;
class World;

struct PointerEventData {
    Vector2 position;       // screen pixels
    Vector2 delta;          // movement since the previous event of this pointer
    int pointerId = -1;     // the finger id for touches; -1 for the mouse's primary button
    Vector2 pressPosition;  // where the pointer went down
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& data) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};

class EventSystem {
public:
    static EventSystem& Of(World& world);
    static EventSystem& Current();  // of World::Require()

    // Each returns whether some handler took the event; an inactive or missing object takes
    // none. The receivers are the active, enabled handler components of the first object, from
    // `target` up through its parents, that has any.
    bool PointerDown(GameObject* target, const PointerEventData& data);
    bool PointerUp(GameObject* target, const PointerEventData& data);
    bool Drag(GameObject* target, const PointerEventData& data);
    bool Click(GameObject* target, const PointerEventData& data = {});
    // A tap: down, up, then click on the same target; true when any of them was taken.
    bool Tap(GameObject* target, const PointerEventData& data = {});

    int eventsDelivered() const { return delivered_; }

private:
    int delivered_ = 0;
};

// A component that turns the pointer events of its object into events a scene builder binds
// (a slider that starts and stops a drag, a touch area).
class PointerEvents : public Component,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IDragHandler {
    ENGINE_COMPONENT(PointerEvents)
public:
    PointerEvents() = default;

    Event<PointerEventData> onPointerDown;
    Event<PointerEventData> onPointerUp;
    Event<PointerEventData> onDrag;

    void OnPointerDown(const PointerEventData& data) override { onPointerDown.Invoke(data); }
    void OnPointerUp(const PointerEventData& data) override { onPointerUp.Invoke(data); }
    void OnDrag(const PointerEventData& data) override { onDrag.Invoke(data); }
};

}  // namespace engine
