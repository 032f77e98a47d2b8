#pragma once
// The tuning scene (build index 3): the player's car on a floor, the orbit camera "CM" and the
// canvas of the tuning screen. Objects are named so that a session can reach them by path:
//
//   Canvas/Wallet                      the balance
//   Canvas/Price                       price of the shown item
//   Canvas/Tiles/<tile>                Rims 0, Tyres 1, Fitment 2, BodyPaint 3, RimPaint 4,
//                                      Kit0.. (5 and up), Interior -1, Calipers -2
//   Canvas/SelectButtons/Prev|Next     stepping
//   Canvas/Buy                         the buy button
//   Canvas/BodyPaint/Picker1|Picker2|PaintType, Canvas/RimPaint/Picker1|Picker2|PaintType,
//   Canvas/InteriorPaint/Picker, Canvas/CaliperPaint/Picker: each picker has swatch buttons
//                                      under it ("Canvas/BodyPaint/Picker1/Red")
//   Canvas/SaveBar/Save                the paint panels' save
//   Canvas/Fitment/<Size|Width|Height|Offset|Camber>/Front|Rear|FrontValue|RearValue|
//                                      FrontToRear|RearToFront
//   Canvas/Angles/Angle<id>            camera angles
//   Canvas/Garage                      back to the garage (Canvas/Transition, Canvas/Loading)
#include <string>
#include <vector>

#include "engine/camerarig/virtual_camera.h"
#include "engine/core/gameobject.h"
#include "engine/core/world.h"
#include "engine/math/math.h"
#include "game/garage/t_money.h"
#include "game/tuning/camera_tuning.h"
#include "game/tuning/loader_system.h"

namespace content {

class TuningCarSpawner;

struct TuningUi {
    engine::GameObject* canvas = nullptr;
    game::LoaderSystem* screen = nullptr;  // "TuningScreen"
    game::CameraTuning* cameraTuning = nullptr;
    engine::FreeLook* rig = nullptr;  // "CM"
    TuningCarSpawner* spawner = nullptr;
    game::T_Money* money = nullptr;
};

// The swatches each paint panel offers, by name.
struct Swatch {
    const char* name;
    engine::Color color;
};
const std::vector<Swatch>& PaintSwatches();

// Names of the body-kit tiles, from category 5 on.
inline constexpr int kBodyKitTiles = 4;
// Camera angle buttons: ids 0 .. kCameraAngles - 1.
inline constexpr int kCameraAngles = 4;

// The whole scene. With `withSpawner` false no car is made: a test puts its own car in place
// (and makes it the active player car) before the first frame.
TuningUi BuildTuningScene(engine::World& w, bool withSpawner = true);

}  // namespace content
