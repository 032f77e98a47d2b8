/*
 * Menu effects that run once per frame and skip the frame when the reference they act on is empty.
 * Rotator and BlackScreen advance by the frame time, while Parallax computes its offset from total
 * time and so keeps no running sum.
 */
#include "game/frontend/screen_effects.h"

#include <algorithm>
#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/core/world.h"
#include "engine/math/mathf.h"

namespace game {

void Rotator::Start() {
    target = transform();
}

void Rotator::Update() {
    if (engine::Transform* t = target.get())
        t->Rotate(dir * (speed * world().deltaTime()), engine::Space::Self);
}

void Parallax::Start() {
    image_ = GetComponent<engine::Image>();
}

void Parallax::Update() {
    engine::Image* image = image_.get();
    if (!image) return;
    offset.x = start + world().time() * speed;
    image->material()->set_mainTextureOffset(offset);
}

void BlackScreen::OnEnable() {
    if (engine::CanvasGroup* g = group.get()) g->set_alpha(1.0f);
}

void BlackScreen::Update() {
    engine::CanvasGroup* g = group.get();
    if (!g) return;
    // A fade of no length (or one that is not a number) is over at once.
    const bool instant = !(time > 0.0f);
    // With time at 2, a frame of 0.5 s takes 0.25 off the alpha. The floor at 0 stops a long frame
    // from overshooting into negative values, which the test for 0 below would miss.
    const float alpha = instant ? 0.0f : std::max(0.0f, g->alpha() - world().deltaTime() / time);
    g->set_alpha(alpha);
    if (engine::Mathf::Approximately(alpha, 0.0f)) g->gameObject()->SetActive(false);
}

}  // namespace game
