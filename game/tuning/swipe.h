#pragma once
// A snap list: a scrolling list of item buttons driven by a scrollbar. It sits on the list's
// content object, whose children are the items. Released, the list glides to the item nearest
// where it was let go; the centred item grows to full size while the others shrink to 0.8; a
// tapped item glides the list to it. Each item button's click is bound to WhichBtnClicked.
//
// With n items, item i sits at i / (n - 1) and is at a list position p when p lies strictly
// within half a step of it. A single item has no position (no step), so that list neither
// snaps nor scales; an empty list does nothing.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"

namespace game {

class swipe final : public engine::Component {
    ENGINE_COMPONENT(swipe)
public:
    swipe() = default;

    // Carries the scrollbar whose value, 0 to 1, is the list's position.
    engine::Ref<engine::GameObject> scrollbar;

    void WhichBtnClicked(engine::Button* button);
    void Update() override;

    // The item last logged as centred, -1 for none yet.
    int selected() const { return logged_; }

    static constexpr const char* kClicked = "clicked";

private:
    bool At(size_t i, float p, float d) const;
    // Lays the items out in pos; returns the step between them.
    float Layout();
    void TapGlide(float d);

    float scroll_pos = 0.0f;
    std::vector<float> pos;
    bool runIt = false;
    float time = 0.0f;
    engine::Ref<engine::Button> takeTheBtn;
    int btnNumber = 0;
    int logged_ = -1;
};

}  // namespace game
