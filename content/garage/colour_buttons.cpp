#include "content/garage/garage_panels.h"

#include <string>
#include <vector>

#include "content/cars/car_model.h"
#include "content/garage/catalogue.h"
#include "content/garage/ui.h"
#include "content/tuning/tuning_layout.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/resources/resources.h"
#include "engine/ui/color_picker.h"
#include "engine/ui/scrollbar.h"
#include "game/garage/color_stores.h"
#include "game/tuning/swipe.h"

namespace content {

namespace {

using engine::GameObject;
using engine::MaterialPtr;

// The colour sets hold this many body and rim materials, one per car id; the ids past the
// catalogue's cars get materials of their own that no model shows yet.
constexpr size_t kColourSetSize = game::ColorSelector::kFirstStartBodyColours;
constexpr int kElements = 12;

// The material in one trim slot of every catalogue car, then spares up to the set's size.
std::vector<MaterialPtr> TrimSet(engine::World& w, size_t slot, const char* spare) {
    std::vector<MaterialPtr> set;
    auto shader = engine::Shader::Create("TuneDrive/Trim");
    for (const CatalogueCar& car : Cars()) {
        MaterialPtr m;
        if (GameObject* model = engine::Resources::Of(w).LoadPrefab(car.model.resourcePath))
            if (engine::Transform* trim = model->transform()->Find(kCarTrimObject))
                if (auto* r = trim->gameObject()->GetComponent<engine::Renderer>())
                    if (slot < static_cast<size_t>(r->materialCount()))
                        m = r->sharedMaterials()[slot];
        set.push_back(m);
    }
    while (set.size() < kColourSetSize)
        set.push_back(engine::Material::Create(shader, spare + std::to_string(set.size())));
    return set;
}

// The list of colour buttons: a snap list of one button per trim colour. A button stores its
// colour for the shown car and recolours the car's trim; tapping it also glides the list to it.
void BuildColourList(engine::World& w, GameObject* parent) {
    GameObject* list = ui::AddPanel(w, parent, "ColourList");
    auto* picker = list->AddComponent<game::ColorPicker>();
    picker->Colors = CarTrimColours();
    GameObject* bar = ui::AddPanel(w, list, "Scrollbar");
    bar->AddComponent<engine::Scrollbar>();
    GameObject* content = ui::AddPanel(w, list, "Content");
    auto* snap = content->AddComponent<game::swipe>();
    snap->scrollbar = bar;
    for (int i = 0; i < static_cast<int>(picker->Colors.size()); ++i) {
        engine::Button* b = ui::AddButton(w, content, "Colour" + std::to_string(i));
        b->onClick.AddPersistentBound(picker, &game::ColorPicker::SetColor, i);
        b->onClick.AddPersistentBound(snap, &game::swipe::WhichBtnClicked, b);
    }
}

// The colour-set panel: its open button, and the panel parts it shows (the picker for the shown
// car's body set and the save and close buttons) or hides.
void BuildColourSets(engine::World& w, GarageUi& ui, GameObject* parent) {
    GameObject* panel = ui::AddPanel(w, parent, "ColourSets");
    // The controller sits outside the (hidden) customise menu: it restores the sets when the
    // garage starts, not when the menu first opens.
    auto* selector = w.CreateObject("ColourSets")->AddComponent<game::ColorSelector>();
    selector->mat = TrimSet(w, kStripeSlot, "OldBody_");
    selector->matOfDisk = TrimSet(w, kHubSlot, "OldRim_");
    // The elements are the showroom's decor.
    GameObject* decor = w.CreateObject("Decor", ui.showroom->transform());
    std::vector<MaterialPtr> elements;
    auto shader = engine::Shader::Create("TuneDrive/Decor");
    for (int i = 0; i < kElements; ++i)
        elements.push_back(engine::Material::Create(shader, "Element_" + std::to_string(i)));
    decor->AddComponent<engine::MeshRenderer>()->set_sharedMaterials(elements);
    selector->matOfElements = elements;

    engine::Button* open = ui::AddButton(w, panel, "Open");
    open->onClick.AddPersistent(selector, &game::ColorSelector::canvas_ON);
    selector->button1 = open->gameObject();

    GameObject* pickerPanel = ui::AddPanel(w, panel, "Picker", false);
    auto* picker = pickerPanel->AddComponent<engine::ColorPicker>();
    for (const Swatch& s : PaintSwatches())
        ui::AddButton(w, pickerPanel, s.name)
            ->onClick.AddPersistentBound(picker, &engine::ColorPicker::set_color, s.color);
    auto* painter = pickerPanel->AddComponent<game::CarMaterialPainter>();
    painter->mat = selector->mat;
    painter->picker = picker;
    painter->getStartingColorFromMaterial = true;
    selector->tem1 = pickerPanel;
    // Parts the panel hides on closing; nothing in this garage opens them.
    selector->tem2 = ui::AddPanel(w, panel, "Title", false);
    selector->tem3 = ui::AddPanel(w, panel, "Frame", false);
    selector->tem4 = ui::AddPanel(w, panel, "Hint", false);
    GameObject* buttons = ui::AddPanel(w, panel, "Buttons", false);
    ui::AddButton(w, buttons, "Save")
        ->onClick.AddPersistent(selector, &game::ColorSelector::ConcretniySave);
    ui::AddButton(w, buttons, "Close")
        ->onClick.AddPersistent(selector, &game::ColorSelector::canvas_OFF);
    selector->tem5 = buttons;
    selector->tem6 = ui::AddPanel(w, panel, "Shade", false);
}

}  // namespace

// In the customise menu: the older colour buttons in a snap list, and the colour-set panel.
void BuildGarageColourButtons(engine::World& w, GarageUi& ui) {
    if (!ui.customizeMenu || !ui.showroom) return;
    BuildColourList(w, ui.customizeMenu);
    BuildColourSets(w, ui, ui.customizeMenu);
}

}  // namespace content
