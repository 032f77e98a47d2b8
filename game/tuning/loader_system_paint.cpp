// The tuning screen's paint panels: body, rims, interior and calipers. Every change shows on
// the car at once; nothing is stored until the save button, which stores both presets and
// every colour now on the car and saves the store.
#include <cmath>

#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/ui/color_picker.h"
#include "game/tuning/loader_system.h"

namespace game {

namespace {

using engine::Color;
using Part = PaintDetail::Part;

// The key word of a paintable part; anything outside the six kinds takes the body's.
const char* WordOf(Part part) {
    switch (part) {
        case Part::Body:
            return "Color";
        case Part::Body2:
            return "Color1";
        case Part::Wheel:
            return "Diski";
        case Part::Wheel2:
            return "Diski1";
        case Part::Salon:
            return "Salon";
        case Part::Calipers:
            return "Calipers";
    }
    return "Color";
}

// The preset index a slider value names (truncated toward zero); -1 when it is not one of the
// table's indices.
template <size_t N>
int PresetIndex(float v) {
    if (!std::isfinite(v)) return -1;
    const float t = std::trunc(v);
    return t >= 0.0f && t < static_cast<float>(N) ? static_cast<int>(t) : -1;
}

engine::ColorPicker* PickerOn(const engine::Ref<engine::GameObject>& go) {
    return go ? go->GetComponent<engine::ColorPicker>() : nullptr;
}

}  // namespace

Color LoaderSystem::GetColor(const engine::PlayerPrefs& prefs, const std::string& key) {
    // The default is the car's own: a colour never stored is white on the car, so the picker
    // opened on it must show white too, or opening the panel would repaint the car black.
    return {prefs.GetFloat(key + "R", 1.0f), prefs.GetFloat(key + "G", 1.0f),
            prefs.GetFloat(key + "B", 1.0f), 1.0f};
}

void LoaderSystem::SaveColor(engine::PlayerPrefs& prefs, Color c, const std::string& key) {
    prefs.SetFloat(key + "R", c.r);
    prefs.SetFloat(key + "G", c.g);
    prefs.SetFloat(key + "B", c.b);
}

Color LoaderSystem::GetColorByType(Part part) const {
    const int car = tRings ? tRings->carID : Car();
    return GetColor(Prefs(), std::to_string(car) + WordOf(part));
}

void LoaderSystem::PresetPickers(int category) {
    T_Rings* rings = tRings.get();
    // Setting a picker's colour raises its colour-changed event, which paints the car: the
    // panel's parts show the stored colours again.
    auto preset = [this](const engine::Ref<engine::GameObject>& holder, Part part) {
        SetShown(holder, true);
        if (engine::ColorPicker* picker = PickerOn(holder)) picker->set_color(GetColorByType(part));
    };
    auto presetChild = [this](const engine::Ref<engine::GameObject>& panel, Part part) {
        if (!panel) return;
        if (auto* picker = panel->GetComponentInChildren<engine::ColorPicker>())
            picker->set_color(GetColorByType(part));
    };
    switch (category) {
        case TuningCategory::BodyPaint:
            preset(ColorPeekersKuzov[0], Part::Body);
            if (rings && rings->TwoColorKuzov()) preset(ColorPeekersKuzov[1], Part::Body2);
            break;
        case TuningCategory::RimPaint:
            preset(ColorPeekersDiski[0], Part::Wheel);
            if (rings && rings->TwoColorDisks()) preset(ColorPeekersDiski[1], Part::Wheel2);
            break;
        case TuningCategory::InteriorPaint:
            presetChild(ColorSalonSettings, Part::Salon);
            break;
        case TuningCategory::CaliperPaint:
            presetChild(ColorCalipersSettings, Part::Calipers);
            break;
        default:
            break;
    }
}

void LoaderSystem::ChangeColorKuzov1(Color c) {
    if (tRings) tRings->SetColorKuzov(c, paintType);
}

void LoaderSystem::ChangeColorKuzov2(Color c) {
    if (tRings) tRings->SetColorKuzov2(c, paintType);
}

void LoaderSystem::ChangeColorDiski1(Color c) {
    if (tRings) tRings->SetDisksColor(c, paintTypeDisks);
}

void LoaderSystem::ChangeColorDiski2(Color c) {
    if (tRings) tRings->SetDisksColor2(c, paintTypeDisks);
}

void LoaderSystem::ChangeColorSalon(Color c) {
    if (tRings) tRings->SetSalonColor(c);
}

void LoaderSystem::ChangeCalipersColor(Color c) {
    if (tRings) tRings->SetCalipersColor(c);
}

void LoaderSystem::ChangeColorType(float v) {
    const int index = PresetIndex<T_Rings::paintTypes.size()>(v);
    if (index < 0) {
        world().log().Warning("LoaderSystem: body paint type " + std::to_string(v) +
                              " is not a preset; ignored");
        return;
    }
    paintType = T_Rings::paintTypes[static_cast<size_t>(index)];
    if (tRings) tRings->SetPaintType(paintType);
}

void LoaderSystem::ChangeColorTypeDisks(float v) {
    const int index = PresetIndex<T_Rings::diskPaintTypes.size()>(v);
    if (index < 0) {
        world().log().Warning("LoaderSystem: rim paint type " + std::to_string(v) +
                              " is not a preset; ignored");
        return;
    }
    paintTypeDisks = T_Rings::diskPaintTypes[static_cast<size_t>(index)];
    if (tRings) tRings->SetPaintTypeDisks(paintTypeDisks);
}

void LoaderSystem::SaveColorButton() {
    engine::PlayerPrefs& prefs = Prefs();
    const std::string car = std::to_string(Car());

    // A preset index outside its table is never stored: the car would only fall back to
    // preset 0 when reading it.
    auto savePreset = [&](const engine::Ref<engine::Slider>& slider, int index, const char* word) {
        if (!slider) return;
        if (index < 0) {
            world().log().Warning("LoaderSystem: " + std::string(word) + " slider at " +
                                  std::to_string(slider->value()) + " names no preset; not stored");
            return;
        }
        prefs.SetInt(car + word, index);
    };
    savePreset(SliderForPaintType,
               SliderForPaintType
                   ? PresetIndex<T_Rings::paintTypes.size()>(SliderForPaintType->value())
                   : -1,
               "PaintType");
    savePreset(SliderForPaintTypeDisks,
               SliderForPaintTypeDisks
                   ? PresetIndex<T_Rings::diskPaintTypes.size()>(SliderForPaintTypeDisks->value())
                   : -1,
               "PaintTypeDisks");

    // The colours saved are the ones on the car, so every preview since the scene started is
    // kept, also those of panels not open now.
    if (T_Rings* rings = tRings.get()) {
        SaveColor(prefs, rings->GetColorKuzov(), car + "Color");
        if (rings->TwoColorKuzov()) SaveColor(prefs, rings->GetColorKuzov2(), car + "Color1");
        // Like every other optional kind, the rim colour is stored only from rim parts: a
        // car showing none (its wheels could not be made) must not overwrite the player's
        // stored rim colour with black.
        if (rings->HasDisks()) SaveColor(prefs, rings->GetColorDisks(), car + "Diski");
        if (rings->TwoColorDisks()) SaveColor(prefs, rings->GetColorDisks2(), car + "Diski1");
        if (rings->HasSalon()) SaveColor(prefs, rings->GetColorSalon(), car + "Salon");
        if (rings->HasCalipers()) SaveColor(prefs, rings->GetColorCalipers(), car + "Calipers");
    } else {
        world().log().Error("LoaderSystem: no car to take the colours from; none stored");
    }
    prefs.Save();
}

}  // namespace game
