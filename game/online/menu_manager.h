#pragma once
// The garage's controller of online play: it puts the service into offline mode when the
// garage starts and on the menu's back action, opens the online lobby, creates online rooms
// from the room-creation form (and, as the new room's master client, loads the room's map,
// which the other players follow), and opens the single-player room "Offline" in which parking
// levels and pass runs are played. The network work itself is ConnectionManager's.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/task.h"
#include "engine/core/world.h"
#include "game/online/room_properties.h"
#include "net/callbacks.h"

namespace game {

class RoomList;

class MenuManager final : public engine::Component,
                          public net::ILobbyCallbacks,
                          public net::IMatchmakingCallbacks {
    ENGINE_COMPONENT(MenuManager)
public:
    MenuManager() = default;
    MenuManager(const MenuManager& o)
        : engine::Component(o),
          _mapSceneNames(o._mapSceneNames),
          _infinityRoomList(o._infinityRoomList),
          _loadingScreen(o._loadingScreen) {}

    // The controller of the current garage scene.
    static MenuManager* Instance(engine::World& world);

    // ---- editor values
    // The scene of each online map, by the room property "MapIndex".
    std::vector<std::string> _mapSceneNames;
    // The lobby's room list, shown when the lobby is opened.
    engine::Ref<RoomList> _infinityRoomList;
    // The menu's loading overlay.
    engine::Ref<engine::GameObject> _loadingScreen;

    // ---- operations (the void forms are what buttons call; the flows are awaitable)
    void BackToMenu();
    engine::Task<> BackToMenuFlow();
    void OpenOnline();
    engine::Task<> OpenOnlineFlow();
    void CreateOnline(const std::string& roomName, int selectedMap, const std::string& password);
    // Opens the offline room; true once it exists, false when opening it failed.
    engine::Task<bool> CreateOffline();

    void ShowLoading(bool shown);
    // The room properties of an online room, in order: "MapIndex" (listed), "Password" (not
    // listed; it becomes the server's password) and "HasPassword" (listed).
    static PropertyTriples OnlineRoomProperties(int selectedMap, const std::string& password);
    // The scene of a map; an index outside the list falls back to the first map (logged).
    std::string MapSceneFor(int mapIndex) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void OnJoinedLobby() override;
    void OnJoinedRoom() override;

private:
    engine::Task<> ReconnectOffline(const char* what);
    void ShowRoomList(bool shown);
    bool registered_ = false;
};

}  // namespace game
