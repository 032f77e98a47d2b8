#pragma once
// The graphics settings: the garage's panel with three rows of choices (quality, anti-aliasing,
// tyre smoke), and the static utility that applies a choice to the engine and stores it.
//
// Every choice is saved at once (these are the only settings saved explicitly). The quality
// panel has four rows, but rows 1 and 2 both give level 3, so a stored quality reads back as
// row 0 or row 3. Anti-aliasing is re-applied after each quality change, because the sample
// count belongs to the render pipeline of the level in use.
#include "engine/core/component.h"
#include "game/frontend/marks.h"

namespace engine {
class World;
}

namespace game {

class QualitySettingsManager {
public:
    // Sets the engine's quality level (a level outside the engine's list is taken to the
    // nearest level), switches the skid marks (level 0: off, density 0; other levels: on,
    // density 1) and stores the level applied under "QualityMY".
    static void ChangeQuality(engine::World& world, int level);
    // Multisample count of the current level's pipeline: row 0 one sample, row 1 two, any
    // other row four. Stores the row under "MsaaMY".
    static void ChangeAntiAliasing(engine::World& world, int row);
    // Tyre smoke of every wheel on or off; stored under "SmokeMY" as 1 or 0.
    static void ChangeSmoke(engine::World& world, bool enabled);

    // Samples for an anti-aliasing row.
    static int SamplesOfRow(int row) { return row == 0 ? 1 : row == 1 ? 2 : 4; }
    // Quality level for a quality row: rows 1 and 2 give level 3, other rows their own number.
    static int LevelOfRow(int row) { return row == 1 || row == 2 ? 3 : row; }
};

class Settings : public engine::Component {
    ENGINE_COMPONENT(Settings)
public:
    Settings() = default;

    // --- editor values: the highlight of each row entry, by row id ----------------------
    frontend::Marks block1ze2;   // quality rows
    frontend::Marks block1ze3;   // anti-aliasing rows
    frontend::Marks blockSmoke;  // smoke rows (may be empty)

    void UpdateGraphicsTextures(int row);
    void UpdateGraphicsAntialiasing(int row);
    void UpdateSmoke(int row);

    // Applies the stored choices: quality, then anti-aliasing, then smoke.
    void Start() override;

private:
    void Highlight(const frontend::Marks& row, int id, const char* what);
};

}  // namespace game
