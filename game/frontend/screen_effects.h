#pragma once
// Small screen effects of the menus: Rotator turns a transform at a constant rate, Parallax
// scrolls an image's texture with time, BlackScreen fades a black full-screen group out each
// time it is shown.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/math/math.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"

namespace game {

class Rotator : public engine::Component {
    ENGINE_COMPONENT(Rotator)
public:
    Rotator() = default;

    engine::Ref<engine::Transform> target;  // its own transform, from the start
    engine::Vector3 dir;                    // axis and direction, degrees per unit of speed
    float speed = 100.0f;

    void Start() override;
    // Turns by dir x speed x frame time, in the transform's own space.
    void Update() override;
};

class Parallax : public engine::Component {
    ENGINE_COMPONENT(Parallax)
public:
    Parallax() = default;

    float speed = 0.5f;  // texture units per second
    float start = 0.0f;  // starting horizontal offset
    engine::Vector2 offset;

    void Start() override;
    // offset.x = start + seconds since the game started x speed, on the material of the image
    // on this object (shared, so every image with that material scrolls).
    void Update() override;

private:
    engine::Ref<engine::Image> image_;
};

class BlackScreen : public engine::Component {
    ENGINE_COMPONENT(BlackScreen)
public:
    BlackScreen() = default;

    float time = 1.0f;  // fade duration in seconds; 0 or less hides at once
    engine::Ref<engine::CanvasGroup> group;

    // Shown: the group at full black.
    void OnEnable() override;
    // The alpha goes down by frame time / time; at 0 the group's object is hidden.
    void Update() override;
};

}  // namespace game
