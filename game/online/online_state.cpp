/*
 * Turns the network's connection and mode into states that scene objects react to. The button
 * component tests its state on waking and again on each update, while the other component decides
 * once in Awake and does not follow later changes of mode.
 */
#include "game/online/online_state.h"

#include "engine/core/gameobject.h"
#include "engine/core/world.h"
#include "game/online/connection_manager.h"
#include "net/bridge/network.h"

namespace game {

ButtonConnectionState::ConnectionState ButtonConnectionState::CurrentConnectionState() const {
    // Offline mode counts as connected and ready.
    if (!net::Network::Of(world()).IsConnectedAndReady()) return Disconnected;
    return ConnectionManager::InternetAccess(world()) ? ConnectedInternetAcces : Connected;
}

ButtonConnectionState::OfflineState ButtonConnectionState::CurrentOfflineState() const {
    return net::Network::Of(world()).OfflineMode() ? Offline : Online;
}

void ButtonConnectionState::Refresh() {
    if (!_button) return;
    // Each state is a single bit, so the AND is non-zero only when the mask holds it. With the
    // default mask 2 | 4 = 6, Disconnected gives 1 & 6 = 0.
    bool usable = (CurrentConnectionState() & _connectionState) != 0 &&
                  (CurrentOfflineState() & _offlineState) != 0;
    _button->interactable = usable;
}

void DestroyOnlineState::Awake() {
    bool offline = net::Network::Of(world()).OfflineMode();
    bool remove =
        (state == OnlineState::Online && !offline) || (state == OnlineState::Offline && offline);
    if (!remove) return;
    if (mode == ActionMode::Destroy)
        world().Destroy(gameObject());
    else
        gameObject()->SetActive(false);
}

}  // namespace game
