#pragma once
// The garage's parking-level panel, built into the place the garage keeps for it
// ("Canvas/LevelSelect"):
//   LevelSelect/Pack               the first pack's list (levels of "Day_Car 1")
//     Level1 ... LevelN            level buttons, each with its "Lock" and "Stars" marks
//     Play                         the play button
//   LevelSelect/Counter            levels won in both packs, out of 315
//   LevelSelect/Back               closes the panel
// and, when the garage has its main menu ("Canvas/MainMenu"), the button "Levels" there that
// opens the panel. The list uses the garage's loading overlay ("Canvas/Loading") when it has
// one.
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/parking/level_select.h"

namespace content {

game::LevelSelect* BuildLevelSelectPanel(engine::World& w, engine::Transform* parent);

}  // namespace content
