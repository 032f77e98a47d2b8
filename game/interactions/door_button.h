#pragma once
// Shows the driving screen's door button while the active player car has doors (its
// controller's has-doors flag) and hides it otherwise, whenever the active car changes.
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/object.h"

namespace engine {
class CarController;
}

namespace game {

class DoorButtonShow final : public engine::Component {
    ENGINE_COMPONENT(DoorButtonShow)
public:
    DoorButtonShow() = default;
    DoorButtonShow(const DoorButtonShow& o) : engine::Component(o), button(o.button) {}

    engine::Ref<engine::GameObject> button;

    void OnEnable() override;
    void OnDisable() override;

private:
    void Follow(engine::CarController* car);
    int listener_ = 0;
};

}  // namespace game
