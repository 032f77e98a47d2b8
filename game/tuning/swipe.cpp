#include "game/tuning/swipe.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/scrollbar.h"

namespace game {

namespace {

constexpr float kFollow = 0.1f;  // the share of the remaining way covered each frame
constexpr float kSmallScale = 0.8f;

}  // namespace

bool swipe::At(size_t i, float p, float d) const {
    return p < pos[i] + d / 2 && p > pos[i] - d / 2;
}

float swipe::Layout() {
    const int n = transform()->childCount();
    // One item has no step between items: its position is not a number and nothing is at it.
    const float d =
        n > 1 ? 1.0f / static_cast<float>(n - 1) : std::numeric_limits<float>::quiet_NaN();
    pos.assign(static_cast<size_t>(n), 0.0f);
    for (size_t i = 0; i < pos.size(); ++i)
        pos[i] = static_cast<float>(i) * d;
    return d;
}

void swipe::Update() {
    engine::Transform* content = transform();
    const int n = content->childCount();
    const float d = Layout();

    engine::GameObject* barObject = scrollbar.get();
    engine::Scrollbar* bar = barObject ? barObject->GetComponent<engine::Scrollbar>() : nullptr;
    if (!bar) return;

    const float dt = world().deltaTime();
    if (runIt) {
        TapGlide(d);
        time += dt;
        if (time > 1.0f) {
            time = 0.0f;
            runIt = false;
        }
    }

    if (engine::Input::Of(world()).GetMouseButton(0)) {
        scroll_pos = bar->value();
    } else {
        for (size_t i = 0; i < pos.size(); ++i)
            if (At(i, scroll_pos, d))
                bar->set_value(bar->value() + (pos[i] - bar->value()) * kFollow);
    }

    for (size_t i = 0; i < pos.size(); ++i) {
        if (!At(i, scroll_pos, d)) continue;
        // Said once each time another item comes to the centre, not every frame.
        if (logged_ != static_cast<int>(i)) {
            logged_ = static_cast<int>(i);
            world().log().Warning("Current Selected Level" + std::to_string(i));
        }
        for (int j = 0; j < n; ++j) {
            engine::Transform* item = content->GetChild(j);
            float target = static_cast<size_t>(j) == i ? 1.0f : kSmallScale;
            engine::Vector3 s = item->localScale();
            item->set_localScale(
                {s.x + (target - s.x) * kFollow, s.y + (target - s.y) * kFollow, 0.0f});
        }
    }
}

void swipe::TapGlide(float d) {
    engine::Scrollbar* bar = scrollbar.get()->GetComponent<engine::Scrollbar>();
    // The items may have changed since the tap.
    if (btnNumber >= 0 && static_cast<size_t>(btnNumber) < pos.size()) {
        const float target = pos[static_cast<size_t>(btnNumber)];
        const float share = std::clamp(world().deltaTime(), 0.0f, 1.0f);
        for (size_t i = 0; i < pos.size(); ++i)
            if (At(i, scroll_pos, d))
                bar->set_value(bar->value() + (target - bar->value()) * share);
    }
    if (engine::Button* b = takeTheBtn.get()) b->gameObject()->set_name(".");
}

void swipe::WhichBtnClicked(engine::Button* button) {
    if (!button) return;
    button->gameObject()->set_name(kClicked);
    engine::Transform* parent = button->transform()->parent();
    if (!parent) return;
    for (int j = 0; j < parent->childCount(); ++j) {
        if (parent->GetChild(j)->gameObject()->name() != kClicked) continue;
        btnNumber = j;
        takeTheBtn = button;
        time = 0.0f;
        runIt = true;
        // The position from the last frame; a list tapped before its first frame (or since
        // grown) is laid out now.
        if (static_cast<size_t>(j) >= pos.size()) Layout();
        if (static_cast<size_t>(j) < pos.size()) scroll_pos = pos[static_cast<size_t>(j)];
    }
}

}  // namespace game
