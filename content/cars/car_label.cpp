#include "content/cars/car_parts.h"
#include "engine/math/curve.h"
#include "engine/ui/label.h"
#include "game/online/car_nickname_label.h"

namespace content {

// The nickname label over the car: a world-space label copied from a template when the car
// starts, fully seen up to 40 units away and faded out by 90.
void AddCarNicknameLabel(engine::World& w, const CarModelParts& car, const CarModelSpec& spec) {
    engine::GameObject* tmpl = w.CreateAsset(spec.name + "_NicknameLabel");
    auto* text = tmpl->AddComponent<engine::Label>();
    text->fontSize = 6.0f;
    text->alignment = engine::TextAlignment::Center;
    text->wordWrapping = false;
    text->font = "ChatCaps SDF";

    auto* label = car.root->AddComponent<game::CarNicknameLabel>();
    label->_textTemplate = text;
    label->_textFadeCurve = engine::AnimationCurve({{0.0f, 1.0f}, {40.0f, 1.0f}, {90.0f, 0.0f}});
}

}  // namespace content
