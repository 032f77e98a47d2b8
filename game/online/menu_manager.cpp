/*
 * Drives the garage's online menu by starting work on the ConnectionManager and reacting to the
 * network client's callbacks. The loading overlay spans the gap between a request and its answer:
 * OpenOnlineFlow raises it and OnJoinedLobby lowers it, while CreateOnline raises it and
 * OnJoinedRoom carries on to the map load. Failures are caught here, logged and followed by
 * lowering the overlay where one was raised. Callbacks need the registration made in OnEnable and
 * dropped in OnDisable.
 */
#include "game/online/menu_manager.h"

#include <cstdint>
#include <exception>
#include <stdexcept>

#include "game/online/connection_manager.h"
#include "game/online/room_list.h"
#include "net/bridge/network.h"

namespace game {

namespace {
// Held by the World rather than in a global, so each World has its own controller; the latest one
// to run Awake takes the place.
struct MenuStatics {
    engine::Ref<MenuManager> instance;
};

}  // namespace

MenuManager* MenuManager::Instance(engine::World& world) {
    return world.Get<MenuStatics>().instance.get();
}

void MenuManager::Awake() {
    world().Get<MenuStatics>().instance = this;
}

void MenuManager::OnEnable() {
    // The flag pairs each registration with one removal. The copy constructor leaves it out, so a
    // copied component starts unregistered and adds itself when it is enabled.
    if (registered_) return;
    net::Network::Of(world()).AddCallbackTarget(this);
    registered_ = true;
}

void MenuManager::OnDisable() {
    if (!registered_) return;
    net::Network::Of(world()).RemoveCallbackTarget(this);
    registered_ = false;
}

void MenuManager::Start() {
    (void)ReconnectOffline("Menu start");
}

void MenuManager::ShowLoading(bool shown) {
    if (_loadingScreen) _loadingScreen->SetActive(shown);
}

void MenuManager::ShowRoomList(bool shown) {
    if (_infinityRoomList && _infinityRoomList->gameObject())
        _infinityRoomList->gameObject()->SetActive(shown);
}

// ------------------------------------------------------------------ offline mode in the menu

engine::Task<> MenuManager::ReconnectOffline(const char* what) {
    // The world is fetched before the await, so that the logging afterwards does not go through
    // this component, which may be gone by then. The coroutine keeps only the pointer in what, so
    // callers must pass text that outlives the flow, as the string literals here do.
    engine::World& w = world();
    ConnectionManager* cm = ConnectionManager::Instance(w);
    if (!cm) {
        w.log().Warning(std::string(what) + ": there is no connection manager");
        co_return;
    }
    std::exception_ptr error;
    try {
        engine::Task<> reconnect = cm->Reconnect(true);
        co_await reconnect;
    } catch (...) {
        error = std::current_exception();
    }
    if (error) w.log().Exception(engine::DescribeException(error));
}

void MenuManager::BackToMenu() {
    (void)BackToMenuFlow();
}

engine::Task<> MenuManager::BackToMenuFlow() {
    return ReconnectOffline("Back to menu");
}

// ------------------------------------------------------------------ lobby

void MenuManager::OpenOnline() {
    (void)OpenOnlineFlow();
}

engine::Task<> MenuManager::OpenOnlineFlow() {
    engine::World& w = world();
    // Lets the flow find out after the await whether this component still exists; no member may be
    // touched before that check.
    engine::Ref<MenuManager> self(this);
    // Both are shown before the request is made, so each failing exit below has to hide both
    // again.
    ShowRoomList(true);
    ShowLoading(true);
    ConnectionManager* cm = ConnectionManager::Instance(w);
    if (!cm) {
        w.log().Warning("Open online: there is no connection manager");
        ShowRoomList(false);
        ShowLoading(false);
        co_return;
    }
    bool joined = false;
    std::exception_ptr error;
    try {
        engine::Task<bool> lobby = cm->JoinLobby();
        joined = co_await lobby;
    } catch (...) {
        error = std::current_exception();
    }
    // The garage may have been left meanwhile.
    if (!self) co_return;
    if (error) w.log().Exception(engine::DescribeException(error));
    // A refusal without an exception is undone in the same way as a failure. On success the
    // overlay is left alone here, since OnJoinedLobby lowers it.
    if (error || !joined) {
        ShowRoomList(false);
        ShowLoading(false);
    }
}

void MenuManager::OnJoinedLobby() {
    ShowLoading(false);
}

// ------------------------------------------------------------------ rooms

PropertyTriples MenuManager::OnlineRoomProperties(int selectedMap, const std::string& password) {
    // An empty password still gives three entries: map 2 with no password yields MapIndex 2, an
    // empty Password and HasPassword false. The lobby can thus mark a room as locked without the
    // password itself being listed.
    return {
        {room_keys::MapIndex, net::Value(static_cast<std::int32_t>(selectedMap)), true},
        {room_keys::Password, net::Value(password), false},
        {room_keys::HasPassword, net::Value(!password.empty()), true},
    };
}

void MenuManager::CreateOnline(const std::string& roomName, int selectedMap,
                               const std::string& password) {
    engine::World& w = world();
    ShowLoading(true);
    try {
        PropertyTriples props = OnlineRoomProperties(selectedMap, password);
        // Start has asked for offline mode, so it must be switched off before an online room is
        // requested.
        net::Network::Of(w).client().SetOfflineMode(false);
        ConnectionManager* cm = ConnectionManager::Instance(w);
        // Thrown so that the handler below lowers the overlay and logs, as for any other standard
        // exception.
        if (!cm) throw std::runtime_error("Create online: there is no connection manager");
        // An accepted request leaves the overlay up, because joining the room and loading its map
        // are still to come.
        if (!cm->CreateRoom(roomName, props)) ShowLoading(false);
    } catch (const std::exception& e) {
        ShowLoading(false);
        w.log().Exception(e.what());
    }
}

engine::Task<bool> MenuManager::CreateOffline() {
    engine::World& w = world();
    ConnectionManager* cm = ConnectionManager::Instance(w);
    if (!cm) {
        w.log().Warning("Offline room: there is no connection manager");
        co_return false;
    }
    bool created = false;
    std::exception_ptr error;
    try {
        engine::Task<bool> offline = cm->CreateRoomOffline({});
        created = co_await offline;
    } catch (...) {
        error = std::current_exception();
    }
    // The caller gets false both for an exception and for a plain refusal; only the exception is
    // logged here.
    if (error) {
        w.log().Exception(engine::DescribeException(error));
        co_return false;
    }
    co_return created;
}

std::string MenuManager::MapSceneFor(int mapIndex) const {
    // With three scenes, index 2 gives the third, while 3 and -1 give the first with a warning. An
    // empty list gives an empty string without a warning, which OnJoinedRoom reports as an error.
    if (mapIndex >= 0 && static_cast<size_t>(mapIndex) < _mapSceneNames.size())
        return _mapSceneNames[static_cast<size_t>(mapIndex)];
    if (_mapSceneNames.empty()) return {};
    world().log().Warning("Map index " + std::to_string(mapIndex) +
                          " has no scene; loading the first map");
    return _mapSceneNames.front();
}

void MenuManager::OnJoinedRoom() {
    engine::World& w = world();
    net::Client& c = net::Network::Of(w).client();
    // Only the master client picks the map, since the other players follow its load. An offline
    // room also stops here, so this callback loads no map for it.
    if (!c.IsMasterClient() || c.OfflineMode()) return;
    const net::Room* room = c.CurrentRoom();
    if (!room) return;
    ShowLoading(true);
    w.log().Info("LOADED LEVEL");
    int map = IntProperty(room->customProperties, room_keys::MapIndex, 0, &w.log());
    std::string scene = MapSceneFor(map);
    if (scene.empty()) {
        w.log().Error("No map scenes are set; the room's map cannot be loaded");
        ShowLoading(false);
        return;
    }
    // The overlay stays up while the level loads.
    ConnectionManager::LoadLevel(w, scene);
}

}  // namespace game
