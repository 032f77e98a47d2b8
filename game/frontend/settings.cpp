/*
 * Carries a graphics choice from a panel row to the engine and the preference store. Each Settings
 * handler marks its row, then calls a static function that applies the value, stores it and saves.
 * Start feeds the stored values through those same handlers, so it also writes them back. The
 * static functions need just a World, not a Settings component.
 */
#include "game/frontend/settings.h"

#include <string>

#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/render/quality_settings.h"
#include "engine/vehicle/skidmarks.h"
#include "game/frontend/settings_keys.h"
#include "game/scenery/smoke.h"

namespace game {

void QualitySettingsManager::ChangeQuality(engine::World& world, int level) {
    engine::QualitySettings& quality = engine::QualitySettings::Of(world);
    quality.SetQualityLevel(level);
    // What the engine applied: the stored level is always one of its levels.
    const int applied = quality.GetQualityLevel();
    engine::Skidmarks& marks = engine::Skidmarks::Of(world);
    if (applied == 0)
        marks.SetMarks(false, 0.0f);
    else
        marks.SetMarks(true, 1.0f);
    world.prefs().SetInt(frontend::keys::kQuality, applied);
    world.prefs().Save();
}

void QualitySettingsManager::ChangeAntiAliasing(engine::World& world, int row) {
    engine::QualitySettings::Of(world).set_msaaSampleCount(SamplesOfRow(row));
    world.prefs().SetInt(frontend::keys::kMsaa, row);
    world.prefs().Save();
}

void QualitySettingsManager::ChangeSmoke(engine::World& world, bool enabled) {
    SmokeManager::Instance(world)->SetSmoke(enabled);
    world.prefs().SetInt(frontend::keys::kSmoke, enabled ? 1 : 0);
    world.prefs().Save();
}

void Settings::Highlight(const frontend::Marks& row, int id, const char* what) {
    // An empty list counts as a panel without such rows, so it is passed over without the warning.
    if (row.empty()) return;
    if (!frontend::ShowOnly(row, id))
        world().log().Warning(std::string(what) + " row " + std::to_string(id) +
                              " is not on the panel; no row is marked anew");
}

void Settings::UpdateGraphicsTextures(int row) {
    Highlight(block1ze2, row, "Quality");
    engine::World& w = world();
    QualitySettingsManager::ChangeQuality(w, QualitySettingsManager::LevelOfRow(row));
    // With no row stored yet, this writes the default row 2, which means four samples.
    QualitySettingsManager::ChangeAntiAliasing(
        w, w.prefs().GetInt(frontend::keys::kMsaa, frontend::keys::kMsaaDefault));
}

void Settings::UpdateGraphicsAntialiasing(int row) {
    Highlight(block1ze3, row, "Anti-aliasing");
    QualitySettingsManager::ChangeAntiAliasing(world(), row);
}

void Settings::UpdateSmoke(int row) {
    Highlight(blockSmoke, row, "Smoke");
    // Row ids equal the stored values here, so a saved 1 or 0 can be passed back as a row by
    // Start.
    QualitySettingsManager::ChangeSmoke(world(), row == 1);
}

void Settings::Start() {
    engine::PlayerPrefs& prefs = world().prefs();
    // The stored value is a level, yet it is passed as a row. Row 2 gives level 3; if the engine
    // applies that, 3 is stored, and the next start marks row 3 and gets level 3 again.
    UpdateGraphicsTextures(prefs.GetInt(frontend::keys::kQuality, frontend::keys::kQualityDefault));
    // The sample count was already applied by the quality step, so what this call adds is the
    // row's highlight.
    UpdateGraphicsAntialiasing(prefs.GetInt(frontend::keys::kMsaa, frontend::keys::kMsaaDefault));
    UpdateSmoke(prefs.GetInt(frontend::keys::kSmoke, frontend::keys::kSmokeDefault));
}

}  // namespace game
