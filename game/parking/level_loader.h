#pragma once
// Puts the chosen level of the pack into the level scene while the scene is being created, so
// the referee has its park place before the first frame: the stored "LevelID" + suffix picks
// the level object (bounded to the pack: an id past the last level plays the last one), which
// is loaded by address and instantiated at its own pose.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/object.h"

namespace game {

class ParkingManager;

class LevelLoader : public engine::Component {
    ENGINE_COMPONENT(LevelLoader)
public:
    LevelLoader() = default;

    engine::Ref<ParkingManager> parkingManager;
    // Addresses of the pack's level objects, in level order.
    std::vector<std::string> levels;

    // The level index played for a stored id: 0 for a negative one, the last level for one
    // beyond it; -1 for a pack without levels.
    static int IndexFor(int storedId, int levelCount);

    // The level object made at creation (offline only).
    engine::GameObject* level() const { return level_.get(); }
    int levelIndex() const { return index_; }

    void Awake() override;
    // Hides the first level's hint object once some level of the pack has been won.
    void Start() override;

private:
    engine::Ref<engine::GameObject> level_;
    int index_ = -1;
};

}  // namespace game
