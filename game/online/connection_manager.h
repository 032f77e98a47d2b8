#pragma once
// The game's connection to the multiplayer service for the whole life of the process: the
// per-install user id, rates, scene sync and keep-alive, regions, the lobby, online rooms and
// the single-player room "Offline", joining with rejoin and password admission, leaving a room,
// reconnecting in or out of offline mode, and the way back to the garage when the service
// drops the connection outside it.
//
// The first copy keeps its object across scene loads and becomes the World's Instance; a copy
// that arrives with a later scene asks for a connection and destroys itself.
//
// Rooms with a password: the typed password goes with the join request and the server checks
// it (it never becomes a property anybody can read); the server refuses a wrong one, which
// raises JoinRefused, and marks an admitted player with "Admitted". So a room's master client
// has nothing to compare, and the joining client only keeps scene sync off until it sees its
// own "Admitted" (or finds the room has no password, or runs it itself).
//
// Worker polls run through the World's scheduler; what they read is atomic: the client's
// connection state and the manager's connected flag (shared with the poll, so a poll never
// reads a manager that has gone).
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/gameobject.h"
#include "engine/core/routine.h"
#include "engine/core/task.h"
#include "engine/core/world.h"
#include "game/online/room_properties.h"
#include "net/callbacks.h"
#include "net/client.h"
#include "net/types.h"

namespace game {

class ConnectionManager final : public engine::Component,
                                public net::IConnectionCallbacks,
                                public net::ILobbyCallbacks,
                                public net::IMatchmakingCallbacks,
                                public net::IInRoomCallbacks {
    ENGINE_COMPONENT(ConnectionManager)
public:
    ConnectionManager() = default;
    // A copy takes the editor values; its flags and run-time state are its own.
    ConnectionManager(const ConnectionManager& o)
        : engine::Component(o),
          menuSceneName(o.menuSceneName),
          serviceTimeout(o.serviceTimeout),
          _offlineMode(o._offlineMode) {}

    // ---- process-wide values of a World
    // The one live manager (none before the first copy is created).
    static ConnectionManager* Instance(engine::World& world);
    // True from the manager's creation on (the internet check keeps setting it).
    static bool InternetAccess(engine::World& world);
    // The local player re-entered a room that still held it as an inactive member: its car is
    // still there, so no new one is spawned.
    static bool IsRejoined(engine::World& world);
    // Raised when the server refuses the password typed for a room.
    static engine::Event<>& JoinRefused(engine::World& world);
    // Logs "Loading level "NAME"" and loads the scene through the service (the master client
    // of a room with scene sync takes the room's players along).
    static void LoadLevel(engine::World& world, const std::string& level);

    // How many times a refused room creation is retried under "{0} {1}" names.
    static constexpr int kCreateRetryLimit = 5;
    // The options of every creation request: listed, open, 8 players, inactive players kept
    // 3000 ms, closed when empty, a leaver's objects and calls removed, user ids published,
    // the triples as custom properties (the listed ones in the lobby). A "Password" triple is
    // not a property at all: it becomes the password that the server alone checks.
    static net::RoomOptions MakeRoomOptions(const PropertyTriples& properties);

    // ---- editor values
    std::string menuSceneName = "Menu";
    // Seconds that any wait on the service may take before the flow gives up with a failure.
    float serviceTimeout = 20.0f;

    // ---- operations
    // Connects unless connected (offline mode counts as connected).
    void Connect();
    // When connected: disconnects, waits until disconnected, connects again in or out of
    // offline mode. Faults with an exception when the disconnection does not come in time.
    engine::Task<> Reconnect(bool offlineMode);
    // Switches the service region under the overlay and re-enters the lobby.
    void SwitchToRegion(const std::string& region, engine::GameObject* loadingScreen);
    // Leaves offline mode, waits for a ready online connection and joins the default lobby;
    // false when the lobby request was refused or the connection did not come in time.
    engine::Task<bool> JoinLobby();
    // Sends a creation request; false when the client cannot create a room now.
    bool CreateRoom(const std::string& roomName, const PropertyTriples& properties);
    // Opens the single-player room "Offline" in offline mode (disconnecting first when needed).
    engine::Task<bool> CreateRoomOffline(PropertyTriples properties = {});
    // Joins a room chosen in the lobby. A non-empty password travels with the join request to
    // the server's check and is kept nowhere.
    void JoinSelectedRoom(const std::string& roomName, const std::string& password);
    // Leaves the current room (the local player's car goes with it) and loads menuSceneName.
    void ExitToMenu();
    // Leaves the lobby unless the service is in offline mode.
    void ExitLobby();

    // ---- state, for the screens and tests
    bool connectedFlag() const { return _connected->load(); }
    bool offlineModeSetting() const { return _offlineMode; }
    bool awaitingAdmission() const { return awaitingAdmission_; }
    int createRetries() const { return createRetries_; }
    bool exitUnderWay() const { return exiting_; }
    bool regionSwitchUnderWay() const { return switching_; }

    // ---- lifecycle
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // ---- service events
    void OnConnectedToMaster() override;
    void OnDisconnected(net::DisconnectCause cause) override;
    void OnJoinedLobby() override;
    void OnLeftLobby() override;
    void OnCreatedRoom() override;
    void OnCreateRoomFailed(int code, const std::string& message) override;
    void OnJoinedRoom() override;
    void OnJoinRoomFailed(int code, const std::string& message) override;
    void OnLeftRoom() override;
    void OnPlayerPropertiesUpdate(const net::Player& target,
                                  const net::Properties& changed) override;
    void OnMasterClientSwitched(const net::Player& newMaster) override;

private:
    net::Client& client() const;
    std::string UserId();
    void SetRejoined(bool value);
    void CheckAdmission();
    void FailJoin(int code, const std::string& message);
    void HideMenuOverlay();
    void ForgetRoomPassword() { _roomOptions.password.clear(); }
    // A 100 ms poll of the service, bounded by serviceTimeout, that ends with the manager.
    // Awaited as a named local: a temporary awaiter (and the lambda in it) inside a co_await
    // expression is destroyed twice by the compiler this game is built with.
    engine::Scheduler::PollAwaiter PollFor(std::function<bool()> predicate);
    engine::Coroutine InternetCheck();
    engine::Coroutine SwitchRoutine(std::string region, engine::Ref<engine::GameObject> screen);
    engine::Coroutine ExitRoutine();
    // A create or join request is under way: it ends as a failure when the service has not
    // answered within serviceTimeout, like every other wait on the service.
    void StartMatchmaking(const char* what);
    engine::Coroutine MatchmakingDeadline(unsigned generation, std::string what);

    // Set by the connected-to-master event, cleared by the disconnected and left-room events
    // and by the lobby-entry poll (which may run on a worker).
    std::shared_ptr<std::atomic<bool>> _connected = std::make_shared<std::atomic<bool>>(false);
    // Counts connected-to-master events, so that the lobby-entry poll never waits for an event
    // that came between its readiness check and its clearing of the flag.
    std::shared_ptr<std::atomic<unsigned>> connectGeneration_ =
        std::make_shared<std::atomic<unsigned>>(0);
    bool _offlineMode = false;
    // Kept for the creation retries; the password in it is dropped once the creation ends.
    net::RoomOptions _roomOptions;
    std::string _roomName;
    std::string _joiningRoomName;
    int createRetries_ = 0;
    bool awaitingAdmission_ = false;
    // A join or creation request is on its way (a disconnection then ends it as a failure).
    bool matchmaking_ = false;
    unsigned matchmakingGeneration_ = 0;
    bool exiting_ = false;
    bool switching_ = false;
    bool registered_ = false;
};

}  // namespace game
