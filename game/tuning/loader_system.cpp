/*
 * Runs item selection and buying in the tuning scene. Start restores the stored choices,
 * SelectTuning makes a category current, and the step and buy buttons then work on the pair
 * FlagForTuning and FlagForCurrent. The player prefs hold, per car, what is bought and what is
 * equipped. Rims and tyres are indexes into the wheel catalogue, while body-kit options are
 * objects of the car that are switched on and off. Start has to come first, because it fills
 * tRings, ArrayForTuning and FlagsForCurrentTuning, which stepping relies on.
 */
#include "game/tuning/loader_system.h"

#include <algorithm>
#include <limits>

#include "engine/camerarig/virtual_camera.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_registry.h"
#include "game/cars/wheels_tunings.h"

namespace game {

namespace {

constexpr const char* kCarIdKey = "CarID";
constexpr int kGarageBuildIndex = 1;

// These two take their items from the wheel catalogue rather than from ArrayForTuning, and their
// remembered flags hold an index in element 0 instead of one mark per option.
bool IsWheelCategory(int c) {
    return c == TuningCategory::Rims || c == TuningCategory::Tyres;
}

}  // namespace

// ------------------------------------------------------------------------------ helpers

int LoaderSystem::Car() const {
    // Read from the prefs on each use, so the keys built with it follow the stored car; car 0 when
    // nothing is stored.
    return Prefs().GetInt(kCarIdKey, 0);
}

engine::PlayerPrefs& LoaderSystem::Prefs() const {
    return world().prefs();
}

bool LoaderSystem::Bought(int category, int item) const {
    // Only a stored 1 counts as bought. An absent key means not bought, for item 0 as well, so
    // callers that treat item 0 as free test for that themselves.
    return Prefs().GetInt(tuning::KuplenoKey(category, item, Car()), 0) == 1;
}

void LoaderSystem::Equip(int category, int item) {
    Prefs().SetInt(tuning::TunedKey(category, Car()), item);
}

void LoaderSystem::SetPrice(int category, int item) {
    if (priceCoin) priceCoin->set_text(tuning::PriceText(tuning::Price(category, item)));
}

void LoaderSystem::SetShown(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}

void LoaderSystem::ShowBuyButton(bool shown) {
    SetShown(buyButton, shown);
}

void LoaderSystem::ApplyBuyRule(int category) {
    // An unbought item such as 2 only brings up the button; the equipped key keeps its earlier
    // value, so a mere preview is not stored. Item 0 is equipped without a purchase.
    if (!Bought(category, FlagForCurrent) && FlagForCurrent != 0) {
        ShowBuyButton(true);
        return;
    }
    ShowBuyButton(false);
    Equip(category, FlagForCurrent);
}

int LoaderSystem::WheelTemplates(int category) const {
    WheelsTunings* catalogue = WheelsTunings::Instance(world());
    if (!catalogue) return 0;
    // Any category other than Rims gets the tyre count, so callers pass only the two wheel
    // categories.
    const auto& list = category == TuningCategory::Rims ? catalogue->disks : catalogue->tires;
    return static_cast<int>(list.size());
}

int LoaderSystem::StoredItem(int category, int count) const {
    const std::string key = tuning::TunedKey(category, Car());
    int item = Prefs().GetInt(key, 0);
    // The stored index may come from a longer list. With 4 items a stored 5 gives 0 and a log
    // line, and the key itself is left as it is. With a count of 0 the result is still 0, so a
    // caller cannot take it as proof that an item exists.
    if (item >= 0 && item < count) return item;
    if (item != 0)
        world().log().Warning("Stored '" + key + "' = " + std::to_string(item) +
                              " does not fit this car (" + std::to_string(count) +
                              " items); using item 0");
    return 0;
}

// ------------------------------------------------------------------------------ start

void LoaderSystem::Start() {
    engine::PlayerPrefs& prefs = Prefs();
    const int car = Car();
    const std::string carText = std::to_string(car);

    // The screen opens on rims with the equipped rim as the current item.
    const int rim = StoredItem(TuningCategory::Rims, WheelTemplates(TuningCategory::Rims));
    SetPrice(FlagForTuning, rim);
    FlagForTuning = TuningCategory::Rims;
    FlagForCurrent = rim;

    // The preset sliders start at the stored presets without repainting the car: its own
    // start step has applied them already. A stored index outside its table gave the car
    // preset 0, so the slider shows 0 as well (and a save stores what the car shows).
    auto storedPreset = [&](const char* word, int count) {
        const std::string key = carText + word;
        const int i = prefs.GetInt(key, 0);
        return i >= 0 && i < count ? i : 0;
    };
    if (SliderForPaintType)
        SliderForPaintType->SetValueWithoutNotify(static_cast<float>(
            storedPreset("PaintType", static_cast<int>(T_Rings::paintTypes.size()))));
    if (SliderForPaintTypeDisks)
        SliderForPaintTypeDisks->SetValueWithoutNotify(static_cast<float>(
            storedPreset("PaintTypeDisks", static_cast<int>(T_Rings::diskPaintTypes.size()))));

    // Sets the button by the same test as ApplyBuyRule but equips nothing, so opening the screen
    // does not rewrite the equipped key.
    ShowBuyButton(!Bought(TuningCategory::Rims, FlagForCurrent) && FlagForCurrent != 0);

    // Without an active car Start ends below, after the sliders and the price are set but before
    // the remembered items are built and the camera is attached.
    engine::CarController* active = engine::VehicleRegistry::Of(world()).activePlayerVehicle();
    T_Rings* rings =
        active && active->gameObject() ? active->gameObject()->GetComponent<T_Rings>() : nullptr;
    if (!rings) {
        world().log().Error("LoaderSystem: there is no active player car with a tuning component");
        return;
    }
    tRings = rings;
    paintType = rings->GetCurrentPaintType();
    // Kept so that StepWheel can repaint newly fitted rims with the preset in use.
    paintTypeDisks = rings->GetCurrentPaintTypeDisks();
    ArrayForTuning = rings->ArrayForTuning;
    razval = rings->razval;
    SpritesForIcons = rings->SpritesForIcons;

    // Remembered items: rims and tyres keep the index in element 0, so they always get one.
    FlagsForCurrentTuning.assign(ArrayForTuning.size(), {});
    for (size_t i = 0; i < ArrayForTuning.size(); ++i) {
        int length = ArrayForTuning[i].Length();
        if (IsWheelCategory(static_cast<int>(i))) length = std::max(length, 1);
        FlagsForCurrentTuning[i].assign(static_cast<size_t>(length), 0);
    }
    for (size_t i = 0; i < ArrayForTuning.size(); ++i) {
        const int c = static_cast<int>(i);
        std::vector<int>& flags = FlagsForCurrentTuning[i];
        if (c == TuningCategory::Rims) {
            flags[0] = rim;
            // The checked index is used, so a stored rim that does not fit shows as item 0 on the
            // car as well as in the panel.
            rings->SetDisks(rim);
        } else if (c == TuningCategory::Tyres) {
            flags[0] = StoredItem(c, WheelTemplates(c));
            rings->SetTyres(flags[0]);
        } else if (c == TuningCategory::BodyPaint || c == TuningCategory::RimPaint) {
            // Paint categories remember nothing.
        } else if (!flags.empty()) {
            // Exactly one option gets the mark that CurrentTuning later searches for: four options
            // with item 2 stored give 0, 0, 1, 0.
            flags[static_cast<size_t>(StoredItem(c, static_cast<int>(flags.size())))] = 1;
        }
    }

    // Tiles of categories the car lacks are hidden; the body-kit tiles show the car's icons.
    for (size_t i = ArrayForTuning.size(); i < PlashkiTuning.size(); ++i)
        SetShown(PlashkiTuning[i], false);
    for (size_t k = 0; k < SpritesForIcons.size(); ++k) {
        // Icon k belongs to the tile k places after the first body-kit tile; icons with no tile
        // are passed over.
        const size_t tile = TuningCategory::FirstBodyKit + k;
        if (tile < PlashkiTuning.size() && PlashkiTuning[tile])
            if (auto* image = PlashkiTuning[tile]->GetComponent<engine::Image>())
                image->sprite = SpritesForIcons[k];
        world().log().Info(std::to_string(k));
    }

    if (engine::GameObject* cm = world().FindWithTag("CM")) {
        if (auto* rig = cm->GetComponent<engine::FreeLook>()) {
            rig->follow = rings->transform();
            rig->lookAt = rings->transform();
        }
    }

    CamberStepAtStart();
}

// ------------------------------------------------------------------------------ categories

int LoaderSystem::CurrentTuning() const {
    const int c = FlagForTuning;
    // Categories below 0 have no slot in the remembered flags, so they have to leave before c is
    // used as an index.
    if (c < 0) return 1;
    if (static_cast<size_t>(c) >= FlagsForCurrentTuning.size()) return 0;
    const std::vector<int>& flags = FlagsForCurrentTuning[static_cast<size_t>(c)];
    if (IsWheelCategory(c)) return flags.empty() ? 0 : flags[0];
    // The position of the mark is the item, so 0, 0, 1, 0 gives 2; flags without a mark give 0.
    auto it = std::find(flags.begin(), flags.end(), 1);
    return it == flags.end() ? 0 : static_cast<int>(it - flags.begin());
}

void LoaderSystem::ChangeCurrentTuning(int sign) {
    const int c = FlagForTuning;
    if (c < 0 || static_cast<size_t>(c) >= FlagsForCurrentTuning.size()) return;
    std::vector<int>& flags = FlagsForCurrentTuning[static_cast<size_t>(c)];
    // For rims and tyres sign is ignored: FlagForCurrent must already hold the new item.
    if (IsWheelCategory(c)) {
        if (!flags.empty()) flags[0] = FlagForCurrent;
        return;
    }
    auto it = std::find(flags.begin(), flags.end(), 1);
    if (it == flags.end()) return;
    // Signed, so that a step back from 0 gives -1 and fails the range test instead of wrapping.
    // From 0, 0, 1, 0 a step of +1 gives 0, 0, 0, 1. A target out of range would leave no mark at
    // all; StepOption checks the range before it calls.
    const long long to = (it - flags.begin()) + static_cast<long long>(sign);
    *it = 0;
    if (to >= 0 && to < static_cast<long long>(flags.size())) flags[static_cast<size_t>(to)] = 1;
}

void LoaderSystem::SelectTuning(int category) {
    // CaliperPaint is the lowest id accepted. There is no upper limit here; for ids past the
    // remembered flags CurrentTuning gives item 0.
    if (category < TuningCategory::CaliperPaint) {
        world().log().Warning("LoaderSystem: no tuning category " + std::to_string(category));
        return;
    }
    FlagForTuning = category;
    // CurrentTuning reads FlagForTuning, so the category has to be set first.
    FlagForCurrent = CurrentTuning();
    world().log().Info(std::to_string(FlagForTuning) + "FlagForTuning");
    world().log().Info(std::to_string(FlagForCurrent) + "FlagForCurrent");
    SetShown(SelectButtons, true);
    ApplyBuyRule(category);
    SetPrice(category, FlagForCurrent);

    // Which panel the category opens; the step buttons serve every category that has items.
    const bool fitment = category == TuningCategory::WheelFitment;
    const bool body = category == TuningCategory::BodyPaint;
    const bool rims = category == TuningCategory::RimPaint;
    const bool salon = category == TuningCategory::InteriorPaint;
    const bool calipers = category == TuningCategory::CaliperPaint;
    const bool paint = body || rims || salon || calipers;
    // Has to follow ApplyBuyRule, which may have just turned the buy button on; these panels have
    // no items to step through or buy.
    if (fitment || paint) {
        ShowBuyButton(false);
        SetShown(SelectButtons, false);
    }
    // Each panel is set on every call, so choosing one category also closes the panel of the one
    // before.
    SetShown(WheelSettings, fitment);
    SetShown(ColorkuzovSettings, body);
    SetShown(ColorDiskiSettings, rims);
    SetShown(ColorSalonSettings, salon);
    SetShown(ColorCalipersSettings, calipers);
    SetShown(PlashkaSave, paint);

    if (fitment) LoadFitmentSliders();
    if (paint) PresetPickers(category);
}

// ------------------------------------------------------------------------------ stepping

void LoaderSystem::StepWheel(int category, int to, bool forward) {
    T_Rings* rings = tRings.get();
    FlagForCurrent = to;
    if (rings) {
        // New rims and calipers take the paint the car shows now, the panel's unsaved previews
        // included, not the stored paint they would register with: what the car shows and what
        // the paint panel's save stores stay the same.
        const engine::Color disks = rings->GetColorDisks();
        const engine::Color disks2 = rings->GetColorDisks2();
        const engine::Color calipers = rings->GetColorCalipers();
        // Asked before the swap, so that a colour is put back only if it was read from a part the
        // car had.
        const bool hadDisks = rings->HasDisks(), hadDisks2 = rings->TwoColorDisks();
        const bool hadCalipers = rings->HasCalipers();
        if (category == TuningCategory::Rims)
            rings->SetDisks(to);
        else
            rings->SetTyres(to);
        if (hadDisks) rings->SetDisksColor(disks, paintTypeDisks);
        if (hadDisks2) rings->SetDisksColor2(disks2, paintTypeDisks);
        if (hadCalipers) rings->SetCalipersColor(calipers);
    }
    // A car with fewer groups has no slot for this category; the step still works, but a later
    // SelectTuning then starts from item 0.
    std::vector<int>* flags = static_cast<size_t>(category) < FlagsForCurrentTuning.size()
                                  ? &FlagsForCurrentTuning[static_cast<size_t>(category)]
                                  : nullptr;
    if (flags && !flags->empty()) (*flags)[0] = FlagForCurrent;
    // Backwards the price is set before the ownership test, forwards after it; the label
    // ends the same either way.
    if (!forward) SetPrice(category, FlagForCurrent);
    // Stepping equips only what has been bought: even the stock item 0 needs the tile (or a
    // purchase) when it is reached by stepping back.
    if (Bought(category, FlagForCurrent)) {
        ShowBuyButton(false);
        Equip(category, FlagForCurrent);
    } else {
        ShowBuyButton(true);
    }
    if (forward) SetPrice(category, FlagForCurrent);
}

void LoaderSystem::StepOption(int sign) {
    const int c = FlagForTuning;
    if (static_cast<size_t>(c) >= ArrayForTuning.size()) return;
    const TuningOptionGroup& group = ArrayForTuning[static_cast<size_t>(c)];
    const int to = FlagForCurrent + sign;
    // Stepping stops at both ends and does not wrap: with 3 options, next at item 2 would give 3
    // and does nothing. Checking the current item too keeps both lookups below in range.
    if (FlagForCurrent < 0 || FlagForCurrent >= group.Length() || to < 0 || to >= group.Length())
        return;
    // An option may have no object; the step still counts, with nothing to switch for that side.
    if (engine::GameObject* off = group[FlagForCurrent]) off->SetActive(false);
    if (engine::GameObject* on = group[to]) on->SetActive(true);
    FlagForCurrent = to;
    // The mark is moved by sign from where it stands, not set from FlagForCurrent, so the two
    // agree afterwards only if they agreed before.
    ChangeCurrentTuning(sign);
    ApplyBuyRule(c);
    SetPrice(c, FlagForCurrent);
}

void LoaderSystem::NextButton() {
    const int c = FlagForTuning;
    // A category that matches neither branch has nothing to step, and the press is ignored.
    if (c >= TuningCategory::FirstBodyKit) {
        StepOption(+1);
    } else if (IsWheelCategory(c)) {
        // With 5 templates the last step is from 3 to 4. Without a catalogue the count is 0, so
        // the limit is -1 and no item passes.
        if (FlagForCurrent < 0 || FlagForCurrent >= WheelTemplates(c) - 1) return;
        StepWheel(c, FlagForCurrent + 1, true);
    }
}

void LoaderSystem::PrevButton() {
    const int c = FlagForTuning;
    if (c >= TuningCategory::FirstBodyKit) {
        StepOption(-1);
    } else if (IsWheelCategory(c)) {
        // Capping at the template count first brings an index past the end back to the last
        // template: item 9 of 4 goes to 3, while item 2 goes to 1. With no templates the result is
        // -1 and is refused.
        const int to = std::min(FlagForCurrent, WheelTemplates(c)) - 1;
        if (FlagForCurrent <= 0 || to < 0) return;
        StepWheel(c, to, false);
    }
}

// ------------------------------------------------------------------------------ buying

void LoaderSystem::BuyButton() {
    if (!tMoney) {
        world().log().Error("LoaderSystem: the scene has no wallet; nothing bought");
        return;
    }
    const long long price = tuning::Price(FlagForTuning, FlagForCurrent);
    // A balance equal to the price buys; a short one buys nothing, silently.
    if (static_cast<long long>(tMoney->GetMoney()) < price) return;
    Prefs().SetInt(tuning::KuplenoKey(FlagForTuning, FlagForCurrent, Car()), 1);
    // The price is negated because it is taken off the balance. Capping it at the largest int
    // first keeps the cast from wrapping and the negation from overflowing.
    tMoney->SetMoney(
        -static_cast<int>(std::min<long long>(price, std::numeric_limits<int>::max())));
    ShowBuyButton(false);
    // Stepping has already put the item on the car, so buying only needs to store it as equipped.
    Equip(FlagForTuning, FlagForCurrent);
}

// ------------------------------------------------------------------------------ leaving

void LoaderSystem::PerehodVGarage() {
    // Only brings up the scene's object; the change of scene happens in returnGarage.
    SetShown(perehodInGarage, true);
}

void LoaderSystem::returnGarage() {
    // The overlay goes up before the load is requested, because an asynchronous load leaves this
    // scene on screen for a while.
    SetShown(Loading, true);
    world().LoadSceneAsync(kGarageBuildIndex);
}

}  // namespace game
