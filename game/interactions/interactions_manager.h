#pragma once
// The car's list of opening parts and the remote call that keeps every copy of the car showing
// the same parts open; and the interface's helper that toggles a part of the player's car.
//
// "SetPartRPC" (int index, int state) goes to every player of the room, the sender included,
// and is kept for players who join later, so a later joiner replays the toggles in order. A
// call is applied only when it comes from the car's owner, names a part of the list and a
// state of 0 or 1; anything else is dropped with a warning.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/interactions/interactive_part.h"
#include "net/types.h"

namespace game {

class InteractionsManager final : public engine::Component {
    ENGINE_COMPONENT(InteractionsManager)
public:
    InteractionsManager() = default;

    // The car's opening parts; a part's position here is its index on the wire.
    std::vector<engine::Ref<InteractivePart>> parts;

    // Toggles part `index` of this car.
    void Interact(int index);
    // Sends the state of part `index` to every copy of the car, kept for later joiners.
    void SetPart(int index, int state);
    // Applies a received state to part `index`.
    void SetPartRPC(int index, int state, const net::MessageInfo& info);

    int partCount() const { return static_cast<int>(parts.size()); }
    InteractivePart* part(int index) const;

    void Awake() override;

    static constexpr const char* kSetPartRpc = "SetPartRPC";

private:
    void OnSetPartCall(const net::Args& args, const net::MessageInfo& info);
    // Applies a state without asking who sent it (a car that is not networked).
    void Apply(int index, int state);
};

// On the driving scene's interface: the door buttons toggle a part of the active player car.
class InteractionHelper final : public engine::Component {
    ENGINE_COMPONENT(InteractionHelper)
public:
    InteractionHelper() = default;
    void InteractActiveVehicle(int index);
};

// What a player sees of the car's opening parts: each by name, "closed", "open" or on its way,
// with how far it stands from closed ("DoorFL opening (35°), Hood closed").
std::string DescribeOpeningParts(const InteractionsManager& manager);

}  // namespace game
