#pragma once
// A group of user-interface elements faded and switched together.
#include "engine/core/component.h"

namespace engine {

class CanvasGroup : public Component {
    ENGINE_COMPONENT(CanvasGroup)
public:
    CanvasGroup() = default;

    // Kept in [0, 1]; a value that is not a finite number leaves the alpha as it was.
    float alpha() const { return alpha_; }
    void set_alpha(float a);

    bool interactable = true;
    bool blocksRaycasts = true;

private:
    float alpha_ = 1.0f;
};

}  // namespace engine
