#pragma once
// Car models and the wheel catalogue, built as prefab assets and registered in the resources.
//
// A car model is a root object tagged "Player" carrying the vehicle controller, a network view
// and the tuning component, with:
//   Body       renderer, slots: paint, second paint, glass (not painted)
//   Interior   renderer, slot: interior
//   Wheels/<FR|FL|RR|RL>            the corner's fitment frame, holding
//           .../<corner>_Mount      the wheel mount (fitment objects M0..M3), parent of
//           .../<corner>_Wheel      the wheel object (R0..R3), the slot's visual
//           .../<corner>_Collider   the wheel collider (M4..M7)
//   Kit/<slot>/<option k>           body-kit option objects with their own body paint, off
//   Doors/<DoorFL|DoorFR|Hood|Trunk>  opening parts on hinges (models with opening parts),
//   Doors/Shell                      renderer of the openings: jambs, bays and the dome light
//   Trim       renderer, slots: trim, stripe, hub caps (the garage's older colour sets; the
//              trim's ColorLoader colours the trim)
// Rims and calipers come from the wheel catalogue: each rim template carries a rim and a second
// rim slot, the caliper template a caliper slot.
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/math/math.h"

namespace content {

// Every option object is built switched off: the car's stored choice alone switches one on
// (the start step only ever switches options on), so the stock part 0 never stays beside a
// bought one.
struct BodyKitSlot {
    std::string name;  // "Spoiler"
    int options = 3;   // option objects 0..options-1; option 0 is the stock part
};

struct CarModelSpec {
    std::string name = "Car0";
    // Resource path the model is registered under; empty for "Cars/" + name.
    std::string resourcePath;
    // The id the model holds until a spawner sets the real one.
    int carID = 0;
    // Colours of the model's own materials, before any paint is applied.
    engine::Color bodyColor{0.7f, 0.7f, 0.72f, 1.0f};
    engine::Color secondBodyColor{0.15f, 0.15f, 0.15f, 1.0f};
    engine::Color interiorColor{0.2f, 0.18f, 0.16f, 1.0f};
    bool hasSecondBodyColor = true;
    bool hasInterior = true;
    // Engine sound from an outside and a cockpit RPM-driven set instead of the speed-driven one.
    bool rpmSoundSets = false;
    // Doors, hood and trunk on hinges (and the has-doors flag on the controller).
    bool openingParts = true;
    // Body-kit slots: tuning categories 5, 6, ...
    std::vector<BodyKitSlot> bodyKits{{"Spoiler", 3}, {"Bumper", 2}};
    // Wheel placement: half the track (x) and the axle positions (z).
    float halfTrack = 0.78f;
    float frontAxle = 1.3f;
    float rearAxle = -1.25f;
    float wheelHeight = 0.35f;
    float wheelRadius = 0.34f;
    // Tuning-scene camera presets (horizontal axis, vertical axis, orbit radius per angle id).
    std::vector<float> cameraX{0.0f, 90.0f, 180.0f, 270.0f};
    std::vector<float> cameraY{0.5f, 0.4f, 0.5f, 0.4f};
    std::vector<float> cameraR{5.0f, 4.0f, 5.0f, 4.0f};
};

struct WheelsTuningsSpec {
    int rims = 4;
    int tyres = 3;
};

// Builds the model as a prefab asset and registers it under its resource path; returns the
// asset's root.
engine::GameObject* BuildCarModel(engine::World& world, const CarModelSpec& opts = {});

// Builds the wheel catalogue (rim, tyre and caliper templates) and registers it under
// "WheelsTunings".
void BuildWheelsTunings(engine::World& world, const WheelsTuningsSpec& opts = {});

// The car content of a World: the wheel catalogue and the model "Cars/Car0".
void BuildCars(engine::World& world);

// The trim object under a car's root, its slots, and the colours its colour buttons offer.
inline constexpr const char* kCarTrimObject = "Trim";
inline constexpr size_t kTrimSlot = 0, kStripeSlot = 1, kHubSlot = 2;
const std::vector<engine::Color>& CarTrimColours();

// Shaders of the car's materials; each declares the paint properties with defaults.
inline constexpr const char* kCarPaintShader = "TuneDrive/CarPaint";
inline constexpr const char* kRimPaintShader = "TuneDrive/RimPaint";
inline constexpr const char* kInteriorShader = "TuneDrive/Interior";

}  // namespace content
