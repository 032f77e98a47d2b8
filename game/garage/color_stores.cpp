/*
 * Moves colours between materials and the preference store. ColorSelector restores its three lists
 * in Awake and writes them back in ConcretniySave, building the keys with the same helper both
 * ways. ColorPicker and ColorLoader instead share one stored colour index per car.
 * CarMaterialPainter recolours a material live and stores nothing itself, so its change is kept
 * only when ConcretniySave runs with that material in a list.
 */
#include "game/garage/color_stores.h"

#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "game/garage/garage_keys.h"

namespace game {

namespace {

constexpr const char* kCanColor = "canColor";

// A type of its own, because the World looks this value up by type.
struct ShownCarId {
    int id = 0;
};

// The four keys of material i in one family ("CVET_", "CVET_diski_", "CVET_EL_").
std::string Key(const char* family, char channel, size_t i) {
    // Key("CVET_", 'g', 4) gives "CVET_g_4".
    return std::string(family) + channel + "_" + std::to_string(i);
}

void Restore(engine::PlayerPrefs& prefs, const char* family,
             const std::vector<engine::MaterialPtr>& list) {
    for (size_t i = 0; i < list.size(); ++i) {
        // A null entry is skipped but still uses up its index, so the keys of the materials after
        // it do not shift.
        if (!list[i]) continue;
        list[i]->set_color(
            {prefs.GetFloat(Key(family, 'r', i), 0.0f), prefs.GetFloat(Key(family, 'g', i), 0.0f),
             prefs.GetFloat(Key(family, 'b', i), 0.0f), prefs.GetFloat(Key(family, 'a', i), 0.0f)});
    }
}

// Changes the preference values without saving them; the caller saves once after all three lists.
void Store(engine::PlayerPrefs& prefs, const char* family,
           const std::vector<engine::MaterialPtr>& list) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i]) continue;
        engine::Color c = list[i]->color();
        prefs.SetFloat(Key(family, 'r', i), c.r);
        prefs.SetFloat(Key(family, 'g', i), c.g);
        prefs.SetFloat(Key(family, 'b', i), c.b);
        prefs.SetFloat(Key(family, 'a', i), c.a);
    }
}

void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (engine::GameObject* g = go.get()) g->SetActive(on);
}

}  // namespace

// ------------------------------------------------------------------------------ ColorPicker

void ColorPicker::SetColor(int index) {
    engine::World& w = world();
    // The negative test has to come before the cast, which would turn -1 into a huge index.
    if (index < 0 || static_cast<size_t>(index) >= Colors.size()) {
        w.log().Warning("ColorPicker: no colour " + std::to_string(index) + " (the buttons have " +
                        std::to_string(Colors.size()) + "); nothing stored");
        return;
    }
    // Stored before the player is looked up, so the choice is kept even when no tagged car or
    // loader is found. With "CarID" at 2, index 5 goes under "CarColor2", which a ColorLoader
    // whose CarID is "2" reads in its Start.
    w.prefs().SetInt("CarColor" + std::to_string(w.prefs().GetInt(keys::kCarID, 0)), index);
    engine::GameObject* player = w.FindWithTag("Player");
    ColorLoader* loader = player ? player->GetComponentInChildren<ColorLoader>() : nullptr;
    if (loader && loader->mat) loader->mat->set_color(Colors[static_cast<size_t>(index)]);
}

// ------------------------------------------------------------------------------ ColorLoader

void ColorLoader::Start() {
    // A car with no stored index gets colour 0.
    int value = world().prefs().GetInt("CarColor" + CarID, 0);
    // Any other stored value leaves the material as it is.
    if (value < 0 || value >= kUsedColours || static_cast<size_t>(value) >= Colors.size()) return;
    if (mat) mat->set_color(Colors[static_cast<size_t>(value)]);
}

// ------------------------------------------------------------------------------ ColorSelector

int& ColorSelector::IdOfCar(engine::World& world) {
    // Returns a reference, so callers change the shown car by assigning through it.
    return world.Get<ShownCarId>().id;
}

void ColorSelector::Awake() {
    engine::PlayerPrefs& prefs = world().prefs();
    // This must run before the restore, which reads a missing channel as 0. The flag keeps later
    // starts from overwriting saved body colours with white.
    if (!prefs.HasKey(kCanColor)) {
        for (size_t i = 0; i < kFirstStartBodyColours; ++i)
            for (char channel : {'r', 'g', 'b', 'a'})
                prefs.SetFloat(Key("CVET_", channel, i), 1.0f);
        prefs.SetInt(kCanColor, 1);
    }
    Restore(prefs, "CVET_", mat);
    Restore(prefs, "CVET_diski_", matOfDisk);
    Restore(prefs, "CVET_EL_", matOfElements);
}

void ColorSelector::canvas_ON() {
    Show(tem1, true);
    Show(tem5, true);
    Show(button1, false);
}

void ColorSelector::canvas_OFF() {
    // Opening shows just tem1 and tem5, but closing hides all six, so parts shown in the meantime
    // go too.
    for (auto* t : {&tem1, &tem2, &tem3, &tem4, &tem5, &tem6})
        Show(*t, false);
    Show(button1, true);
}

void ColorSelector::ConcretniySave() {
    engine::PlayerPrefs& prefs = world().prefs();
    Store(prefs, "CVET_", mat);
    Store(prefs, "CVET_diski_", matOfDisk);
    Store(prefs, "CVET_EL_", matOfElements);
    if (!prefs.Save()) world().log().Error("ColorSelector: the colours could not be saved");
}

// ------------------------------------------------------------------------------ CarMaterialPainter

engine::MaterialPtr CarMaterialPainter::ShownCarMaterial() {
    int id = ColorSelector::IdOfCar(world());
    if (id < 0 || static_cast<size_t>(id) >= mat.size() || !mat[static_cast<size_t>(id)]) {
        world().log().Warning("CarMaterialPainter: no body material for car " + std::to_string(id));
        return nullptr;
    }
    return mat[static_cast<size_t>(id)];
}

void CarMaterialPainter::Start() {
    material = ShownCarMaterial();
    engine::ColorPicker* p = picker.get();
    if (!p) return;
    // The picker takes the material's colour before the handler is attached, so this assignment
    // does not come back through OnChangeColor.
    if (getStartingColorFromMaterial && material) p->set_color(material->color());
    p->onColorChanged.AddPersistent(this, &CarMaterialPainter::OnChangeColor);
}

void CarMaterialPainter::OnChangeColor(engine::Color c) {
    // The showroom may have moved on to another car since the start.
    material = ShownCarMaterial();
    if (material) material->set_color(c);
}

}  // namespace game
