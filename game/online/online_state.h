#pragma once
// Small switches that make a scene follow the service's mode: a button usable only in chosen
// connection and offline states, and an object that a scene holds for one mode only.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"

namespace game {

class ButtonConnectionState final : public engine::Component {
    ENGINE_COMPONENT(ButtonConnectionState)
public:
    // Flags: a mask may hold several.
    enum ConnectionState : int { Disconnected = 1, Connected = 2, ConnectedInternetAcces = 4 };
    enum OfflineState : int { Offline = 1, Online = 2 };

    ButtonConnectionState() = default;

    engine::Ref<engine::Button> _button;
    int _connectionState = Connected | ConnectedInternetAcces;
    int _offlineState = Offline | Online;

    // The states as this frame sees them.
    ConnectionState CurrentConnectionState() const;
    OfflineState CurrentOfflineState() const;
    void Refresh();

    void Awake() override { Refresh(); }
    void Update() override { Refresh(); }
};

class DestroyOnlineState final : public engine::Component {
    ENGINE_COMPONENT(DestroyOnlineState)
public:
    enum class OnlineState : int { Online = 0, Offline = 1 };
    enum class ActionMode : int { Destroy = 0, Disable = 1 };

    DestroyOnlineState() = default;

    // The service mode in which the object is removed, and how.
    OnlineState state = OnlineState::Online;
    ActionMode mode = ActionMode::Destroy;

    // Decided once, when the object is created.
    void Awake() override;
};

}  // namespace game
