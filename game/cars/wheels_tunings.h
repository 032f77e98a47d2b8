#pragma once
// The wheel catalogue: rim and tyre templates chosen by index, and the one caliper template.
// A data asset kept in the resources at "WheelsTunings", loaded on first use.
#include <vector>

#include "engine/core/gameobject.h"
#include "engine/core/object.h"
#include "engine/resources/resources.h"

namespace engine {
class World;
}

namespace game {

class WheelsTunings : public engine::DataAsset {
public:
    WheelsTunings() : engine::DataAsset("WheelsTunings") {}
    static constexpr const char* kResourcePath = "WheelsTunings";

    std::vector<engine::Ref<engine::GameObject>> disks;
    std::vector<engine::Ref<engine::GameObject>> tires;
    engine::Ref<engine::GameObject> caliper;

    // The template at an index; null outside the catalogue or for an empty entry.
    engine::GameObject* Disk(int index) const { return At(disks, index); }
    engine::GameObject* Tire(int index) const { return At(tires, index); }

    // The catalogue of this World, loaded from the resources on first use and kept; loaded
    // again when the kept one no longer exists. Null (with a log line) when there is none.
    static WheelsTunings* Instance(engine::World& world);

private:
    static engine::GameObject* At(const std::vector<engine::Ref<engine::GameObject>>& list,
                                  int index) {
        return index >= 0 && static_cast<size_t>(index) < list.size()
                   ? list[static_cast<size_t>(index)].get()
                   : nullptr;
    }
};

}  // namespace game
