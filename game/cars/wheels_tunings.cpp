/*
 * Fetches the wheel catalogue and keeps it in per-World state, so later calls skip the load.
 */
#include "game/cars/wheels_tunings.h"

#include "engine/core/world.h"

namespace game {

namespace {
struct KeptWheelsTunings {
    engine::Ref<WheelsTunings> asset;
};
}  // namespace

WheelsTunings* WheelsTunings::Instance(engine::World& world) {
    auto& kept = world.Get<KeptWheelsTunings>();
    if (!kept.asset) {
        // A failed load leaves the slot empty, so the next call tries and logs again.
        kept.asset = engine::Resources::Of(world).Load<WheelsTunings>(kResourcePath);
        if (!kept.asset)
            world.log().Error(std::string("No wheel catalogue in the resources at '") +
                              kResourcePath + "'");
    }
    return kept.asset.get();
}

}  // namespace game
