/*
 * Fills in the reward line when its menu opens, and feeds the input axes to the shared
 * VehicleInput while they are pushed.
 */
#include "game/parking/level_hud.h"

#include <cmath>
#include <string>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/math/math.h"
#include "engine/vehicle/vehicle_settings.h"
#include "game/parking/parking_manager.h"

namespace game {

void RewardLabel::OnEnable() {
    engine::Label* l = label.get();
    if (!l) return;
    ParkingManager* m = ParkingManager::Instance(world());
    // Built by appending: GCC 12's -Wrestrict misreads a literal joined to a temporary string.
    std::string text = "+";
    // Without a live manager the line reads "+0 $".
    text += std::to_string(m ? m->rewardCoins() : 0);
    l->set_text(text + " $");
}

void AxisDriving::Update() {
    const engine::Input& input = engine::Input::Of(world());
    const float v = engine::Mathf::Clamp(input.GetAxis("Vertical"), -1.0f, 1.0f);
    const float h = engine::Mathf::Clamp(input.GetAxis("Horizontal"), -1.0f, 1.0f);
    const bool pushing = v != 0.0f || h != 0.0f;
    // The release frame still passes, because state_.pushing is true from the frame before, and
    // writes zeros once. After that the shared input is left to other controls.
    if (!pushing && !state_.pushing) return;
    engine::VehicleInput& in = engine::VehicleInput::Of(world());
    in.throttle = v > 0.0f ? v : 0.0f;
    in.brake = v < 0.0f ? -v : 0.0f;
    in.steer = h;
    state_.pushing = pushing;
}

void AxisDriving::OnDisable() {
    // Clears only input that this component was still holding.
    if (state_.pushing && gameObject() && gameObject()->alive())
        engine::VehicleInput::Of(world()).Clear();
    state_.pushing = false;
}

}  // namespace game
