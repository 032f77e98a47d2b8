// The tuning screen's fitment panel: wheel size, width, height, offset and camber, front and
// rear. Moving a slider changes the car at once and stores the value; the copy buttons take
// one axle's value over to the other. The car's own start step applies the stored values
// wherever it is shown.
#include <array>

#include "engine/core/prefs.h"
#include "engine/core/text.h"
#include "engine/core/world.h"
#include "game/cars/fitment_limits.h"
#include "game/tuning/loader_system.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Vector3;
using tuning::FitmentLabel;

constexpr Vector3 kSizeMask{0, 1, 1};
constexpr Vector3 kWidthMask{1, 0, 0};
constexpr Vector3 kOffsetMask{1, 0, 0};
constexpr Vector3 kHeightMask{0, 1, 0};

}  // namespace

// ------------------------------------------------------------------------------ the values

engine::Slider* LoaderSystem::SliderOf(Fit fit, Axle axle) const {
    const bool front = axle == Axle::Front;
    switch (fit) {
        case Fit::Size:
            return (front ? SliderForSizeOfWheel : SliderForSizeOfWheelREAR).get();
        case Fit::Width:
            return (front ? SliderForWidthOfWheel : SliderForWidthOfWheelREAR).get();
        case Fit::Height:
            return (front ? SliderForHeightOfWheel : SliderForHeightOfWheelREAR).get();
        case Fit::Departure:
            return (front ? SliderForDepartureOfWheel : SliderForDepartureOfWheelREAR).get();
        case Fit::Collapse:
            return (front ? SliderForCollapseOfWheel : SliderForCollapseOfWheelREAR).get();
    }
    return nullptr;
}

engine::Label* LoaderSystem::LabelOf(Fit fit, Axle axle) const {
    const bool front = axle == Axle::Front;
    switch (fit) {
        case Fit::Size:
            return (front ? SliderTextSizeFront : SliderTextSizeREAR).get();
        case Fit::Width:
            return (front ? SliderTextWidthFront : SliderTextWidthREAR).get();
        case Fit::Height:
            return (front ? SliderTextHeightFront : SliderTextHeightREAR).get();
        case Fit::Departure:
            return (front ? SliderTextDepartureFront : SliderTextDepartureREAR).get();
        case Fit::Collapse:
            return (front ? SliderTextCollapseFront : SliderTextCollapseREAR).get();
    }
    return nullptr;
}

namespace {

const char* WordOf(int fit) {
    static constexpr std::array<const char*, 5> kWords{"Size", "Width", "Height", "Departure",
                                                       "Collapse"};
    return kWords[static_cast<size_t>(fit)];
}

FitmentLabel LabelKindOf(int fit) {
    if (fit == 2) return FitmentLabel::Height;
    if (fit == 4) return FitmentLabel::Camber;
    return FitmentLabel::FromMinimum;
}

}  // namespace

std::string LoaderSystem::FitmentKey(Fit fit, Axle axle) const {
    return std::string(WordOf(static_cast<int>(fit))) + (axle == Axle::Front ? "Front" : "REAR") +
           std::to_string(Car());
}

// ------------------------------------------------------------------------------ handlers

void LoaderSystem::ApplyFitment(Fit fit, Axle axle) {
    engine::Slider* slider = SliderOf(fit, axle);
    if (!slider) return;
    const float v = slider->value();
    const bool front = axle == Axle::Front;

    // R0..R3 are the wheel objects, M0..M7 the fitment group's objects; a model that lacks one
    // simply has it left out.
    auto r = [this](size_t i) -> GameObject* {
        return i < razval.size() ? razval[i].get() : nullptr;
    };
    auto m = [this](int i) -> GameObject* {
        return ArrayForTuning.size() > TuningCategory::WheelFitment
                   ? ArrayForTuning[TuningCategory::WheelFitment][i]
                   : nullptr;
    };
    const size_t r0 = front ? 0 : 2;  // first wheel object of the axle
    const int m0 = front ? 0 : 2;     // first mount-position object of the axle
    const int m4 = front ? 4 : 6;     // first scaled object of the axle

    switch (fit) {
        case Fit::Size:
            for (GameObject* o : {r(r0), r(r0 + 1), m(m4), m(m4 + 1)})
                T_Rings::SetLocalScale(o, v, kSizeMask);
            break;
        case Fit::Width:
            for (GameObject* o : {r(r0), r(r0 + 1), m(m4), m(m4 + 1)})
                T_Rings::SetLocalScale(o, v, kWidthMask);
            break;
        case Fit::Height:
            for (GameObject* o : {m(m0), m(m0 + 1), m(m4), m(m4 + 1)})
                T_Rings::SetLocalPosition(o, v, kHeightMask);
            break;
        case Fit::Departure:
            for (GameObject* o : {m(m0), m(m4)})
                T_Rings::SetLocalPosition(o, v, kOffsetMask);
            for (GameObject* o : {m(m0 + 1), m(m4 + 1)})
                T_Rings::SetLocalPosition(o, -v, kOffsetMask);
            break;
        case Fit::Collapse:
            // The colliders take the setting negated; the wheel objects are re-oriented by the
            // car's own start step when it applies a stored camber.
            if (tRings) {
                if (front)
                    tRings->SetFrontCambers(-v);
                else
                    tRings->SetRearCambers(-v);
            }
            break;
    }
    if (engine::Label* label = LabelOf(fit, axle))
        label->set_text(tuning::FitmentLabelText(LabelKindOf(static_cast<int>(fit)), *slider));
    Prefs().SetFloat(FitmentKey(fit, axle), v);
}

void LoaderSystem::RepeatFitment(Fit fit, Axle from) {
    const Axle to = from == Axle::Front ? Axle::Rear : Axle::Front;
    engine::Slider* source = SliderOf(fit, from);
    engine::Slider* target = SliderOf(fit, to);
    if (!source || !target) return;
    // A change runs the target's own handler (car, label, key); the label and key are then
    // written again from the target slider, so they agree with the value it holds even when
    // its range clamped the copy or nothing changed.
    target->set_value(source->value());
    if (engine::Label* label = LabelOf(fit, to))
        label->set_text(tuning::FitmentLabelText(LabelKindOf(static_cast<int>(fit)), *target));
    Prefs().SetFloat(FitmentKey(fit, to), target->value());
}

void LoaderSystem::ChangeSizeOfWheelsFront() {
    ApplyFitment(Fit::Size, Axle::Front);
}
void LoaderSystem::ChangeSizeOfWheelsFrontREAR() {
    ApplyFitment(Fit::Size, Axle::Rear);
}
void LoaderSystem::ChangeWidthOfWheelsFront() {
    ApplyFitment(Fit::Width, Axle::Front);
}
void LoaderSystem::ChangeWidthOfWheelsFrontREAR() {
    ApplyFitment(Fit::Width, Axle::Rear);
}
void LoaderSystem::ChangeHeighOfWheelsFront() {
    ApplyFitment(Fit::Height, Axle::Front);
}
void LoaderSystem::ChangeHeighOfWheelsFrontREAR() {
    ApplyFitment(Fit::Height, Axle::Rear);
}
void LoaderSystem::ChangeDepartureOfWheelsFront() {
    ApplyFitment(Fit::Departure, Axle::Front);
}
void LoaderSystem::ChangeDepartureOfWheelsFrontREAR() {
    ApplyFitment(Fit::Departure, Axle::Rear);
}
void LoaderSystem::ChangeCollapseOfWheelsFront() {
    ApplyFitment(Fit::Collapse, Axle::Front);
}
void LoaderSystem::ChangeCollapseOfWheelsFrontREAR() {
    ApplyFitment(Fit::Collapse, Axle::Rear);
}

void LoaderSystem::RepeatSizeWheelFront() {
    RepeatFitment(Fit::Size, Axle::Front);
}
void LoaderSystem::RepeatSizeWheelRear() {
    RepeatFitment(Fit::Size, Axle::Rear);
}
void LoaderSystem::RepeatWidthWheelFront() {
    RepeatFitment(Fit::Width, Axle::Front);
}
void LoaderSystem::RepeatWidthWheelRear() {
    RepeatFitment(Fit::Width, Axle::Rear);
}
void LoaderSystem::RepeatHeightWheelFront() {
    RepeatFitment(Fit::Height, Axle::Front);
}
void LoaderSystem::RepeatHeightWheelRear() {
    RepeatFitment(Fit::Height, Axle::Rear);
}
void LoaderSystem::RepeatDepartureWheelFront() {
    RepeatFitment(Fit::Departure, Axle::Front);
}
void LoaderSystem::RepeatDepartureWheelRear() {
    RepeatFitment(Fit::Departure, Axle::Rear);
}
void LoaderSystem::RepeatCollapseWheelFront() {
    RepeatFitment(Fit::Collapse, Axle::Front);
}
void LoaderSystem::RepeatCollapseWheelRear() {
    RepeatFitment(Fit::Collapse, Axle::Rear);
}

// ------------------------------------------------------------------------------ loading

void LoaderSystem::LoadFitmentSliders() {
    engine::PlayerPrefs& prefs = Prefs();
    // Each slider takes the stored value (or the default) and, when that moves it, runs its
    // handler, which applies and stores the value.
    auto load = [&](Fit fit, Axle axle, float fallback, bool onlyWhenStored) {
        engine::Slider* slider = SliderOf(fit, axle);
        if (!slider) return;
        const std::string key = FitmentKey(fit, axle);
        const float v =
            !onlyWhenStored || prefs.HasKey(key) ? prefs.GetFloat(key, fallback) : fallback;
        slider->set_value(v);
    };
    // Without a stored value a slider takes the stock value, with which the car models place
    // their wheels where the model has them.
    load(Fit::Size, Axle::Front, fitment::kSize.stock, true);
    load(Fit::Width, Axle::Front, fitment::kWidth.stock, true);
    load(Fit::Height, Axle::Front, fitment::kHeight.stock, true);
    load(Fit::Departure, Axle::Front, fitment::kOffsetFront.stock, true);
    load(Fit::Collapse, Axle::Front, fitment::kCamber.stock, false);
    load(Fit::Size, Axle::Rear, fitment::kSize.stock, true);
    load(Fit::Width, Axle::Rear, fitment::kWidth.stock, true);
    load(Fit::Height, Axle::Rear, fitment::kHeight.stock, true);
    load(Fit::Departure, Axle::Rear, fitment::kOffsetRear.stock, true);
    load(Fit::Collapse, Axle::Rear, fitment::kCamber.stock, false);

    if (engine::Slider* rear = SliderOf(Fit::Collapse, Axle::Rear))
        world().log().Info(engine::text::ShortestFloat(rear->value()) + "   hello");

    for (Axle axle : {Axle::Front, Axle::Rear})
        for (Fit fit : {Fit::Size, Fit::Width, Fit::Height, Fit::Departure, Fit::Collapse})
            if (engine::Slider* slider = SliderOf(fit, axle))
                if (engine::Label* label = LabelOf(fit, axle))
                    label->set_text(
                        tuning::FitmentLabelText(LabelKindOf(static_cast<int>(fit)), *slider));
}

void LoaderSystem::CamberStepAtStart() {
    engine::PlayerPrefs& prefs = Prefs();
    // Both camber values are applied and stored every time the screen starts, so the car's
    // camber is applied from the keys everywhere afterwards.
    if (engine::Slider* front = SliderOf(Fit::Collapse, Axle::Front))
        front->set_value(prefs.GetFloat(FitmentKey(Fit::Collapse, Axle::Front), 0.0f));
    if (engine::Slider* rear = SliderOf(Fit::Collapse, Axle::Rear))
        rear->set_value(prefs.GetFloat(FitmentKey(Fit::Collapse, Axle::Rear), 0.0f));
    ChangeCollapseOfWheelsFront();
    ChangeCollapseOfWheelsFrontREAR();
}

}  // namespace game
