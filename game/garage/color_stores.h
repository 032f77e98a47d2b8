#pragma once
// The garage's older colour system, beside the per-car paint of T_Rings: it colours shared
// materials directly and keeps their colours in the preference store.
//
//   "CarColor" + car id             int    colour index of that car's ColorLoader (0..7)
//   "CVET_{r,g,b,a}_" + i           float  body material i
//   "CVET_diski_{r,g,b,a}_" + i     float  rim material i
//   "CVET_EL_{r,g,b,a}_" + i        float  element material i
//   "canColor"                      int    1 once the first-start body colours are written
//
// Every list is walked over its own length in both directions, so a restore reads exactly what
// a save writes; keys of an older save with more or fewer entries are simply left unread or
// read with their default.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/render/material.h"
#include "engine/ui/color_picker.h"

namespace engine {
class World;
}

namespace game {

// Colour buttons: a button stores its colour index for the current car and recolours the
// player car's ColorLoader material.
class ColorPicker final : public engine::Component {
    ENGINE_COMPONENT(ColorPicker)
public:
    ColorPicker() = default;
    std::vector<engine::Color> Colors;

    void SetColor(int index);
};

// On a car: gives its material the colour whose index is stored for its car.
class ColorLoader final : public engine::Component {
    ENGINE_COMPONENT(ColorLoader)
public:
    ColorLoader() = default;
    std::vector<engine::Color> Colors;  // indices 0 to 7 are used
    engine::MaterialPtr mat;
    std::string CarID = "0";  // the car id in decimal, as in its key

    static constexpr int kUsedColours = 8;
    void Start() override;
};

// The colour-selection panel of the garage: restores the three material lists at every garage
// start, saves them on request, and shows or hides the panel.
class ColorSelector final : public engine::Component {
    ENGINE_COMPONENT(ColorSelector)
public:
    ColorSelector() = default;

    std::vector<engine::MaterialPtr> mat;            // body materials, by car id
    std::vector<engine::MaterialPtr> matOfDisk;      // rim materials
    std::vector<engine::MaterialPtr> matOfElements;  // element materials
    engine::Ref<engine::GameObject> button1;         // the panel's open button
    engine::Ref<engine::GameObject> tem1, tem2, tem3, tem4, tem5, tem6;  // the panel's parts

    // The car id of the car shown in the showroom (one per World; 0 at launch).
    static int& IdOfCar(engine::World& world);

    // Body colours written at the first start (opaque white), and the count of those keys.
    static constexpr int kFirstStartBodyColours = 22;

    void canvas_ON();
    void canvas_OFF();
    // Stores every material's colour and saves the preference store.
    void ConcretniySave();

    void Awake() override;
};

// Connects a colour-picker control to the body material of the shown car.
class CarMaterialPainter final : public engine::Component {
    ENGINE_COMPONENT(CarMaterialPainter)
public:
    CarMaterialPainter() = default;

    std::vector<engine::MaterialPtr> mat;  // the body material of each car id
    engine::MaterialPtr material;          // the one currently coloured
    engine::Ref<engine::ColorPicker> picker;
    bool getStartingColorFromMaterial = true;

    void OnChangeColor(engine::Color c);
    void Start() override;

private:
    // mat at the shown car's id; null (with a warning) when the list has none there.
    engine::MaterialPtr ShownCarMaterial();
};

}  // namespace game
