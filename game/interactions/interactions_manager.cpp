/*
 * Carries a part toggle from a button to the copies of the car. The helper finds the active car,
 * and Interact lets the part choose its new state, which comes back through SetPart. On a
 * networked car in a room that becomes a remote call, which OnSetPartCall unpacks and SetPartRPC
 * checks before Apply sets the part. Other cars go from SetPart straight to Apply. Awake gives the
 * parts their manager and index, so it must run before the first toggle.
 */
#include "game/interactions/interactions_manager.h"

#include "engine/core/gameobject.h"
#include "engine/core/text.h"
#include "engine/core/world.h"
#include "engine/vehicle/vehicle_registry.h"
#include "game/cars/platform.h"

namespace game {

// Null stands both for an index outside the list and for an entry whose part is gone. Callers
// treat either as nothing to do.
InteractivePart* InteractionsManager::part(int index) const {
    if (index < 0 || index >= partCount()) return nullptr;
    return parts[static_cast<size_t>(index)].get();
}

void InteractionsManager::Awake() {
    for (size_t i = 0; i < parts.size(); ++i) {
        InteractivePart* p = parts[i].get();
        // An empty entry is skipped but keeps its place. In {A, empty, C}, part C still gets index
        // 2, which must match on every copy of the car.
        if (!p) continue;
        p->manager = this;
        p->index = static_cast<int>(i);
        p->Initialize();
    }
    if (net::NetworkView* view = ViewOf(*this))
        view->AddRpcHandler(
            kSetPartRpc, this,
            [this](const net::Args& a, const net::MessageInfo& info) { OnSetPartCall(a, info); });
}

void InteractionsManager::Interact(int index) {
    if (index < 0 || index >= partCount()) {
        world().log().Error("Interaction index is out of range " + std::to_string(index) + ".");
        return;
    }
    if (InteractivePart* p = part(index)) p->Interact();
}

void InteractionsManager::SetPart(int index, int state) {
    net::NetworkView* view = ViewOf(*this);
    // A car that is not networked (the showroom's, outside any room) has nobody to tell.
    if (!view || !view->IsNetworked() || !InRoom(world())) {
        Apply(index, state);
        return;
    }
    // The casts fix the argument type that OnSetPartCall asks for with As<std::int32_t>. Opening
    // part 2 sends (2, 1), and the sender applies it through the same checked path as the others.
    view->RPC(kSetPartRpc, net::RpcTarget::AllBuffered, static_cast<std::int32_t>(index),
              static_cast<std::int32_t>(state));
}

void InteractionsManager::OnSetPartCall(const net::Args& args, const net::MessageInfo& info) {
    // The count is tested before args is indexed, so a call with too few arguments leaves both
    // pointers null and is dropped below.
    const std::int32_t* index = args.size() == 2 ? args[0].As<std::int32_t>() : nullptr;
    const std::int32_t* state = args.size() == 2 ? args[1].As<std::int32_t>() : nullptr;
    if (!index || !state) {
        world().log().Warning("SetPartRPC from player " + std::to_string(info.sender) +
                              " dropped: the arguments are not (int, int)");
        return;
    }
    SetPartRPC(*index, *state, info);
}

void InteractionsManager::SetPartRPC(int index, int state, const net::MessageInfo& info) {
    const std::string who = "SetPartRPC from player " + std::to_string(info.sender);
    // Ownership is tested first, so a call from another player is reported as that, whatever its
    // index and state are.
    if (info.sender != OwnerOf(*this)) {
        world().log().Warning(who + " dropped: the car belongs to player " +
                              std::to_string(OwnerOf(*this)));
        return;
    }
    if (index < 0 || index >= partCount()) {
        world().log().Warning(who + " dropped: part " + std::to_string(index) +
                              " is not one of the car's " + std::to_string(partCount()));
        return;
    }
    if (state != 0 && state != 1) {
        world().log().Warning(who + " dropped: state " + std::to_string(state) +
                              " is neither 0 (closed) nor 1 (opened)");
        return;
    }
    Apply(index, state);
}

void InteractionsManager::Apply(int index, int state) {
    // part() does the range check here, because the direct path from SetPart has made none.
    if (InteractivePart* p = part(index)) p->Set(state);
}

void InteractionHelper::InteractActiveVehicle(int index) {
    engine::CarController* car = engine::VehicleRegistry::Of(world()).activePlayerVehicle();
    if (!car) return;
    auto* manager = car->GetComponent<InteractionsManager>();
    if (!manager) {
        world().log().Error("Car doesn't have InteractionsManager");
        return;
    }
    manager->Interact(index);
}

std::string DescribeOpeningParts(const InteractionsManager& manager) {
    std::string out;
    for (const auto& ref : manager.parts) {
        const InteractivePart* p = ref.get();
        if (!p) continue;
        if (!out.empty()) out += ", ";
        out += p->gameObject()->name();
        const auto* hinge = dynamic_cast<const HingePart*>(p);
        // A part that is not a hinge is listed by name alone, since it has no angle to report.
        if (!hinge) continue;
        engine::Quaternion now = hinge->transform()->localRotation();
        float fromClosed = HingeAngle(now, hinge->closedRotation);
        // Comparing with exactly zero works because HingeAngle returns 0.0f for rotations that are
        // almost equal.
        bool there = HingeAngle(now, hinge->TargetRotation()) == 0.0f;
        const char* what =
            hinge->State() ? (there ? " open" : " opening") : (there ? " closed" : " closing");
        out += what;
        // A door 35 degrees from closed reads "opening (35°)" in state 1 and "closing (35°)" in
        // state 0. A fully open one keeps its angle too.
        if (fromClosed > 0.0f) out += " (" + engine::text::FormatFixed(fromClosed, 0) + "\u00b0)";
    }
    return out;
}

}  // namespace game
