/*
 * Paints a car's parts and applies its wheel fitment, body-kit options, tyres and rims. Parts
 * register themselves through Add and are painted at once, from the player's store or from the
 * record received from the car's owner, as UsesLocalSource decides. Start applies the stored
 * record and, in an online room, sends it to the other players; on a copy of another player's car
 * it waits for SetTuningRPC. That method checks a record, keeps it in rpcData_ and then applies
 * it, so that parts registering later take the same paint.
 */
#include "game/cars/t_rings.h"

#include <cmath>
#include <limits>
#include <sstream>

#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "game/cars/fitment_limits.h"
#include "game/cars/platform.h"
#include "game/cars/wheels_tunings.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

int KindIndex(PaintDetail::Part kind) {
    return static_cast<int>(kind);
}

// A part's kind is a plain number underneath and may lie outside the enum, so it is tested before
// it indexes lists_.
bool ValidKind(int k) {
    return k >= 0 && k < T_Rings::kPartKinds;
}

template <size_t N>
const PaintType* PresetAt(const std::array<PaintType, N>& table, int index) {
    // Returns null instead of a default and leaves the choice to the caller: Fits and SetTuning
    // refuse the record, GetCurrentPaintType falls back to preset 0.
    return index >= 0 && static_cast<size_t>(index) < N ? &table[static_cast<size_t>(index)]
                                                        : nullptr;
}

bool Finite(const std::optional<float>& v) {
    // An absent value passes, since there is nothing to apply.
    return !v || std::isfinite(*v);
}

std::string ColorText(Color c) {
    std::ostringstream s;
    s << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
    return s.str();
}

}  // namespace

// ------------------------------------------------------------------------------ PaintDetail

T_Rings* PaintDetail::tuner() {
    // Looked up again only while the reference is empty.
    if (!_tuner && gameObject()) _tuner = gameObject()->GetComponentInParent<T_Rings>(true);
    return _tuner.get();
}

void PaintDetail::OnEnable() {
    // Add does not look for duplicates, so a part enabled twice stands in the list twice. The
    // later entry's material is then the one on the renderer; it gets its paint because the
    // painting methods go through the whole list.
    if (T_Rings* car = tuner()) car->Add(this);
}

// ------------------------------------------------------------------------------ PaintMesh

bool T_Rings::PaintMesh::usable() const {
    const engine::Renderer* r = renderer.get();
    return r && index >= 0 && index < r->materialCount();
}

bool T_Rings::PaintMesh::Initialize() {
    // The copy is made once, but the slot is tested at each call, because the renderer may be gone
    // or have fewer materials by now.
    if (initialized_) return usable();
    engine::Renderer* r = renderer.get();
    if (!usable()) return false;
    // The slot gets a material of its own, so that two cars of one model never share paint; a
    // second registration of the same slot copies the first one's copy.
    std::vector<engine::MaterialPtr> slots = r->sharedMaterials();
    const auto slot = static_cast<size_t>(index);
    // An empty slot gets a new material, so material_ is set whenever this method returns true.
    material_ = slots[slot] ? engine::Material::CopyOf(slots[slot]) : engine::Material::Create();
    slots[slot] = material_;
    r->set_sharedMaterials(std::move(slots));
    initialized_ = true;
    return true;
}

void T_Rings::PaintMesh::SetColor(std::string_view property, Color c) {
    if (Initialize()) material_->SetColor(property, c);
}

void T_Rings::PaintMesh::SetFloat(std::string_view property, float v) {
    if (Initialize()) material_->SetFloat(property, v);
}

Color T_Rings::PaintMesh::GetColor(std::string_view property) {
    // Reading a colour also gives the slot its own material if it had none yet. An unusable slot
    // reads as black.
    return Initialize() ? material_->GetColor(property) : Color::black();
}

void T_Rings::PaintMesh::SetSortingPriority(int value) {
    if (!Initialize()) return;
    // The material property and the queue are set from the same number so that they agree: -5
    // gives a queue of 1995, ahead of materials at 2000.
    material_->SetFloat(QUEUE_OFFSET, static_cast<float>(value));
    material_->set_renderQueue(2000 + value);
}

const engine::Material* T_Rings::PaintMesh::material() const {
    // Creates nothing: before Initialize it returns the shared material in the slot, so looking at
    // a part leaves the renderer as it is.
    if (initialized_) return material_.get();
    const engine::Renderer* r = renderer.get();
    if (!r || !usable()) return nullptr;
    return r->sharedMaterials()[static_cast<size_t>(index)].get();
}

// ------------------------------------------------------------------------------ T_Rings

T_Rings::T_Rings(const T_Rings& o)
    : engine::Component(o),
      SpritesForIcons(o.SpritesForIcons),
      ArrayForTuning(o.ArrayForTuning),
      razval(o.razval),
      wheels(o.wheels),
      X_ForCamera(o.X_ForCamera),
      Y_ForCamera(o.Y_ForCamera),
      R_ForCamera(o.R_ForCamera),
      carID(o.carID) {}

const T_Rings::PaintList* T_Rings::List(Part kind) const {
    int k = KindIndex(kind);
    // Null means an unknown kind or a list not created yet. A list that exists but is empty is
    // returned as such; HasParts treats both as no parts.
    if (!ValidKind(k) || !lists_[static_cast<size_t>(k)]) return nullptr;
    return &*lists_[static_cast<size_t>(k)];
}

T_Rings::PaintList* T_Rings::MutableList(Part kind) {
    int k = KindIndex(kind);
    if (!ValidKind(k) || !lists_[static_cast<size_t>(k)]) return nullptr;
    return &*lists_[static_cast<size_t>(k)];
}

bool T_Rings::HasParts(Part kind) const {
    const PaintList* l = List(kind);
    return l && !l->empty();
}

bool T_Rings::UsesLocalSource() const {
    // Outside a room there is no owner to send a record, so even a car whose view belongs to
    // someone else uses the store.
    return IsMineOrNoView(*this) || !InRoom(world());
}

void T_Rings::Add(PaintDetail* detail) {
    if (!detail) return;
    int k = KindIndex(detail->type);
    if (!ValidKind(k)) {
        world().log().Warning("PaintDetail on '" + detail->gameObject()->name() +
                              "' has an unknown part kind " + std::to_string(k) + "; ignored");
        return;
    }
    auto& slot = lists_[static_cast<size_t>(k)];
    // The list is created with the first part of its kind, unless SetTuning has already created it
    // empty.
    if (!slot) slot.emplace();
    slot->emplace_back(detail->renderer.get(), detail->materialIndex);

    // This repaints every part of the kind, not just the new one. On another player's copy the
    // paint comes from rpcData_, which holds the empty record until the owner's arrives.
    PaintKind(detail->type, UsesLocalSource());
}

void T_Rings::PaintKind(Part kind, bool local) {
    const std::string car = CarKey();
    const engine::PlayerPrefs& prefs = world().prefs();
    // A received record was checked against this car before it was kept, so its presets are
    // inside the tables; the lookups still never index outside them.
    const PaintType* bodyPreset = PresetAt(paintTypes, rpcData_.paintID);
    const PaintType* rimPreset = PresetAt(diskPaintTypes, rpcData_.disksPaintID);
    // The local branches for body and rims pass no preset, so the setters read it from the store.
    // The received branches must pass one, or another player's car would show this player's own
    // finish.
    switch (kind) {
        case Part::Body:
            if (local)
                SetColorKuzov(GetColor(prefs, car + "Color"));
            else
                SetColorKuzov(rpcData_.kuzov, bodyPreset ? *bodyPreset : paintTypes[0]);
            break;
        case Part::Body2:
            if (local)
                SetColorKuzov2(GetColor(prefs, car + "Color1"));
            else
                SetColorKuzov2(rpcData_.kuzov2, bodyPreset ? *bodyPreset : paintTypes[0]);
            break;
        case Part::Wheel:
            if (local)
                SetDisksColor(GetColor(prefs, car + "Diski"));
            else
                SetDisksColor(rpcData_.disks, rimPreset ? *rimPreset : diskPaintTypes[0]);
            break;
        case Part::Wheel2:
            if (local)
                SetDisksColor2(GetColor(prefs, car + "Diski1"));
            else
                SetDisksColor2(rpcData_.disks2, rimPreset ? *rimPreset : diskPaintTypes[0]);
            break;
        case Part::Salon:
            SetSalonColor(local ? GetColor(prefs, car + "Salon") : rpcData_.salon.ToColor());
            break;
        case Part::Calipers:
            SetCalipersColor(local ? GetColor(prefs, car + "Calipers")
                                   : rpcData_.calipers.ToColor());
            break;
    }
}

namespace {

void PaintBody(T_Rings::PaintList* list, Color c, const PaintType& p) {
    // A missing list means that no part of this kind has registered, which is no error.
    if (!list) return;
    for (T_Rings::PaintMesh& m : *list) {
        if (!m.usable()) continue;
        m.SetColor(T_Rings::COLOR, c);
        m.SetFloat(T_Rings::DARKEN, p.darken);
        m.SetFloat(T_Rings::SMOOTHNESS, p.smoothness);
        m.SetFloat(T_Rings::COAT_SMOOTHNESS, p.coatSmoothness);
        m.SetFloat(T_Rings::METALLIC, p.metallic);
        // Body paint draws just before the other opaque parts.
        m.SetSortingPriority(-5);
    }
}

void PaintRims(T_Rings::PaintList* list, Color c, const PaintType& p) {
    if (!list) return;
    for (T_Rings::PaintMesh& m : *list) {
        if (!m.usable()) continue;
        m.SetColor(T_Rings::BASE_COLOR, c);
        // The second colour is the first one scaled by the preset: a channel of 0.8 with a darken
        // of 0.5 gives 0.4. Unlike body paint, rims keep the render queue of their material.
        m.SetColor(T_Rings::SECOND_COLOR, c * p.darken);
        m.SetFloat(T_Rings::SMOOTHNESS, p.smoothness);
        m.SetFloat(T_Rings::METALLIC, p.metallic);
        m.SetFloat(T_Rings::COAT_SMOOTHNESS, p.coatSmoothness);
        m.SetFloat(T_Rings::DARKEN, p.darken);
    }
}

void BodyPresetOnly(T_Rings::PaintList* list, const PaintType& p) {
    if (!list) return;
    for (T_Rings::PaintMesh& m : *list) {
        // Colour and render queue stay as PaintBody last set them.
        if (!m.usable()) continue;
        m.SetFloat(T_Rings::SMOOTHNESS, p.smoothness);
        m.SetFloat(T_Rings::COAT_SMOOTHNESS, p.coatSmoothness);
        m.SetFloat(T_Rings::METALLIC, p.metallic);
        m.SetFloat(T_Rings::DARKEN, p.darken);
    }
}

void RimPresetOnly(T_Rings::PaintList* list, const PaintType& p) {
    if (!list) return;
    for (T_Rings::PaintMesh& m : *list) {
        if (!m.usable()) continue;
        m.SetFloat(T_Rings::SMOOTHNESS, p.smoothness);
        m.SetFloat(T_Rings::METALLIC, p.metallic);
        m.SetFloat(T_Rings::COAT_SMOOTHNESS, p.coatSmoothness);
        m.SetFloat(T_Rings::DARKEN, p.darken);
    }
}

}  // namespace

void T_Rings::SetColorKuzov(Color c, std::optional<PaintType> preset) {
    // A preset given by the caller wins; without one the finish comes from this player's store.
    // Callers painting from a record therefore have to pass it.
    PaintBody(MutableList(Part::Body), c, preset ? *preset : GetCurrentPaintType());
}

void T_Rings::SetColorKuzov2(Color c, std::optional<PaintType> preset) {
    PaintBody(MutableList(Part::Body2), c, preset ? *preset : GetCurrentPaintType());
}

void T_Rings::SetDisksColor(Color c, std::optional<PaintType> preset) {
    PaintRims(MutableList(Part::Wheel), c, preset ? *preset : GetCurrentPaintTypeDisks());
}

void T_Rings::SetDisksColor2(Color c, std::optional<PaintType> preset) {
    PaintRims(MutableList(Part::Wheel2), c, preset ? *preset : GetCurrentPaintTypeDisks());
}

void T_Rings::SetSalonColor(Color c) {
    if (PaintList* list = MutableList(Part::Salon))
        for (PaintMesh& m : *list)
            if (m.usable()) m.SetColor(BASE_COLOR, c);
}

void T_Rings::SetCalipersColor(Color c) {
    if (PaintList* list = MutableList(Part::Calipers))
        for (PaintMesh& m : *list) {
            if (!m.usable()) continue;
            m.SetColor(BASE_COLOR, c);
            // The second colour is half as bright: a channel of 0.8 becomes 0.4.
            m.SetColor(SECOND_COLOR, c * 0.5f);
        }
}

void T_Rings::SetPaintType(PaintType preset) {
    // Changes what the car shows and writes nothing to the store, so a later repaint from the
    // store brings back the stored finish.
    BodyPresetOnly(MutableList(Part::Body), preset);
    BodyPresetOnly(MutableList(Part::Body2), preset);
}

void T_Rings::SetPaintTypeDisks(PaintType preset) {
    RimPresetOnly(MutableList(Part::Wheel), preset);
    RimPresetOnly(MutableList(Part::Wheel2), preset);
}

Color T_Rings::FirstColor(Part kind, const char* property) {
    // The list has to be the mutable one, because reading a colour may first give the slot its own
    // material.
    PaintList* list = MutableList(kind);
    if (!list) return Color::black();
    // The first part whose renderer still exists stands for the list.
    for (PaintMesh& m : *list)
        if (m.usable()) return m.GetColor(property);
    return Color::black();
}

PaintType T_Rings::GetCurrentPaintType() const {
    // A car with nothing stored gets preset 0 without a warning. A stored number outside the table
    // is replaced here only for painting; ReadStoredTuning passes it on unchanged, and SetTuning
    // then stops at it.
    int i = world().prefs().GetInt(CarKey() + "PaintType", 0);
    if (const PaintType* p = PresetAt(paintTypes, i)) return *p;
    world().log().Warning("Stored body paint type " + std::to_string(i) + " of car " + CarKey() +
                          " is outside the presets; using preset 0");
    return paintTypes[0];
}

PaintType T_Rings::GetCurrentPaintTypeDisks() const {
    int i = world().prefs().GetInt(CarKey() + "PaintTypeDisks", 0);
    // Rims have their own table, so the same number can be valid here and not for the body.
    if (const PaintType* p = PresetAt(diskPaintTypes, i)) return *p;
    world().log().Warning("Stored rim paint type " + std::to_string(i) + " of car " + CarKey() +
                          " is outside the presets; using preset 0");
    return diskPaintTypes[0];
}

Color T_Rings::GetColor(const engine::PlayerPrefs& prefs, const std::string& key) {
    // The three channels are stored under the key with R, G and B appended. A channel never stored
    // reads as 1, so an unpainted car is white; the alpha is always 1.
    return {prefs.GetFloat(key + "R", 1.0f), prefs.GetFloat(key + "G", 1.0f),
            prefs.GetFloat(key + "B", 1.0f), 1.0f};
}

// ------------------------------------------------------------------------------ wheels

bool T_Rings::SetDisks(int disk) {
    // Each slot keeps its own tyre. The loop ends at the first wheel that refuses, and the wheels
    // before it keep the new rim. A car without wheels succeeds.
    for (Wheel& w : wheels)
        if (!w.Set(w.tyreIndex(), disk)) return false;
    return true;
}

bool T_Rings::SetTyres(int tyre) {
    // The counterpart of SetDisks: the rim of each slot stays, and a refusal likewise leaves the
    // earlier wheels changed.
    for (Wheel& w : wheels)
        if (!w.Set(tyre, w.diskIndex())) return false;
    return true;
}

namespace {

template <class Pred>
void SetCambers(T_Rings& car, float angle, Pred select) {
    // Tested before the controller is looked up, so that a NaN never reaches a wheel collider.
    if (!std::isfinite(angle)) {
        car.world().log().Warning("Camber " + std::to_string(angle) + " is not finite; ignored");
        return;
    }
    // The controller is expected on the car's own object; without one the camber is dropped
    // without a warning.
    CarController* controller = ControllerOn(*car.gameObject());
    if (!controller) return;
    for (PackageWheel* wc : WheelCollidersOf(*controller))
        if (select(*controller, wc)) SetCamber(*wc, angle);
}

}  // namespace

void T_Rings::SetFrontCambers(float angle) {
    // The angle has the collider's sign, as records carry it: a stored setting of 3 degrees
    // arrives here as -3.
    SetCambers(*this, angle,
               [](const CarController& c, const PackageWheel* wc) { return IsFrontWheel(c, wc); });
}

void T_Rings::SetRearCambers(float angle) {
    // Every wheel that is not the front left or front right one counts as rear.
    SetCambers(*this, angle,
               [](const CarController& c, const PackageWheel* wc) { return !IsFrontWheel(c, wc); });
}

void T_Rings::SetLocalScale(GameObject* go, float value, Vector3 mask) {
    if (!engine::IsAlive(go)) return;
    Vector3 s = go->transform()->localScale();
    // The mask picks the axes: 1 takes the value, 0 keeps what is there. Scale (0.9, 1, 1) with
    // value 1.2 and mask (0, 1, 1) becomes (0.9, 1.2, 1.2). Size and width can so be set one after
    // the other without undoing each other.
    for (int c = 0; c < 3; ++c)
        s[c] = mask[c] * value + (1.0f - mask[c]) * s[c];
    go->transform()->set_localScale(s);
}

void T_Rings::SetLocalPosition(GameObject* go, float value, Vector3 mask) {
    if (!engine::IsAlive(go)) return;
    Vector3 p = go->transform()->localPosition();
    // The same blend for positions: (0.7, 0.5, 1.3) with value 1.4 and mask (1, 0, 0) becomes
    // (1.4, 0.5, 1.3), so offset and height do not disturb each other.
    for (int c = 0; c < 3; ++c)
        p[c] = mask[c] * value + (1.0f - mask[c]) * p[c];
    go->transform()->set_localPosition(p);
}

// ------------------------------------------------------------------------------ tuning record

namespace {

// The size and width masks go to SetLocalScale, the offset and height masks to SetLocalPosition.
// In each pair no axis is shared, which makes the order of the steps irrelevant.
constexpr Vector3 kSizeMask{0, 1, 1};
constexpr Vector3 kWidthMask{1, 0, 0};
constexpr Vector3 kOffsetMask{1, 0, 0};
constexpr Vector3 kHeightMask{0, 1, 0};

// The fitment objects of a car model: R0..R3 and M0..M7; null when the model lacks one.
struct FitmentObjects {
    std::array<GameObject*, 4> r{};
    std::array<GameObject*, 8> m{};
    bool complete = false;
};

FitmentObjects FitmentOf(const T_Rings& car) {
    FitmentObjects f;
    // The sizes are tested before anything is indexed. If one is too small, the pointers all stay
    // null and complete stays false.
    bool ok = car.razval.size() >= 4 &&
              static_cast<int>(car.ArrayForTuning.size()) > TuningCategory::WheelFitment &&
              car.ArrayForTuning[TuningCategory::WheelFitment].Length() >= 8;
    if (ok) {
        for (size_t i = 0; i < 4; ++i) {
            f.r[i] = car.razval[i].get();
            // One missing object makes the set incomplete, but the loop goes on and collects the
            // rest.
            ok = ok && f.r[i];
        }
        const TuningOptionGroup& g = car.ArrayForTuning[TuningCategory::WheelFitment];
        for (int i = 0; i < 8; ++i) {
            f.m[static_cast<size_t>(i)] = g[i];
            ok = ok && g[i];
        }
    }
    f.complete = ok;
    return f;
}

bool HasFitment(const TuningData& d) {
    // Tests whether a value is present, not what it is: a camber of 0 counts as fitment.
    return d.sF || d.sR || d.wF || d.wR || d.dF || d.dR || d.hF || d.hR || d.cF || d.cR;
}

}  // namespace

bool T_Rings::Fits(const TuningData& d, std::string* why) const {
    // The caller gets the first reason found; the car itself is not changed by any of these
    // checks.
    auto fail = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    if (!PresetAt(paintTypes, d.paintID))
        return fail("body paint type " + std::to_string(d.paintID) + " is outside the presets");
    if (!PresetAt(diskPaintTypes, d.disksPaintID))
        return fail("rim paint type " + std::to_string(d.disksPaintID) + " is outside the presets");
    for (const MyColor* c : {&d.kuzov, &d.kuzov2, &d.disks, &d.disks2, &d.salon, &d.calipers})
        if (!c->IsFinite()) return fail("a colour is not finite");
    // A longer list is accepted and its surplus entries are ignored; a shorter one would be read
    // past its end in SetTuning.
    if (d.tunes.size() < ArrayForTuning.size())
        return fail("option list has " + std::to_string(d.tunes.size()) + " entries for " +
                    std::to_string(ArrayForTuning.size()) + " categories");
    for (const auto* v : {&d.sF, &d.sR, &d.wF, &d.wR, &d.dF, &d.dR, &d.hF, &d.hR, &d.cF, &d.cR})
        if (!Finite(*v)) return fail("a fitment value is not finite");
    // A car model without fitment objects still takes records that carry no fitment value.
    if (HasFitment(d) && !FitmentOf(*this).complete)
        return fail("the car has no complete set of fitment objects");
    // The catalogue matters only to a car that has wheel slots, so one without them takes any tyre
    // and rim number.
    if (!wheels.empty()) {
        WheelsTunings* catalogue = WheelsTunings::Instance(world());
        if (!catalogue) return fail("the wheel catalogue is missing");
        if (!catalogue->Tire(d.tyre))
            return fail("tyre " + std::to_string(d.tyre) + " is not in the catalogue");
        if (!catalogue->Disk(d.disk))
            return fail("rim " + std::to_string(d.disk) + " is not in the catalogue");
        if (!catalogue->caliper) return fail("the catalogue has no caliper");
        for (const Wheel& w : wheels)
            if (!w.visual || !w.colliderTransform) return fail("a wheel slot lacks its objects");
    }
    return true;
}

bool T_Rings::SetTuning(const TuningData& d) {
    // SetTuning works in steps and undoes nothing: after a stop the steps already done remain on
    // the car. This is why SetTuningRPC asks Fits first, while Start simply does not send a record
    // that stopped.
    auto stop = [this](const std::string& why) {
        world().log().Warning("Tuning of car " + CarKey() + " stopped: " + why);
        return false;
    };

    // 1. Every paint list exists from now on, if only empty.
    for (auto& l : lists_)
        if (!l) l.emplace();

    // 2. Colours and presets.
    const PaintType* body = PresetAt(paintTypes, d.paintID);
    if (!body)
        return stop("body paint type " + std::to_string(d.paintID) + " is outside the presets");
    if (!d.kuzov.IsFinite() || !d.kuzov2.IsFinite()) return stop("a body colour is not finite");
    // The preset is passed along because the record may be another player's; left out, it would be
    // read from this player's store.
    SetColorKuzov(d.kuzov, *body);
    SetColorKuzov2(d.kuzov2, *body);
    const PaintType* rims = PresetAt(diskPaintTypes, d.disksPaintID);
    if (!rims)
        return stop("rim paint type " + std::to_string(d.disksPaintID) + " is outside the presets");
    if (!d.disks.IsFinite() || !d.disks2.IsFinite()) return stop("a rim colour is not finite");
    SetDisksColor(d.disks, *rims);
    SetDisksColor2(d.disks2, *rims);
    if (!d.salon.IsFinite()) return stop("the interior colour is not finite");
    SetSalonColor(d.salon);
    if (!d.calipers.IsFinite()) return stop("the caliper colour is not finite");
    SetCalipersColor(d.calipers);

    // 3. Body-kit options: a choice only ever switches its object on.
    if (d.tunes.size() < ArrayForTuning.size())
        return stop("option list has " + std::to_string(d.tunes.size()) + " entries for " +
                    std::to_string(ArrayForTuning.size()) + " categories");
    // Entries below BodyPaint are not switched here; tyre and rim are set from their own fields in
    // step 5.
    for (size_t i = TuningCategory::BodyPaint; i < ArrayForTuning.size(); ++i) {
        const TuningOptionGroup& group = ArrayForTuning[i];
        if (group.Length() < 1) continue;
        int k = d.tunes[i];
        // Switching an option on can enable PaintDetail parts below it, which register and paint
        // themselves from the store or from rpcData_ during this loop. A received record must
        // therefore be in rpcData_ before SetTuning runs.
        if (GameObject* option = group[k]) option->SetActive(true);
    }

    // 4. Fitment, each step only when the record carries its value.
    if (HasFitment(d)) {
        // Checked here as well as in Fits, because the player's own stored record comes straight
        // from Start.
        for (const auto* v : {&d.sF, &d.sR, &d.wF, &d.wR, &d.dF, &d.dR, &d.hF, &d.hR, &d.cF, &d.cR})
            if (!Finite(*v)) return stop("a fitment value is not finite");
        FitmentObjects f = FitmentOf(*this);
        if (!f.complete) return stop("the car has no complete set of fitment objects");
        auto& r = f.r;
        auto& m = f.m;
        // Front objects are r[0], r[1], m[0], m[1], m[4] and m[5]; rear ones are r[2], r[3], m[2],
        // m[3], m[6] and m[7]. Scaling leaves out m[0] to m[3], which take only offset and height.
        if (d.sF)
            for (GameObject* o : {r[0], r[1], m[4], m[5]})
                SetLocalScale(o, *d.sF, kSizeMask);
        if (d.sR)
            for (GameObject* o : {r[2], r[3], m[6], m[7]})
                SetLocalScale(o, *d.sR, kSizeMask);
        if (d.wF)
            for (GameObject* o : {r[0], r[1], m[4], m[5]})
                SetLocalScale(o, *d.wF, kWidthMask);
        if (d.wR)
            for (GameObject* o : {r[2], r[3], m[6], m[7]})
                SetLocalScale(o, *d.wR, kWidthMask);
        // The two sides mirror each other: a value of 1.4 puts m[0] and m[4] at x = 1.4, m[1] and
        // m[5] at -1.4.
        if (d.dF) {
            for (GameObject* o : {m[0], m[4]})
                SetLocalPosition(o, *d.dF, kOffsetMask);
            for (GameObject* o : {m[1], m[5]})
                SetLocalPosition(o, -*d.dF, kOffsetMask);
        }
        // The signs follow the same pattern, but the rear values are negative: -1.4 puts m[2] and
        // m[6] at -1.4, m[3] and m[7] at 1.4.
        if (d.dR) {
            for (GameObject* o : {m[2], m[6]})
                SetLocalPosition(o, *d.dR, kOffsetMask);
            for (GameObject* o : {m[3], m[7]})
                SetLocalPosition(o, -*d.dR, kOffsetMask);
        }
        if (d.hF)
            for (GameObject* o : {m[0], m[1], m[4], m[5]})
                SetLocalPosition(o, *d.hF, kHeightMask);
        if (d.hR)
            for (GameObject* o : {m[2], m[3], m[6], m[7]})
                SetLocalPosition(o, *d.hR, kHeightMask);
        // Before the camber goes to the colliders, the axle's wheel objects keep their pitch,
        // lose any roll of their own, and the first of the pair faces the other way.
        auto reorient = [](GameObject* first, GameObject* second) {
            // Both objects exist, since an incomplete set has stopped the method above. The yaw of
            // 180 degrees is set and not added, so applying another record does not turn the wheel
            // back.
            engine::Transform* a = first->transform();
            a->set_localRotation(engine::Quaternion::Euler(a->localEulerAngles().x, 180.0f, 0));
            engine::Transform* b = second->transform();
            Vector3 e = b->localEulerAngles();
            b->set_localRotation(engine::Quaternion::Euler(e.x, e.y, 0));
        };
        if (d.cF) {
            reorient(r[0], r[1]);
            SetFrontCambers(*d.cF);
        }
        if (d.cR) {
            // Without a camber value the rear wheel objects keep the rotation they have, like the
            // front ones above.
            reorient(r[2], r[3]);
            SetRearCambers(*d.cR);
        }
    }

    // 5. Wheels: tyre and rim on every slot.
    for (Wheel& w : wheels)
        if (!w.Set(d.tyre, d.disk)) return stop("a wheel could not take tyre and rim");
    return true;
}

TuningData T_Rings::ReadStoredTuning() const {
    const engine::PlayerPrefs& prefs = world().prefs();
    const std::string car = CarKey();
    TuningData d;
    d.paintID = prefs.GetInt(car + "PaintType", 0);
    d.disksPaintID = prefs.GetInt(car + "PaintTypeDisks", 0);
    d.kuzov = GetColor(prefs, car + "Color");
    d.kuzov2 = GetColor(prefs, car + "Color1");
    d.disks = GetColor(prefs, car + "Diski");
    d.disks2 = GetColor(prefs, car + "Diski1");
    d.salon = GetColor(prefs, car + "Salon");
    d.calipers = GetColor(prefs, car + "Calipers");
    d.disk = prefs.GetInt("0Tuned" + car, 0);
    d.tyre = prefs.GetInt("1Tuned" + car, 0);
    // A category with nothing stored reads as 0. Entries 0 and 1 come from the same keys as disk
    // and tyre above.
    d.tunes.resize(ArrayForTuning.size());
    for (size_t i = 0; i < ArrayForTuning.size(); ++i)
        d.tunes[i] = prefs.GetInt(std::to_string(i) + "Tuned" + car, 0);
    auto readFitment = [&](const char* word, std::optional<float>& out, bool negate) {
        std::string key = word + car;
        // A missing key leaves the value absent, so that SetTuning does not touch this part of the
        // car model's own stance.
        if (!prefs.HasKey(key)) return;
        // The NaN default marks a key that exists but yields no float; a default of 0 could not be
        // told from a stored 0.
        float v = prefs.GetFloat(key, std::numeric_limits<float>::quiet_NaN());
        if (!std::isfinite(v)) {
            world().log().Warning("Stored fitment '" + key + "' is not a float; ignored");
            return;
        }
        out = negate ? -v : v;
    };
    readFitment("SizeFront", d.sF, false);
    readFitment("SizeREAR", d.sR, false);
    readFitment("WidthFront", d.wF, false);
    readFitment("WidthREAR", d.wR, false);
    readFitment("DepartureFront", d.dF, false);
    readFitment("DepartureREAR", d.dR, false);
    readFitment("HeightFront", d.hF, false);
    readFitment("HeightREAR", d.hR, false);
    // The store holds the camber as set on the screen, the record holds it negated for the
    // colliders: a stored 3 becomes -3.
    readFitment("CollapseFront", d.cF, true);
    readFitment("CollapseREAR", d.cR, true);
    // The screen's sliders store only values in their ranges; anything else (an edited store,
    // an older build's ranges) is held to them as the sliders would hold it.
    const std::string held = fitment::HoldToRanges(d);
    // Only the record is corrected. The store keeps its value, so the warning returns at the next
    // read.
    if (!held.empty())
        world().log().Warning("Stored fitment of car " + car +
                              " held to the slider ranges: " + held);
    return d;
}

void T_Rings::Awake() {
    if (net::NetworkView* view = ViewOf(*this))
        view->AddRpcHandler(
            kSetTuningRpc, this,
            [this](const net::Args& a, const net::MessageInfo& info) { OnSetTuningCall(a, info); });
}

void T_Rings::OnSetTuningCall(const net::Args& args, const net::MessageInfo& info) {
    // The count is tested before the arguments are indexed, and a wrong type gives a null pointer,
    // so the call is dropped below and not misread.
    const std::string* json = args.size() == 2 ? args[0].As<std::string>() : nullptr;
    const std::int32_t* car = args.size() == 2 ? args[1].As<std::int32_t>() : nullptr;
    if (!json || !car) {
        world().log().Warning("SetTuningRPC from player " + std::to_string(info.sender) +
                              " dropped: the arguments are not (string, int)");
        return;
    }
    // Only the shape of the call is settled by now; sender, owner and content are checked there.
    SetTuningRPC(*json, *car, info);
}

void T_Rings::Start() {
    // A remote copy inside a room waits for its owner's record.
    if (!UsesLocalSource()) {
        // The service may give the copy its view only after the copy's parts registered, and
        // then they took this player's own stored paint. Until the owner's record arrives they
        // show the empty record, as parts registering on a copy do.
        if (!recordReceived_)
            for (int k = 0; k < kPartKinds; ++k)
                if (HasParts(static_cast<Part>(k))) PaintKind(static_cast<Part>(k), false);
        // If the record came before Start, SetTuningRPC has already painted the car from it, and
        // there is nothing left to do.
        return;
    }
    TuningData d = ReadStoredTuning();
    // A record that stopped half way is not shown to anybody else.
    if (!SetTuning(d)) return;
    if (!InRoom(world()) || OfflineMode(world())) return;
    // The order and the types must match what OnSetTuningCall unpacks: the JSON text first, then
    // exactly a 32-bit integer, hence the cast.
    if (net::NetworkView* view = ViewOf(*this))
        view->RPC(kSetTuningRpc, net::RpcTarget::OthersBuffered, ToJson(d),
                  static_cast<std::int32_t>(carID));
}

void T_Rings::SetTuningRPC(const std::string& json, int carId, const net::MessageInfo& info) {
    const std::string who = "SetTuningRPC from player " + std::to_string(info.sender);
    // The player's own car takes its tuning from the store, so a record arriving for it is dropped
    // before it is parsed.
    if (IsMineOrNoView(*this)) {
        world().log().Warning(who + " for this player's own car dropped");
        return;
    }
    // Only the player who owns the car may describe it; anyone else's record is dropped.
    if (info.sender != OwnerOf(*this)) {
        world().log().Warning(who + " dropped: the car belongs to player " +
                              std::to_string(OwnerOf(*this)));
        return;
    }
    std::string why;
    std::optional<TuningData> d = TuningDataFromJson(json, &why);
    if (!d) {
        world().log().Warning(who + " refused: " + why);
        return;
    }
    // A peer's fitment takes only what the sliders allow: a value such as 3e38 would put parts
    // of this copy far outside any place they can have.
    const std::string held = fitment::HoldToRanges(*d);
    if (!held.empty()) world().log().Warning(who + ": fitment held to the slider ranges: " + held);
    // This comes after the ranges were held: an exaggerated fitment value is corrected and the
    // record used, while an unknown preset, tyre or rim refuses the whole record.
    if (!Fits(*d, &why)) {
        world().log().Warning(who + " refused: " + why);
        return;
    }
    // Nothing has been changed up to this point, so a refused record leaves the previous one and
    // its paint in place.
    carID = carId;
    // Kept first, so that parts registering from now on (the body-kit objects the record is
    // about to switch on among them) take the received paint.
    rpcData_ = std::move(*d);
    recordReceived_ = true;
    // The kept record is applied, because d has been moved from.
    SetTuning(rpcData_);
}

void T_Rings::LateUpdate() {
    for (Wheel& w : wheels)
        w.UpdateVisual();
}

void T_Rings::OnDestroy() {
    for (Wheel& w : wheels)
        w.Dispose();
}

// ------------------------------------------------------------------------------ description

std::string DescribePaint(const T_Rings& car) {
    // The names follow the numbering of Part, because the loop turns its counter into a kind.
    static constexpr const char* kNames[] = {"body",  "body2",    "rims",
                                             "rims2", "interior", "calipers"};
    std::string out = "car " + std::to_string(car.carID) + " paint:";
    for (int k = 0; k < T_Rings::kPartKinds; ++k) {
        auto kind = static_cast<T_Rings::Part>(k);
        // The property has to be the one the painting methods write: the two body kinds use COLOR,
        // the others BASE_COLOR.
        const char* property = k < 2 ? T_Rings::COLOR : T_Rings::BASE_COLOR;
        out += std::string(k ? ", " : " ") + kNames[k] + " ";
        const engine::Material* m = nullptr;
        // The first usable part with a material speaks for its kind. The material is read through
        // material(), so describing a car never creates one.
        if (const T_Rings::PaintList* list = car.List(kind))
            for (const T_Rings::PaintMesh& p : *list)
                if (p.usable() && (m = p.material())) break;
        out += m ? ColorText(m->GetColor(property)) : "none";
    }
    return out;
}

}  // namespace game
