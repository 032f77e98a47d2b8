#pragma once
// The game's scenes in build order. The build indices are part of the game's contract: the
// loader is 0, the garage 1, the tuning scene 3, and the pass, winter and no-smoke rules key
// on 4, 6, 7 and 8.
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace content {

namespace scene {
inline constexpr int kLoader = 0;
inline constexpr int kGarage = 1;
inline constexpr int kMenu = 2;
inline constexpr int kTuning = 3;
inline constexpr int kPass = 4;        // "Perevalll": summer pass run, contacts counted
inline constexpr int kPassFree = 5;    // "Perevalll_TP": the pass as an online map
inline constexpr int kWinterMap = 6;   // winter online map: traffic on winter tyres
inline constexpr int kPassWinter = 7;  // "PerevalllWinter": winter pass run
inline constexpr int kHotel = 8;       // indoor map: no tyre smoke
inline constexpr int kParking = 9;     // "Day_Car 1": the parking levels
inline constexpr int kCity = 10;
inline constexpr int kMountains = 11;
inline constexpr int kSquare = 12;
}  // namespace scene

// Scene builders, one per scene; each lives in content/scenes/.
void BuildLoader(engine::World& w);
void BuildGarage(engine::World& w);
void BuildMenu(engine::World& w);
void BuildTuning(engine::World& w);
void BuildPass(engine::World& w);
void BuildPassFree(engine::World& w);
void BuildWinterMap(engine::World& w);
void BuildPassWinter(engine::World& w);
void BuildHotel(engine::World& w);
void BuildParking(engine::World& w);
void BuildCity(engine::World& w);
void BuildMountains(engine::World& w);
void BuildSquare(engine::World& w);

std::vector<engine::SceneEntry> BuildList();

}  // namespace content
