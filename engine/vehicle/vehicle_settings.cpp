/*
 * Fills a World's driving presets and guards the selected index, both when it is set and when it
 * is read. Reaching the settings through Of also gives them their World, whose log takes the
 * warning about a refused index.
 */
#include "engine/vehicle/vehicle_settings.h"

#include <string>

#include "engine/core/world.h"

namespace engine {

VehicleSettings::VehicleSettings() {
    // 0: a plain car; 1: grippy and helped; 2: loose at the rear for sliding; 3: forgiving.
    DrivingBehavior simulator;
    simulator.name = "Simulator";
    DrivingBehavior racing;
    racing.name = "Racing";
    racing.steerSensitivity = 1.0f;
    racing.highSpeedSteerFactor = 0.8f;
    racing.frontGrip = 1.15f;
    racing.rearGrip = 1.2f;
    racing.yawStability = 0.4f;
    racing.tractionControl = 0.6f;
    DrivingBehavior drift;
    drift.name = "Drift";
    drift.steerSensitivity = 1.15f;
    drift.highSpeedSteerFactor = 1.3f;
    drift.frontGrip = 1.1f;
    drift.rearGrip = 0.75f;
    drift.handbrakeRearGrip = 0.35f;
    DrivingBehavior arcade;
    arcade.name = "Arcade";
    arcade.steerSpeed = 6.0f;
    arcade.frontGrip = 1.3f;
    arcade.rearGrip = 1.4f;
    arcade.yawStability = 0.8f;
    arcade.tractionControl = 1.0f;
    // List order is the index passed to SelectBehavior: 2 selects Drift. Fields a preset leaves
    // out keep the struct's defaults.
    behaviors = {simulator, racing, drift, arcade};
}

VehicleSettings& VehicleSettings::Of(World& world) {
    auto& s = world.Get<VehicleSettings>();
    s.world_ = &world;
    return s;
}

bool VehicleSettings::SelectBehavior(int index) {
    if (index < 0 || index >= static_cast<int>(behaviors.size())) {
        // Settings built without Of have no World, so the refusal is silent but still returns
        // false.
        if (world_)
            world_->log().Warning("Driving behaviour " + std::to_string(index) +
                                  " does not exist; keeping " + selectedBehavior().name);
        return false;
    }
    selected_ = index;
    return true;
}

const DrivingBehavior& VehicleSettings::selectedBehavior() const {
    static const DrivingBehavior fallback{"Default"};
    // The list is public and may shrink after a selection, so the index is checked again; with an
    // empty list even 0 gives the fallback.
    if (selected_ < 0 || selected_ >= static_cast<int>(behaviors.size())) return fallback;
    return behaviors[static_cast<size_t>(selected_)];
}

VehicleInput& VehicleInput::Of(World& world) {
    return world.Get<VehicleInput>();
}

}  // namespace engine
