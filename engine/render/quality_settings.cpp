/*
 * Holds the quality level and a sample count for each level, forcing input into range. The setters
 * keep level_ a valid index into both lists, which the unchecked reads of msaa_ rely on.
 */
#include "engine/render/quality_settings.h"

#include <string>

#include "engine/core/world.h"

namespace engine {

QualitySettings& QualitySettings::Of(World& world) {
    auto& q = world.Get<QualitySettings>();
    // Set on each access so the setters can log; without a World they clamp silently.
    q.world_ = &world;
    return q;
}

QualitySettings& QualitySettings::Current() {
    return Of(World::Require());
}

void QualitySettings::SetLevels(std::vector<std::string> names) {
    if (names.empty()) names.push_back("Default");
    names_ = std::move(names);
    msaa_.assign(names_.size(), 1);
    // With level 3 in use, a list of two names leaves level 1. levelChanges_ does not count this.
    if (level_ >= levelCount()) level_ = levelCount() - 1;
}

void QualitySettings::SetQualityLevel(int level, bool /*applyExpensiveChanges*/) {
    if (level < 0 || level >= levelCount()) {
        int clamped = level < 0 ? 0 : levelCount() - 1;
        if (world_)
            world_->log().Warning("Quality level " + std::to_string(level) +
                                  " is outside the levels; using " + std::to_string(clamped));
        level = clamped;
    }
    level_ = level;
    // Counts each call, even one that picks the level already in use.
    ++levelChanges_;
}

void QualitySettings::set_msaaSampleCount(int samples) {
    // Rounds down: 6 gives 4, 3 gives 2, and 0 or less gives 1.
    int valid = samples >= 8 ? 8 : samples >= 4 ? 4 : samples >= 2 ? 2 : 1;
    if (valid != samples && world_)
        world_->log().Warning("Multisample count " + std::to_string(samples) +
                              " is not supported; using " + std::to_string(valid));
    msaa_[static_cast<size_t>(level_)] = valid;
}

int QualitySettings::msaaSampleCount(int level) const {
    if (level < 0 || level >= levelCount()) return 1;
    return msaa_[static_cast<size_t>(level)];
}

}  // namespace engine
