#pragma once
// Quality levels of one World: the level in use and, per level, the multisample count of that
// level's render pipeline (the anti-aliasing samples the game sets).
#include <string>
#include <vector>

namespace engine {

class World;

class QualitySettings {
public:
    static QualitySettings& Of(World& world);
    static QualitySettings& Current();  // of World::Require()

    // Replaces the levels (content sets them up); at least one level is kept. Each level starts
    // with one sample (no multisampling). The level in use is clamped into the new range.
    void SetLevels(std::vector<std::string> names);
    const std::vector<std::string>& names() const { return names_; }
    int levelCount() const { return static_cast<int>(names_.size()); }

    int GetQualityLevel() const { return level_; }
    // A level outside the list is clamped into it, with a warning.
    void SetQualityLevel(int level, bool applyExpensiveChanges = true);
    int levelChanges() const { return levelChanges_; }

    // Multisample count of the current level's pipeline: 1, 2, 4 or 8. Other values are taken
    // down to the nearest of those (below 1: 1), with a warning.
    int msaaSampleCount() const { return msaa_[static_cast<size_t>(level_)]; }
    void set_msaaSampleCount(int samples);
    // The same for a given level (1 for a level outside the list).
    int msaaSampleCount(int level) const;

private:
    World* world_ = nullptr;
    std::vector<std::string> names_{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
    std::vector<int> msaa_ = std::vector<int>(6, 1);
    int level_ = 3;
    int levelChanges_ = 0;
};

}  // namespace engine
