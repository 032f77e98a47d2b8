#pragma once
// The tuning scene's one controller. The player picks a category by its tile, steps through
// the rims, tyres and body-kit options (each shown on the car at once), buys the shown item
// with the wallet, paints the car in four paint panels, sets the wheel fitment with ten
// sliders, and goes back to the garage.
//
// What is stored: "Kupleno" keys for bought items, "Tuned" keys for equipped ones, the paint
// keys at the paint panel's save and each fitment key as its slider moves. The car's own start
// step applies them in every later scene.
#include <array>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "game/cars/paint_type.h"
#include "game/cars/t_rings.h"
#include "game/cars/tuning_option_group.h"
#include "game/garage/t_money.h"
#include "game/tuning/tuning_rules.h"

namespace engine {
class PlayerPrefs;
}

namespace game {

class LoaderSystem : public engine::Component {
    ENGINE_COMPONENT(LoaderSystem)
public:
    LoaderSystem() = default;

    // --- scene values: categories, buying, leaving -----------------------------------------
    engine::Ref<engine::GameObject> PlashkaSave;  // the paint panels' save bar
    engine::Ref<engine::GameObject> Loading;      // overlay shown when leaving
    engine::Ref<engine::Label> priceCoin;
    engine::Ref<T_Money> tMoney;
    engine::Ref<engine::GameObject> buyButton;
    // Tile i belongs to category i; each carries an image.
    std::vector<engine::Ref<engine::GameObject>> PlashkiTuning;
    engine::Ref<engine::GameObject> ColorDiskiSettings;
    engine::Ref<engine::GameObject> ColorkuzovSettings;
    engine::Ref<engine::GameObject> ColorSalonSettings;
    engine::Ref<engine::GameObject> ColorCalipersSettings;
    engine::Ref<engine::GameObject> WheelSettings;
    engine::Ref<engine::GameObject> SelectButtons;  // holds the next and previous buttons
    engine::Ref<engine::GameObject> perehodInGarage;

    int FlagForTuning = 0;   // the current category (its scene value is read once at start)
    int FlagForCurrent = 0;  // the current item of the current category

    // Taken over from the car at start: its option groups. Elements name the car's own
    // objects, so switching one here switches it on the car.
    std::vector<TuningOptionGroup> ArrayForTuning;
    // The remembered item of every category from 0 up (see CurrentTuning).
    std::vector<std::vector<int>> FlagsForCurrentTuning;

    // --- scene values: paint panels --------------------------------------------------------
    engine::Ref<engine::Slider> SliderForPaintType;       // body preset, 0..3
    engine::Ref<engine::Slider> SliderForPaintTypeDisks;  // rim preset, 0..2
    // Element 0 the first colour, element 1 the second; each object carries a colour picker.
    std::array<engine::Ref<engine::GameObject>, 2> ColorPeekersKuzov;
    std::array<engine::Ref<engine::GameObject>, 2> ColorPeekersDiski;

    // --- scene values: fitment panel -------------------------------------------------------
    engine::Ref<engine::Slider> SliderForSizeOfWheel, SliderForSizeOfWheelREAR;
    engine::Ref<engine::Slider> SliderForWidthOfWheel, SliderForWidthOfWheelREAR;
    engine::Ref<engine::Slider> SliderForHeightOfWheel, SliderForHeightOfWheelREAR;
    engine::Ref<engine::Slider> SliderForDepartureOfWheel, SliderForDepartureOfWheelREAR;
    engine::Ref<engine::Slider> SliderForCollapseOfWheel, SliderForCollapseOfWheelREAR;
    engine::Ref<engine::Label> SliderTextSizeFront, SliderTextSizeREAR;
    engine::Ref<engine::Label> SliderTextWidthFront, SliderTextWidthREAR;
    engine::Ref<engine::Label> SliderTextHeightFront, SliderTextHeightREAR;
    engine::Ref<engine::Label> SliderTextDepartureFront, SliderTextDepartureREAR;
    engine::Ref<engine::Label> SliderTextCollapseFront, SliderTextCollapseREAR;

    // --- categories, stepping, buying (bound to the scene's controls) ----------------------
    void SelectTuning(int category);
    void NextButton();
    void PrevButton();
    void BuyButton();
    void PerehodVGarage();
    void returnGarage();
    // The current item of the current category: 1 for a paint category below 0, the
    // remembered index for rims and tyres, else the option marked in the remembered flags.
    int CurrentTuning() const;
    // Moves the remembered item of the current category by sign (+1 or -1).
    void ChangeCurrentTuning(int sign);

    // --- paint panels ----------------------------------------------------------------------
    void ChangeColorKuzov1(engine::Color c);
    void ChangeColorKuzov2(engine::Color c);
    void ChangeColorDiski1(engine::Color c);
    void ChangeColorDiski2(engine::Color c);
    void ChangeColorSalon(engine::Color c);
    void ChangeCalipersColor(engine::Color c);
    void ChangeColorType(float v);
    void ChangeColorTypeDisks(float v);
    void SaveColorButton();
    // The colour stored under key + "R", "G", "B", each 1 when absent (as the car itself
    // reads it, so a panel opened on a car with nothing stored shows the car's own white);
    // alpha 1.
    static engine::Color GetColor(const engine::PlayerPrefs& prefs, const std::string& key);
    // Stores red, green and blue under key + "R", "G", "B"; alpha is never stored.
    static void SaveColor(engine::PlayerPrefs& prefs, engine::Color c, const std::string& key);

    // --- fitment panel ---------------------------------------------------------------------
    void ChangeSizeOfWheelsFront();
    void ChangeSizeOfWheelsFrontREAR();
    void ChangeWidthOfWheelsFront();
    void ChangeWidthOfWheelsFrontREAR();
    void ChangeHeighOfWheelsFront();
    void ChangeHeighOfWheelsFrontREAR();
    void ChangeDepartureOfWheelsFront();
    void ChangeDepartureOfWheelsFrontREAR();
    void ChangeCollapseOfWheelsFront();
    void ChangeCollapseOfWheelsFrontREAR();
    void RepeatSizeWheelFront();
    void RepeatSizeWheelRear();
    void RepeatWidthWheelFront();
    void RepeatWidthWheelRear();
    void RepeatHeightWheelFront();
    void RepeatHeightWheelRear();
    void RepeatDepartureWheelFront();
    void RepeatDepartureWheelRear();
    void RepeatCollapseWheelFront();
    void RepeatCollapseWheelRear();

    // --- read by tests and the host ----------------------------------------------------------
    T_Rings* car() const { return tRings.get(); }
    const PaintType& currentPaintType() const { return paintType; }
    const PaintType& currentPaintTypeDisks() const { return paintTypeDisks; }
    const std::vector<engine::SpritePtr>& spritesForIcons() const { return SpritesForIcons; }

    void Start() override;

private:
    // One fitment value: its sliders, labels, key word and label rule.
    struct FitmentValue;
    enum class Fit { Size, Width, Height, Departure, Collapse };
    enum class Axle { Front, Rear };

    int Car() const;
    engine::PlayerPrefs& Prefs() const;
    bool Bought(int category, int item) const;
    void Equip(int category, int item);
    void SetPrice(int category, int item);
    void ShowBuyButton(bool shown);
    // Shows the buy button for an unbought item other than 0; otherwise hides it and equips
    // the item.
    void ApplyBuyRule(int category);
    // Number of rim or tyre templates in the wheel catalogue (0 without one).
    int WheelTemplates(int category) const;
    // A stored equipped index that fits the category on this car, else 0 (with a log line).
    int StoredItem(int category, int count) const;
    void StepWheel(int category, int to, bool forward);
    void StepOption(int sign);

    void PresetPickers(int category);
    engine::Color GetColorByType(PaintDetail::Part part) const;

    void LoadFitmentSliders();
    void CamberStepAtStart();
    void ApplyFitment(Fit fit, Axle axle);
    void RepeatFitment(Fit fit, Axle from);
    engine::Slider* SliderOf(Fit fit, Axle axle) const;
    engine::Label* LabelOf(Fit fit, Axle axle) const;
    std::string FitmentKey(Fit fit, Axle axle) const;

    static void SetShown(const engine::Ref<engine::GameObject>& go, bool shown);

    std::vector<engine::SpritePtr> SpritesForIcons;       // icons of the body-kit tiles
    std::vector<engine::Ref<engine::GameObject>> razval;  // R0..R3 of the car
    engine::Ref<T_Rings> tRings;
    PaintType paintType;       // body preset in use
    PaintType paintTypeDisks;  // rim preset in use
};

}  // namespace game
