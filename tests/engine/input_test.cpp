/*
 * Drives input the way a game and its platform layer would, and reads back what a script would
 * see. Raw axes, keys, buttons and touches go into a world's Input; pointer events go through
 * EventSystem to a handler component, or to PointerEvents and its listeners; on-screen controls
 * feed named axes in VirtualInput. The state hangs on a World, so a test starts clean by making
 * its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/pointer.h"
#include "engine/input/virtual_input.h"

namespace engine {
namespace {

TEST(Input, AxesKeysAndMouseButtons) {
    World w;
    // The capture has to be in place before the bad SetAxis below, since its log line is checked
    // afterwards.
    LogCapture cap(w.log());
    auto& in = Input::Of(w);
    EXPECT_EQ(in.GetAxis("Horizontal"), 0.0f);
    in.SetAxis("Horizontal", -0.5f);
    in.SetAxis("Mouse X", 12.0f);  // mouse axes are not limited to [-1, 1]
    // NaN is refused: the axis keeps its earlier -0.5, and a log line names the axis.
    in.SetAxis("Horizontal", NAN);
    EXPECT_EQ(in.GetAxis("Horizontal"), -0.5f);
    EXPECT_EQ(in.GetAxisRaw("Mouse X"), 12.0f);
    EXPECT_TRUE(cap.Contains("Horizontal"));

    in.SetKey("c", true);
    EXPECT_TRUE(in.GetKey("c"));
    EXPECT_FALSE(in.GetKey("v"));

    in.SetMouseButton(0, true);
    in.SetMouseButton(7, true);  // no such button: ignored
    EXPECT_TRUE(in.GetMouseButton(0));
    EXPECT_FALSE(in.GetMouseButton(1));
    EXPECT_FALSE(in.GetMouseButton(7));
    EXPECT_FALSE(in.GetMouseButton(-1));

    // A second world still reads 0 for the axis the first one set to 12. Current() takes no world,
    // so the Scope is what makes it answer for w.
    World other;
    EXPECT_EQ(Input::Of(other).GetAxis("Mouse X"), 0.0f);
    World::Scope scope(w);
    EXPECT_EQ(Input::Current().GetAxis("Mouse X"), 12.0f);
}

TEST(Input, TouchesInOrderAndSafeOutsideTheList) {
    World w;
    auto& in = Input::Of(w);
    in.AddTouch({3, {10, 20}, {1, 0}, TouchPhase::Moved});
    in.AddTouch({5, {50, 60}, {0, 0}, TouchPhase::Stationary});
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.GetTouch(0).fingerId, 3);
    EXPECT_EQ(in.GetTouch(0).deltaPosition, Vector2(1, 0));
    EXPECT_EQ(in.GetTouch(1).phase, TouchPhase::Stationary);
    // With two touches the valid indices are 0 and 1, so 2 is the first one past the end. A bad
    // index gives a touch with fingerId -1, not an out-of-bounds read.
    for (int bad : {2, -1, 1 << 30}) {
        Touch t = in.GetTouch(bad);
        EXPECT_EQ(t.fingerId, -1) << bad;
    }
    in.ClearTouches();
    EXPECT_EQ(in.touchCount(), 0);
}

// A touch area as the game writes one.
class Area : public Component,
             public IPointerDownHandler,
             public IPointerUpHandler,
             public IDragHandler {
    ENGINE_COMPONENT(Area)
public:
    std::vector<std::string> seen;
    std::vector<PointerEventData> data;
    void OnPointerDown(const PointerEventData& d) override { Note("down", d); }
    void OnPointerUp(const PointerEventData& d) override { Note("up", d); }
    void OnDrag(const PointerEventData& d) override { Note("drag", d); }

private:
    // Both vectors grow together, so data[i] holds what came with seen[i]. The event is copied
    // because the caller goes on changing and reusing its own.
    void Note(const char* what, const PointerEventData& d) {
        seen.push_back(what);
        data.push_back(d);
    }
};

TEST(EventSystem, PointerEventsReachTheAreaWithDeltaAndPointerId) {
    World w;
    auto* area = w.CreateObject("TouchPad")->AddComponent<Area>();
    auto* child = w.CreateObject("Decoration", area->transform());
    auto& es = EventSystem::Of(w);

    PointerEventData d;
    d.pointerId = 4;
    d.position = {100, 200};
    EXPECT_TRUE(es.PointerDown(area->gameObject(), d));
    d.delta = {30, -40};
    EXPECT_TRUE(es.Drag(child, d));  // no handler on the child: its parent takes it
    EXPECT_TRUE(es.PointerUp(area->gameObject(), d));
    EXPECT_FALSE(es.Click(area->gameObject()));  // the area takes no clicks
    EXPECT_EQ(area->seen, (std::vector<std::string>{"down", "drag", "up"}));
    EXPECT_EQ(area->data[1].delta, Vector2(30, -40));
    EXPECT_EQ(area->data[1].pointerId, 4);

    // Being disabled and sitting on an inactive object are tried one at a time: the area is
    // enabled again before its object is switched off, so the second refusal can only come from
    // the object. The count of 3 at the end shows no refused event got through.
    area->set_enabled(false);
    EXPECT_FALSE(es.Drag(area->gameObject(), d));
    area->set_enabled(true);
    area->gameObject()->SetActive(false);
    EXPECT_FALSE(es.Drag(child, d));
    EXPECT_FALSE(es.PointerDown(nullptr, d));
    EXPECT_EQ(area->seen.size(), 3u);
}

TEST(EventSystem, PointerEventsComponentRaisesBoundEvents) {
    World w;
    auto* go = w.CreateObject("HeightSlider");
    auto* pe = go->AddComponent<PointerEvents>();
    int downs = 0, ups = 0;
    Vector2 lastDelta;
    pe->onPointerDown.AddListener([&](PointerEventData) { ++downs; });
    pe->onPointerUp.AddListener([&](PointerEventData) { ++ups; });
    pe->onDrag.AddListener([&](PointerEventData d) { lastDelta = d.delta; });
    PointerEventData d;
    d.delta = {0, 5};
    // One Tap raises both down and up, and Drag adds neither, hence one of each below.
    EXPECT_TRUE(EventSystem::Of(w).Tap(go, d));
    EXPECT_TRUE(EventSystem::Of(w).Drag(go, d));
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(lastDelta, Vector2(0, 5));
}

TEST(VirtualInput, OnScreenControlsFeedNamedAxesWhileInUse) {
    World w;
    auto& vi = VirtualInput::Of(w);
    EXPECT_EQ(vi.GetAxis("WW"), 0.0f);
    EXPECT_FALSE(vi.AxisExists("WW"));
    auto* go = w.CreateObject("LookStick");
    // Adding the control is what makes the axis exist.
    auto* stick = go->AddComponent<OnScreenAxis>("WW");
    EXPECT_TRUE(vi.AxisExists("WW"));
    stick->SetValue(0.8f);
    EXPECT_FLOAT_EQ(vi.GetAxis("WW"), 0.8f);
    go->SetActive(false);  // hiding the panel lets go of the stick
    EXPECT_EQ(vi.GetAxis("WW"), 0.0f);
    // A value pushed while the object is inactive is dropped, not stored: after reactivation the
    // axis still reads 0, not 1.
    stick->SetValue(1.0f);
    EXPECT_EQ(vi.GetAxis("WW"), 0.0f);
    go->SetActive(true);
    stick->SetValue(NAN);
    EXPECT_EQ(vi.GetAxis("WW"), 0.0f);

    // Needs no on-screen control; after UnregisterAxis the name reads 0 again, like one never set.
    vi.SetAxis("Horizontal", -1.0f);  // a script pushes the drone stick
    EXPECT_EQ(vi.GetAxis("Horizontal"), -1.0f);
    vi.UnregisterAxis("Horizontal");
    EXPECT_EQ(vi.GetAxis("Horizontal"), 0.0f);
}

}  // namespace
}  // namespace engine
