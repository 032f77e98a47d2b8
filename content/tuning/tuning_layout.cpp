/*
 * Builds the tuning scene around one LoaderSystem, the screen: each widget is created on the
 * canvas, bound to one of the screen's or the camera's methods, and stored in a screen field where
 * the screen has to show, hide or read it. The car spawner and the camera rig come first, then the
 * screen, since the widgets need it as their target. The five fitment rows are built from a table
 * of pointers to members, while the paint panels are written out one by one with shared helpers
 * for sliders and pickers.
 */
#include "content/tuning/tuning_layout.h"

#include <array>

#include "content/garage/catalogue.h"
#include "content/garage/ui.h"
#include "content/tuning/garage_transition.h"
#include "content/tuning/tuning_car_spawner.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "engine/ui/color_picker.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "game/cars/fitment_limits.h"

namespace content {

namespace {

using engine::GameObject;
using game::LoaderSystem;

// The start value goes in through the constructor, before a caller can attach a listener, so
// building a slider reaches none of the screen's handlers. `whole` limits it to whole steps.
engine::Slider* AddSlider(engine::World& w, GameObject* parent, std::string name, float min,
                          float max, float value, bool whole = false) {
    GameObject* go = ui::AddPanel(w, parent, std::move(name));
    return go->AddComponent<engine::Slider>(min, max, value, whole);
}

// A colour picker with a row of swatch buttons under it that set its colour.
engine::ColorPicker* AddPicker(engine::World& w, GameObject* parent, std::string name, bool active,
                               LoaderSystem* screen,
                               void (LoaderSystem::*onChanged)(engine::Color)) {
    GameObject* go = ui::AddPanel(w, parent, std::move(name), active);
    auto* picker = go->AddComponent<engine::ColorPicker>();
    picker->onColorChanged.AddPersistent(screen, onChanged);
    // The swatches are children of the picker's panel and hide with it. A click sets the picker's
    // colour instead of calling the screen, so onColorChanged stays the one link from picker to
    // screen.
    for (const Swatch& s : PaintSwatches())
        ui::AddButton(w, go, s.name)
            ->onClick.AddPersistentBound(picker, &engine::ColorPicker::set_color, s.color);
    return picker;
}

// One row of the fitment panel as data. The pointers to members name the screen's fields to fill
// and methods to bind, so one loop can build all five rows; they need a LoaderSystem, joined with
// ->*, to refer to anything.
struct FitmentRow {
    const char* name;
    game::fitment::Range front, rear;
    engine::Ref<engine::Slider> LoaderSystem::*frontSlider;
    engine::Ref<engine::Slider> LoaderSystem::*rearSlider;
    engine::Ref<engine::Label> LoaderSystem::*frontLabel;
    engine::Ref<engine::Label> LoaderSystem::*rearLabel;
    void (LoaderSystem::*onFront)();
    void (LoaderSystem::*onRear)();
    void (LoaderSystem::*frontToRear)();
    void (LoaderSystem::*rearToFront)();
};

void BuildFitmentPanel(engine::World& w, GameObject* panel, LoaderSystem* s) {
    // The ranges the car models are built for (the offset's rear range is the mirror of the
    // front one: the rear pair sits the other way round on its mounts). Each slider starts at
    // its stock value, the one the panel loads for a car with nothing stored, so opening it on
    // such a car changes nothing.
    namespace fit = game::fitment;
    // The entries are matched by position, and neighbours share a type: swapping a front and a
    // rear slider, or two of the four methods, still compiles and binds the wrong wheels. Offset
    // goes with the Departure members and Camber with the Collapse ones.
    const std::array<FitmentRow, 5> rows{{
        {"Size", fit::kSize, fit::kSize, &LoaderSystem::SliderForSizeOfWheel,
         &LoaderSystem::SliderForSizeOfWheelREAR, &LoaderSystem::SliderTextSizeFront,
         &LoaderSystem::SliderTextSizeREAR, &LoaderSystem::ChangeSizeOfWheelsFront,
         &LoaderSystem::ChangeSizeOfWheelsFrontREAR, &LoaderSystem::RepeatSizeWheelFront,
         &LoaderSystem::RepeatSizeWheelRear},
        {"Width", fit::kWidth, fit::kWidth, &LoaderSystem::SliderForWidthOfWheel,
         &LoaderSystem::SliderForWidthOfWheelREAR, &LoaderSystem::SliderTextWidthFront,
         &LoaderSystem::SliderTextWidthREAR, &LoaderSystem::ChangeWidthOfWheelsFront,
         &LoaderSystem::ChangeWidthOfWheelsFrontREAR, &LoaderSystem::RepeatWidthWheelFront,
         &LoaderSystem::RepeatWidthWheelRear},
        {"Height", fit::kHeight, fit::kHeight, &LoaderSystem::SliderForHeightOfWheel,
         &LoaderSystem::SliderForHeightOfWheelREAR, &LoaderSystem::SliderTextHeightFront,
         &LoaderSystem::SliderTextHeightREAR, &LoaderSystem::ChangeHeighOfWheelsFront,
         &LoaderSystem::ChangeHeighOfWheelsFrontREAR, &LoaderSystem::RepeatHeightWheelFront,
         &LoaderSystem::RepeatHeightWheelRear},
        {"Offset", fit::kOffsetFront, fit::kOffsetRear, &LoaderSystem::SliderForDepartureOfWheel,
         &LoaderSystem::SliderForDepartureOfWheelREAR, &LoaderSystem::SliderTextDepartureFront,
         &LoaderSystem::SliderTextDepartureREAR, &LoaderSystem::ChangeDepartureOfWheelsFront,
         &LoaderSystem::ChangeDepartureOfWheelsFrontREAR, &LoaderSystem::RepeatDepartureWheelFront,
         &LoaderSystem::RepeatDepartureWheelRear},
        {"Camber", fit::kCamber, fit::kCamber, &LoaderSystem::SliderForCollapseOfWheel,
         &LoaderSystem::SliderForCollapseOfWheelREAR, &LoaderSystem::SliderTextCollapseFront,
         &LoaderSystem::SliderTextCollapseREAR, &LoaderSystem::ChangeCollapseOfWheelsFront,
         &LoaderSystem::ChangeCollapseOfWheelsFrontREAR, &LoaderSystem::RepeatCollapseWheelFront,
         &LoaderSystem::RepeatCollapseWheelRear},
    }};
    for (const FitmentRow& row : rows) {
        GameObject* group = ui::AddPanel(w, panel, row.name);
        engine::Slider* front =
            AddSlider(w, group, "Front", row.front.min, row.front.max, row.front.stock);
        engine::Slider* rear =
            AddSlider(w, group, "Rear", row.rear.min, row.rear.max, row.rear.stock);
        // The bound form with nothing bound suits handlers that take no argument, so they are not
        // given the new value. Nothing may move a slider before both pointers have been stored in
        // the screen just below.
        front->onValueChanged.AddPersistentBound(s, row.onFront);
        rear->onValueChanged.AddPersistentBound(s, row.onRear);
        // Reads as s->*(row.frontSlider): the member the row names, on this screen. In the Size
        // row that is s->SliderForSizeOfWheel.
        s->*row.frontSlider = front;
        s->*row.rearSlider = rear;
        s->*row.frontLabel = ui::AddLabel(w, group, "FrontValue");
        s->*row.rearLabel = ui::AddLabel(w, group, "RearValue");
        // Each button has its own direction; in the Size row they call RepeatSizeWheelFront and
        // RepeatSizeWheelRear.
        ui::AddButton(w, group, "FrontToRear")->onClick.AddPersistent(s, row.frontToRear);
        ui::AddButton(w, group, "RearToFront")->onClick.AddPersistent(s, row.rearToFront);
    }
}

}  // namespace

const std::vector<Swatch>& PaintSwatches() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and the pickers all show the same six colours in this order.
    static const std::vector<Swatch> swatches{
        {"White", {1.0f, 1.0f, 1.0f, 1.0f}},   {"Black", {0.0f, 0.0f, 0.0f, 1.0f}},
        {"Red", {0.8f, 0.05f, 0.05f, 1.0f}},   {"Blue", {0.1f, 0.25f, 0.75f, 1.0f}},
        {"Yellow", {0.95f, 0.8f, 0.1f, 1.0f}}, {"Green", {0.1f, 0.55f, 0.2f, 1.0f}},
    };
    return swatches;
}

// With withSpawner false no car is made here and ui.spawner is not assigned; the rest of the scene
// is the same.
TuningUi BuildTuningScene(engine::World& w, bool withSpawner) {
    TuningUi ui;
    // Ahead of the spawner, which looks the stored car id up in the vehicle catalogue when it
    // wakes and makes no car if the id is missing.
    RegisterCatalogue(w);

    GameObject* floor = w.CreateObject("Floor");
    floor->transform()->set_position({0.0f, -0.1f, 0.0f});
    floor->AddComponent<engine::BoxCollider>()->size = {20.0f, 0.2f, 20.0f};

    // The car first, so that it is there, active, before the screen and the camera start.
    if (withSpawner) {
        GameObject* point = w.CreateObject("CarSpawner");
        // Set before the component is added, because the spawner's Awake places the car with this
        // object's own position and rotation.
        point->transform()->set_localRotation(engine::Quaternion::Euler(0.0f, 150.0f, 0.0f));
        ui.spawner = point->AddComponent<TuningCarSpawner>();
    }

    GameObject* cm = w.CreateObject("CM");
    cm->set_tag("CM");
    ui.rig = cm->AddComponent<engine::FreeLook>();

    GameObject* screenObject = w.CreateObject("TuningScreen");
    LoaderSystem* s = screenObject->AddComponent<LoaderSystem>();
    ui.screen = s;
    s->FlagForTuning = game::TuningCategory::Rims;
    GameObject* cameraObject = w.CreateObject("CameraTuning");
    ui.cameraTuning = cameraObject->AddComponent<game::CameraTuning>();
    ui.cameraTuning->mainCamera = ui.rig;

    ui.canvas = ui::AddPanel(w, nullptr, "Canvas");
    GameObject* canvas = ui.canvas;

    // Wallet and price.
    engine::Label* balance = ui::AddLabel(w, canvas, "Wallet");
    balance->gameObject()->AddComponent<engine::AudioSource>()->playOnAwake = false;
    ui.money = balance->gameObject()->AddComponent<game::T_Money>();
    ui.money->totalMoneyText = balance;
    s->tMoney = ui.money;
    s->priceCoin = ui::AddLabel(w, canvas, "Price");

    // Category tiles: tile i opens category i; the interior and caliper tiles sit apart.
    GameObject* tiles = ui::AddPanel(w, canvas, "Tiles");
    // The order must follow the category numbers, since the loop below uses one index for both the
    // name and the category. The five names also cap FirstBodyKit: a higher value would read past
    // the end of this array.
    const std::array<const char*, 5> fixedTiles{"Rims", "Tyres", "Fitment", "BodyPaint",
                                                "RimPaint"};
    // Body-kit names count from zero again: i equal to FirstBodyKit gives Kit0, the next Kit1, up
    // to kBodyKitTiles - 1.
    for (int i = 0; i < game::TuningCategory::FirstBodyKit + kBodyKitTiles; ++i) {
        std::string name = i < game::TuningCategory::FirstBodyKit
                               ? fixedTiles[static_cast<size_t>(i)]
                               : "Kit" + std::to_string(i - game::TuningCategory::FirstBodyKit);
        engine::Button* tile = ui::AddButton(w, tiles, name);
        tile->onClick.AddPersistentBound(s, &LoaderSystem::SelectTuning, i);
        // Appended in step with i, so PlashkiTuning[i] is the tile of category i; Interior and
        // Calipers are not added to this list.
        s->PlashkiTuning.emplace_back(tile->gameObject());
    }
    ui::AddButton(w, tiles, "Interior")
        ->onClick.AddPersistentBound(s, &LoaderSystem::SelectTuning,
                                     game::TuningCategory::InteriorPaint);
    ui::AddButton(w, tiles, "Calipers")
        ->onClick.AddPersistentBound(s, &LoaderSystem::SelectTuning,
                                     game::TuningCategory::CaliperPaint);

    // Stepping and buying.
    GameObject* select = ui::AddPanel(w, canvas, "SelectButtons");
    ui::AddButton(w, select, "Prev")->onClick.AddPersistent(s, &LoaderSystem::PrevButton);
    ui::AddButton(w, select, "Next")->onClick.AddPersistent(s, &LoaderSystem::NextButton);
    s->SelectButtons = select;
    engine::Button* buy = ui::AddButton(w, canvas, "Buy");
    buy->onClick.AddPersistent(s, &LoaderSystem::BuyButton);
    s->buyButton = buy->gameObject();

    // Paint panels: the second body and rim pickers start switched off; the panel switches
    // them on on cars that have a second colour.
    GameObject* body = ui::AddPanel(w, canvas, "BodyPaint", false);
    s->ColorkuzovSettings = body;
    // Index 0 goes with ChangeColorKuzov1 and index 1 with ChangeColorKuzov2; the rim pickers
    // below pair up the same way.
    s->ColorPeekersKuzov[0] =
        AddPicker(w, body, "Picker1", true, s, &LoaderSystem::ChangeColorKuzov1)->gameObject();
    s->ColorPeekersKuzov[1] =
        AddPicker(w, body, "Picker2", false, s, &LoaderSystem::ChangeColorKuzov2)->gameObject();
    // Whole steps from 0 to 3 give four paint types; the rims' slider stops at 2 and gives three.
    s->SliderForPaintType = AddSlider(w, body, "PaintType", 0.0f, 3.0f, 0.0f, true);
    s->SliderForPaintType->onValueChanged.AddPersistent(s, &LoaderSystem::ChangeColorType);

    GameObject* rims = ui::AddPanel(w, canvas, "RimPaint", false);
    s->ColorDiskiSettings = rims;
    s->ColorPeekersDiski[0] =
        AddPicker(w, rims, "Picker1", true, s, &LoaderSystem::ChangeColorDiski1)->gameObject();
    s->ColorPeekersDiski[1] =
        AddPicker(w, rims, "Picker2", false, s, &LoaderSystem::ChangeColorDiski2)->gameObject();
    s->SliderForPaintTypeDisks = AddSlider(w, rims, "PaintType", 0.0f, 2.0f, 0.0f, true);
    s->SliderForPaintTypeDisks->onValueChanged.AddPersistent(s,
                                                             &LoaderSystem::ChangeColorTypeDisks);

    GameObject* salon = ui::AddPanel(w, canvas, "InteriorPaint", false);
    s->ColorSalonSettings = salon;
    // A single colour, so the picker is active from the start and the hidden panel around it
    // decides whether it is seen.
    AddPicker(w, salon, "Picker", true, s, &LoaderSystem::ChangeColorSalon);
    GameObject* calipers = ui::AddPanel(w, canvas, "CaliperPaint", false);
    s->ColorCalipersSettings = calipers;
    AddPicker(w, calipers, "Picker", true, s, &LoaderSystem::ChangeCalipersColor);

    GameObject* saveBar = ui::AddPanel(w, canvas, "SaveBar", false);
    ui::AddButton(w, saveBar, "Save")->onClick.AddPersistent(s, &LoaderSystem::SaveColorButton);
    s->PlashkaSave = saveBar;

    // Fitment panel.
    GameObject* fitment = ui::AddPanel(w, canvas, "Fitment", false);
    s->WheelSettings = fitment;
    BuildFitmentPanel(w, fitment, s);

    // Camera angles.
    GameObject* angles = ui::AddPanel(w, canvas, "Angles");
    for (int id = 0; id < kCameraAngles; ++id)
        ui::AddButton(w, angles, "Angle" + std::to_string(id))
            ->onClick.AddPersistentBound(ui.cameraTuning, &game::CameraTuning::SelectAngle, id);

    // The way back: the button shows the transition, which ends in the screen's last step.
    ui::AddButton(w, canvas, "Garage")->onClick.AddPersistent(s, &LoaderSystem::PerehodVGarage);
    // The panel has to start hidden: GarageTransition begins its wait in OnEnable, so an active
    // one would finish by itself and call returnGarage. Once the panel is shown, the default
    // duration of 0.5 seconds passes first.
    GameObject* transition = ui::AddPanel(w, canvas, "Transition", false);
    transition->AddComponent<GarageTransition>()->onFinished.AddPersistent(
        s, &LoaderSystem::returnGarage);
    s->perehodInGarage = transition;
    // Last, so that it covers everything when shown.
    GameObject* loading = ui::AddPanel(w, canvas, "Loading", false);
    ui::AddLabel(w, loading, "Text", "Loading...");
    s->Loading = loading;
    return ui;
}

}  // namespace content
