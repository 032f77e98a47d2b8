#pragma once
// The parking levels of the first pack (suffix ""), played in "Day_Car 1": each level is a
// prefab asset registered by address, with its park place under "ParkingManager/Park Place"
// (corner, front and back triggers), its cones (light bodies that a car pushes away), parked
// cars with alarms, and on some levels a checkpoint chain with an indicator light.
//
// The car starts at the scene's spawn point (0, 0, 0) facing +z; every park place faces +z.
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/math/math.h"

namespace content {

// Addresses of the pack's levels, in level order: "Parking/Level 1", ...
std::vector<std::string> ParkingLevelAddresses();
// Where each level's park place lies (its centre on the ground).
std::vector<engine::Vector3> ParkingPlaceCentres();

// A cone's mass, kilograms: light enough to be pushed aside by a car.
inline constexpr float kConeMass = 4.0f;

// Builds the level assets and registers them by address; once per World.
void RegisterParkingLevels(engine::World& world);

// The park place's trigger layout, shared by every level (sized for the game's cars: a body
// about 1.9 m wide and 3.8 m long, its end markers 0.2 m inside its ends).
struct ParkPlaceLayout {
    float cornerX = 0.6f;  // corner triggers at (+-cornerX, y, +-cornerZ)
    float cornerZ = 1.4f;
    float cornerSize = 0.3f;
    float endZ = 1.7f;  // front trigger at +endZ, back trigger at -endZ
    engine::Vector3 endSize{2.0f, 1.0f, 0.8f};
    float y = 0.7f;  // height of the trigger centres above the ground
};

}  // namespace content
