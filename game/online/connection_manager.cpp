/*
 * Turns requests from the game's screens into calls on the net client and finishes them when the
 * client's answers come back through the On... callbacks. An operation records what it is waiting
 * for in member flags (matchmaking_, awaitingAdmission_, the shared _connected), and the callbacks
 * clear or act on them. Longer flows are coroutines or tasks that sleep until such a flag or the
 * client's state changes, with serviceTimeout as the limit of each wait. Values that must be
 * readable without a manager sit in a per-World struct. Callbacks arrive only while the manager is
 * registered, which OnEnable does for the World's instance and for no other copy.
 */
#include "game/online/connection_manager.h"

#include <stdexcept>

#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/core/text.h"
#include "game/online/leave_to_garage.h"
#include "game/online/menu_manager.h"
#include "net/bridge/network.h"
#include "net/errors.h"

namespace game {

namespace {

// Renaming this key would orphan every stored id, and each install would then get a new one.
constexpr const char* kUserIdKey = "UserGuid";
constexpr const char* kOfflineRoomName = "Offline";
// The service takes user ids of up to this many bytes.
constexpr size_t kMaxUserIdBytes = 128;

// Belongs to the World and not to a manager, so the static accessors answer even when no manager
// exists. Until the first Awake the instance is empty and both flags are false.
struct ConnectionStatics {
    engine::Ref<ConnectionManager> instance;
    bool internetAccess = false;
    bool isRejoined = false;
    engine::Event<> joinRefused;
};

ConnectionStatics& Statics(engine::World& w) {
    return w.Get<ConnectionStatics>();
}

// Accepts 1 to 128 bytes of valid UTF-8 without control characters. The limit counts bytes, not
// letters: 64 two-byte letters fit, 65 do not.
bool UsableUserId(const std::string& id) {
    if (id.empty() || id.size() > kMaxUserIdBytes || !engine::text::IsValidUtf8(id)) return false;
    // The loop variable has to be unsigned. As a signed char, a UTF-8 byte such as 0xC3 would be
    // negative, compare below 0x20 and get a valid accented name refused.
    for (unsigned char ch : id)
        if (ch < 0x20 || ch == 0x7f) return false;
    return true;
}

// Shows or hides an overlay that may have gone with its scene.
void SetShown(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}

}  // namespace

// ------------------------------------------------------------------ process-wide values

ConnectionManager* ConnectionManager::Instance(engine::World& world) {
    return Statics(world).instance.get();
}

bool ConnectionManager::InternetAccess(engine::World& world) {
    return Statics(world).internetAccess;
}

bool ConnectionManager::IsRejoined(engine::World& world) {
    return Statics(world).isRejoined;
}

engine::Event<>& ConnectionManager::JoinRefused(engine::World& world) {
    return Statics(world).joinRefused;
}

void ConnectionManager::LoadLevel(engine::World& world, const std::string& level) {
    world.log().Info("Loading level \"" + level + "\"");
    net::Network::Of(world).LoadLevel(level);
}

void ConnectionManager::SetRejoined(bool value) {
    Statics(world()).isRejoined = value;
}

net::Client& ConnectionManager::client() const {
    return net::Network::Of(world()).client();
}

// ------------------------------------------------------------------ room options

net::RoomOptions ConnectionManager::MakeRoomOptions(const PropertyTriples& properties) {
    net::RoomOptions o;
    o.isVisible = true;
    o.isOpen = true;
    o.maxPlayers = 8;
    o.playerTtl = 3000;
    o.emptyRoomTtl = 0;
    o.cleanupCacheOnLeave = true;
    o.publishUserId = true;
    for (const PropertyTriple& t : properties) {
        // The continue is reached whatever type the value has, so a password that is not a string
        // is dropped and never falls through to the custom properties below.
        if (t.key == room_keys::Password) {
            // Never a property that members or the lobby could read: the server keeps it and
            // checks every join against it.
            if (const auto* s = t.value.As<std::string>()) o.password = *s;
            continue;
        }
        // Members of the room get each remaining property; the lobby list holds just the keys of
        // the listed ones. A triple {"Map", 3, listed} therefore ends up in both, an unlisted one
        // in the first alone.
        o.customRoomProperties[t.key] = t.value;
        if (t.listed) o.customRoomPropertiesForLobby.push_back(t.key);
    }
    return o;
}

// ------------------------------------------------------------------ lifecycle

void ConnectionManager::Awake() {
    ConnectionStatics& st = Statics(world());
    if (!st.instance) {
        // Claimed before anything else, because OnEnable registers for callbacks only if this
        // manager is the instance.
        st.instance = this;
        world().DontDestroyOnLoad(gameObject());
        Connect();
        StartCoroutine(InternetCheck());
        net::Client& c = client();
        c.SetAutomaticallySyncScene(true);
        c.SetSendRate(15);
        c.SetSerializationRate(15);
        c.SetKeepAliveInBackground(10.0);
        return;
    }
    // A copy that came with a later scene: make sure the game is connected, then go.
    Connect();
    // OnEnable refuses to register a manager that is not the instance, so this copy leaves no
    // callback target behind.
    world().Destroy(gameObject());
}

void ConnectionManager::OnEnable() {
    // registered_ keeps enable and disable paired: a second enable adds no second target, which
    // would run each handler twice, and OnDisable removes only what was added.
    if (Statics(world()).instance.get() != this || registered_) return;
    net::Network::Of(world()).AddCallbackTarget(this);
    registered_ = true;
}

void ConnectionManager::OnDisable() {
    if (!registered_) return;
    net::Network::Of(world()).RemoveCallbackTarget(this);
    registered_ = false;
}

engine::Coroutine ConnectionManager::InternetCheck() {
    for (;;) {
        Statics(world()).internetAccess = true;
        co_await engine::WaitForSecondsRealtime{1.0f};
    }
}

// ------------------------------------------------------------------ connection

std::string ConnectionManager::UserId() {
    // An absent id and an unusable one both end in a new GUID, but only the unusable one is worth
    // a warning. The new id is saved at once, so the next start reads the same one back.
    engine::PlayerPrefs& prefs = world().prefs();
    std::string id = prefs.GetString(kUserIdKey, "");
    if (!id.empty() && !UsableUserId(id)) {
        world().log().Warning("The stored user id is not usable; a new one is made");
        id.clear();
    }
    if (id.empty()) {
        id = world().random().NewGuid();
        prefs.SetString(kUserIdKey, id);
        prefs.Save();
    }
    return id;
}

void ConnectionManager::Connect() {
    net::Client& c = client();
    if (c.IsConnected()) return;
    world().log().Info("Connecting to server...");
    // Must come before the connection starts. This is the one place that hands over the id;
    // Reconnect, SwitchRoutine and JoinLobby connect again with the id the client already has.
    c.SetAuthUserId(UserId());
    if (_offlineMode)
        c.SetOfflineMode(true);
    else
        c.ConnectUsingSettings();
}

engine::Scheduler::PollAwaiter ConnectionManager::PollFor(std::function<bool()> predicate) {
    // The await gives true when the predicate held and false on timeout. With the default
    // serviceTimeout of 20 s and a step of 0.1 s, that is about 200 checks at most.
    return world().scheduler().PollUntil(std::move(predicate), 0.1, serviceTimeout, this);
}

engine::Task<> ConnectionManager::Reconnect(bool offlineMode) {
    net::Client& c = client();
    if (!c.IsConnected()) co_return;
    // Changed only after the connection check, so a call while disconnected leaves the setting as
    // it was.
    _offlineMode = offlineMode;
    c.Disconnect();
    net::Client* cp = &c;
    // The poll waits for this flag as well as for the client, because OnDisconnected clears it.
    // Connecting before that event had run would let it wipe the flag of the new connection.
    auto connected = _connected;
    // Named, not a temporary inside the co_await: see PollFor in the header.
    auto poll = PollFor([cp, connected] { return !cp->IsConnected() && !connected->load(); });
    bool done = co_await poll;
    if (!done) throw std::runtime_error("Reconnect: the service did not disconnect in time");
    if (offlineMode)
        c.SetOfflineMode(true);
    else
        c.ConnectUsingSettings();
}

// ------------------------------------------------------------------ region

void ConnectionManager::SwitchToRegion(const std::string& region,
                                       engine::GameObject* loadingScreen) {
    // The routine outlives this call and the overlay may be destroyed meanwhile, so a Ref is
    // passed on instead of the raw pointer.
    engine::Ref<engine::GameObject> screen(loadingScreen);
    SetShown(screen, true);
    if (switching_) {
        world().log().Warning("A region switch is already under way; \"" + region +
                              "\" is ignored");
        return;
    }
    StartCoroutine(SwitchRoutine(region, screen));
}

// The region is taken by value: a coroutine copies its parameters into its own frame, while a
// reference could dangle after the first suspension.
engine::Coroutine ConnectionManager::SwitchRoutine(std::string region,
                                                   engine::Ref<engine::GameObject> screen) {
    switching_ = true;
    // Clears switching_ on every way out, the early co_returns and exceptions included. Without it
    // one failed switch would block all later ones.
    struct Clear {
        bool* flag;
        ~Clear() { *flag = false; }
    } clear{&switching_};
    engine::World& w = world();
    net::Client& c = client();
    auto connected = _connected;

    c.Disconnect();
    SetShown(screen, true);
    // The wait also ends at the deadline, so the state is tested again afterwards to tell success
    // from timeout. Started at realtime 100 with a timeout of 20, it gives up at 120.
    double deadline = w.realtime() + serviceTimeout;
    engine::WaitWhile disconnecting{
        [&c, &w, deadline] { return c.IsConnected() && w.realtime() < deadline; }};
    co_await disconnecting;
    if (c.IsConnected()) {
        w.log().Warning("Region switch: the service did not disconnect in time");
        SetShown(screen, false);
        co_return;
    }

    // Set between the two connections, so that the next one uses it. A switch that fails to
    // disconnect returns earlier and leaves the old region in place.
    c.Settings().fixedRegion = region;
    if (_offlineMode)
        c.SetOfflineMode(true);
    else
        c.ConnectUsingSettings();
    SetShown(screen, true);
    // Each stage gets a fresh deadline. With 20 s each for disconnecting, connecting and the two
    // polls in JoinLobby, a switch can keep the overlay up for roughly 80 s.
    deadline = w.realtime() + serviceTimeout;
    engine::WaitUntil connecting{[&c, &w, connected, deadline] {
        // Being connected is not enough: the flag shows that OnConnectedToMaster has also run for
        // this connection.
        if (c.IsConnected() && connected->load()) return true;
        // A connection attempt that failed (or never started) is not waited for.
        return c.State() == net::ClientState::Disconnected || w.realtime() >= deadline;
    }};
    co_await connecting;
    if (!(c.IsConnected() && connected->load())) {
        w.log().Warning("Region switch: no connection to region \"" + region + "\"");
        SetShown(screen, false);
        co_return;
    }

    SetShown(screen, true);
    // The task stays a local of this coroutine, which the lambda below refers to, and is watched
    // until complete. A false result needs no handling here, since the overlay is hidden either
    // way.
    engine::Task<bool> lobby = JoinLobby();
    engine::WaitUntil lobbyDone{[&lobby] { return lobby.IsCompleted(); }};
    co_await lobbyDone;
    if (lobby.IsFaulted()) {
        try {
            // Result() rethrows the task's exception, which is how its message reaches the log.
            lobby.Result();
        } catch (const std::exception& e) {
            w.log().Exception(std::string("Region switch: ") + e.what());
        }
    }
    SetShown(screen, false);
}

// ------------------------------------------------------------------ lobby

engine::Task<bool> ConnectionManager::JoinLobby() {
    engine::World& w = world();
    net::Client& c = client();
    w.log().Info("Entering lobby...");
    SetRejoined(false);
    c.SetOfflineMode(false);

    net::Client* cp = &c;
    auto connected = _connected;
    // Two polls follow: the first waits for a ready client, the second for the connected-to-master
    // event. The shared values are captured by copy, so they outlive this manager if a worker is
    // still reading them.
    auto generation = connectGeneration_;
    // The connected-to-master count when the flag was last cleared by the poll.
    auto clearedAt = std::make_shared<std::atomic<unsigned>>(generation->load());
    // One connection request at a time: none while one that the poll asked for is waiting.
    auto requestPending = std::make_shared<std::atomic<bool>>(false);
    engine::MainThreadQueue* queue = &w.mainQueue();

    // Runs on a worker in threads mode: it reads atomics only and leaves the connection request
    // itself to the main thread.
    auto readyPoll = PollFor([cp, connected, generation, clearedAt, requestPending, queue] {
        // Read before the readiness check, and the order matters. Say the count is 3 and the
        // client is not ready; the event then sets the flag and raises the count to 4, and the
        // store below wipes the flag. clearedAt holds 3, so the second poll sees 4 and still ends.
        unsigned seen = generation->load();
        bool peerDown = cp->NetworkPeerState() == net::PeerState::Disconnected;
        if (cp->IsConnectedAndReady() && !peerDown) return true;
        connected->store(false);
        clearedAt->store(seen);
        if (peerDown && !requestPending->load()) {
            requestPending->store(true);
            queue->Post([cp, requestPending] {
                // Released first, so a later poll may ask again if the peer is still down. The
                // state is tested anew because it may have changed between the post and this run.
                requestPending->store(false);
                if (cp->State() == net::ClientState::Disconnected && !cp->OfflineMode())
                    cp->ConnectUsingSettings();
            });
        }
        return false;
    });
    bool ready = co_await readyPoll;
    if (!ready) {
        w.log().Warning("Entering lobby: no ready connection in time");
        co_return false;
    }
    // If the first poll was ready at once, the flag was never cleared and the counts are equal, so
    // the flag alone decides. After OnLeftRoom it is false, and this waits for the next master
    // connection.
    auto masterPoll = PollFor([connected, generation, clearedAt] {
        return connected->load() || generation->load() != clearedAt->load();
    });
    bool onMaster = co_await masterPoll;
    if (!onMaster) {
        w.log().Warning("Entering lobby: the master server did not answer in time");
        co_return false;
    }
    // Tells whether the request was accepted; the entry itself is reported later by OnJoinedLobby.
    co_return c.JoinLobby();
}

void ConnectionManager::ExitLobby() {
    net::Client& c = client();
    if (!c.OfflineMode()) c.LeaveLobby();
}

// ------------------------------------------------------------------ rooms

bool ConnectionManager::CreateRoom(const std::string& roomName, const PropertyTriples& properties) {
    net::Client& c = client();
    // Options and name are stored before the request goes out, because OnCreateRoomFailed builds
    // its retries from them.
    _roomOptions = MakeRoomOptions(properties);
    _roomName = roomName;
    createRetries_ = 0;
    c.SetAutomaticallySyncScene(!c.OfflineMode());
    // The room may already be entered when this returns. A deadline is therefore started only for
    // an online request still waiting for its answer; otherwise matchmaking_ would be set with no
    // answer left to clear it.
    bool sent = c.CreateRoom(roomName, _roomOptions);
    if (!sent)
        ForgetRoomPassword();
    else if (!c.OfflineMode() && !c.InRoom())
        StartMatchmaking("Creating a room");
    return sent;
}

engine::Task<bool> ConnectionManager::CreateRoomOffline(PropertyTriples properties) {
    net::Client& c = client();
    // A connection still being made counts too: offline mode starts only from disconnected.
    if (c.IsConnected() || c.State() != net::ClientState::Disconnected) {
        c.Disconnect();
        net::Client* cp = &c;
        auto poll = PollFor(
            [cp] { return !cp->IsConnected() && cp->State() == net::ClientState::Disconnected; });
        bool done = co_await poll;
        if (!done) {
            world().log().Warning("Offline room: the service did not disconnect in time");
            co_return false;
        }
    }
    // Has to precede CreateRoom, which reads the offline mode to turn scene sync off and to skip
    // the deadline.
    c.SetOfflineMode(true);
    SetRejoined(false);
    co_return CreateRoom(kOfflineRoomName, properties);
}

void ConnectionManager::JoinSelectedRoom(const std::string& roomName, const std::string& password) {
    net::Client& c = client();
    _joiningRoomName = roomName;
    SetRejoined(false);
    // The typed password is never a player property: it travels with the join request only.
    c.SetLocalPlayerProperties({{room_keys::Admitted, net::Value()}});
    if (password.empty()) {
        awaitingAdmission_ = false;
        c.SetAutomaticallySyncScene(true);
    } else {
        // Both are set before the request, because the joined-room event calls CheckAdmission,
        // which does nothing unless awaitingAdmission_ is set. With sync off, the client does not
        // follow the room's scene until it is admitted.
        c.SetAutomaticallySyncScene(false);
        awaitingAdmission_ = true;
    }
    if (!c.JoinRoom(roomName, password)) {
        awaitingAdmission_ = false;
        FailJoin(net::ErrorCode::OperationNotAllowedInCurrentState,
                 "The client cannot join a room now.");
        return;
    }
    StartMatchmaking("Joining a room");
}

void ConnectionManager::StartMatchmaking(const char* what) {
    matchmaking_ = true;
    // Each request gets its own number. If request 1 is answered and request 2 starts, the routine
    // of 1 finds 2 in the member and ends without touching the newer request.
    StartCoroutine(MatchmakingDeadline(++matchmakingGeneration_, what));
}

// One deadline covers the whole request: creation retries and a rejoin after a refused join do not
// restart it, so they share the same serviceTimeout.
engine::Coroutine ConnectionManager::MatchmakingDeadline(unsigned generation, std::string what) {
    engine::World& w = world();
    double deadline = w.realtime() + serviceTimeout;
    engine::WaitUntil answered{[this, generation, &w, deadline] {
        return !matchmaking_ || matchmakingGeneration_ != generation || w.realtime() >= deadline;
    }};
    co_await answered;
    // An answer or a newer request also ends the wait, even right at the deadline, so only a
    // request that is still open is failed below.
    if (!matchmaking_ || matchmakingGeneration_ != generation) co_return;
    matchmaking_ = false;
    awaitingAdmission_ = false;
    ForgetRoomPassword();
    // Back in the lobby; should the answer still come, the client leaves that room again.
    client().AbandonJoin();
    w.log().Error(what + " failed: the service did not answer in time");
    HideMenuOverlay();
}

// Runs on joining, on a change of the local player's properties and on a master switch. These may
// come in any order, so each call tests all the conditions again.
void ConnectionManager::CheckAdmission() {
    if (!awaitingAdmission_) return;
    net::Client& c = client();
    const net::Room* room = c.CurrentRoom();
    // Properties can change before the room is entered; OnJoinedRoom then repeats the check.
    if (!room) return;
    bool admitted = BoolProperty(c.LocalPlayer().customProperties, room_keys::Admitted);
    // A room without a password, or one this client now runs itself, has nobody to admit it.
    if (admitted || !room->hasPassword || c.IsMasterClient()) {
        awaitingAdmission_ = false;
        c.SetAutomaticallySyncScene(true);
    }
}

// Also ends failed creations. Clearing matchmaking_ makes the pending deadline routine finish
// quietly instead of reporting the same failure twice.
void ConnectionManager::FailJoin(int code, const std::string& message) {
    matchmaking_ = false;
    world().log().Error(engine::text::Format("{0}: {1}", code, message));
    HideMenuOverlay();
}

void ConnectionManager::HideMenuOverlay() {
    // Scenes without a menu have no overlay to hide.
    if (MenuManager* menu = MenuManager::Instance(world())) menu->ShowLoading(false);
}

void ConnectionManager::ExitToMenu() {
    if (exiting_) return;
    StartCoroutine(ExitRoutine());
}

engine::Coroutine ConnectionManager::ExitRoutine() {
    exiting_ = true;
    struct Clear {
        bool* flag;
        ~Clear() { *flag = false; }
    } clear{&exiting_};
    engine::World& w = world();
    net::Client& c = client();
    if (c.InRoom()) {
        // Done while the client is still a member of the room, since the room is the route by
        // which the others learn of it.
        c.DestroyPlayerObjects(c.LocalPlayer().actorNumber);
        // Left for good rather than as an inactive member: the car is gone anyway, and a
        // player who joins the room again then gets a new one instead of being taken for a
        // rejoiner who still has a car.
        c.LeaveRoom(false);
    }
    double deadline = w.realtime() + serviceTimeout;
    engine::WaitUntil left{[&c, &w, deadline] { return !c.InRoom() || w.realtime() >= deadline; }};
    co_await left;
    // A timeout is only logged: the player still gets to the menu.
    if (c.InRoom()) w.log().Warning("Exit to menu: the room was not left in time");
    // Cleared by hand so that exitUnderWay() is already false when the load starts; the guard's
    // clearing at the end then changes nothing.
    exiting_ = false;
    LoadLevel(w, menuSceneName);
}

// ------------------------------------------------------------------ service events

void ConnectionManager::OnConnectedToMaster() {
    // The flag may be wiped by a lobby poll running at the same moment, but the count only goes
    // up, so the poll can still tell that the event happened.
    _connected->store(true);
    connectGeneration_->fetch_add(1);
    world().log().Info("Connected to server");
}

void ConnectionManager::OnDisconnected(net::DisconnectCause cause) {
    // Comes before the early returns below, because Reconnect waits for this flag to drop after a
    // disconnection it asked for itself.
    _connected->store(false);
    engine::World& w = world();
    w.log().Info(std::string("Disconnected: ") + net::DisconnectCauseName(cause));
    awaitingAdmission_ = false;
    if (matchmaking_) {
        // A network drop while joining is a failed join, never a wrong password.
        matchmaking_ = false;
        w.log().Error(std::string("Joining a room failed: disconnected (") +
                      net::DisconnectCauseName(cause) + ")");
        HideMenuOverlay();
    }
    // Whoever asked for the disconnection decides what comes next, such as connecting to another
    // region or opening the offline room, and a jump to the garage would cut across that.
    if (net::IsClientRequested(cause)) return;
    if (w.activeScene().name == online::kGarageScene) return;
    // A leave path is already taking the player there.
    if (online::LeaveToGarageUnderWay(w)) return;
    LoadLevel(w, online::kGarageScene);
}

void ConnectionManager::OnJoinedLobby() {
    world().log().Info("Joined to lobby");
}

void ConnectionManager::OnLeftLobby() {
    world().log().Info("Exited to lobby");
}

void ConnectionManager::OnCreatedRoom() {
    world().log().Info("Created room");
    // matchmaking_ stays set here: creation ends for the deadline only when OnJoinedRoom reports
    // that the room was entered.
    createRetries_ = 0;
    ForgetRoomPassword();
}

void ConnectionManager::OnCreateRoomFailed(int code, const std::string& message) {
    net::Client& c = client();
    // Any failure code is retried, so one CreateRoom call leads to at most six requests: the first
    // and five retries. "Race" may be followed by "Race 417" and then "Race 52", not "Race 417
    // 52". A retry the client cannot send ends the series at once.
    if (createRetries_ < kCreateRetryLimit) {
        ++createRetries_;
        // Always from the first name, so retries never pile numbers onto each other.
        std::string name =
            engine::text::Format("{0} {1}", _roomName, world().random().Range(0, 1000));
        if (c.CreateRoom(name, _roomOptions)) return;
    }
    ForgetRoomPassword();
    FailJoin(code, message);
}

void ConnectionManager::OnJoinedRoom() {
    matchmaking_ = false;
    world().log().Info("Joined room");
    // The admission mark may already be there, in which case no later property event would trigger
    // the check.
    CheckAdmission();
}

void ConnectionManager::OnJoinRoomFailed(int code, const std::string& message) {
    net::Client& c = client();
    if (code == net::ErrorCode::JoinFailedFoundInactiveJoiner) {
        // Set before the rejoin request, so that IsRejoined is already true when the room is
        // entered and no second car is spawned. awaitingAdmission_ is left alone, so a room with a
        // password still has to admit the player.
        SetRejoined(true);
        if (!c.RejoinRoom(_joiningRoomName))
            FailJoin(net::ErrorCode::OperationNotAllowedInCurrentState,
                     "The client cannot rejoin the room now.");
        return;
    }
    awaitingAdmission_ = false;
    if (net::IsPasswordRefusal(code)) {
        // A wrong password is an ordinary outcome, so it skips FailJoin and its error log. The
        // event is raised last, when the overlay is hidden and the request is closed, and a
        // listener may start a new join from it.
        matchmaking_ = false;
        world().log().Info("Join refused: wrong room password");
        HideMenuOverlay();
        // Back in the lobby, where the player may type again.
        if (c.State() == net::ClientState::ConnectedToMaster) c.JoinLobby();
        Statics(world()).joinRefused.Invoke();
        return;
    }
    FailJoin(code, message);
}

void ConnectionManager::OnLeftRoom() {
    world().log().Info("Exited room");
    // Makes a JoinLobby that follows wait for a new connected-to-master event instead of relying
    // on the one from before the room.
    _connected->store(false);
    SetRejoined(false);
    awaitingAdmission_ = false;
}

void ConnectionManager::OnPlayerPropertiesUpdate(const net::Player& target,
                                                 const net::Properties& changed) {
    (void)changed;
    if (target.isLocal || target.actorNumber == client().LocalPlayer().actorNumber)
        CheckAdmission();
}

void ConnectionManager::OnMasterClientSwitched(const net::Player& newMaster) {
    (void)newMaster;
    // The new master may be this client, which then needs no admission and can turn scene sync
    // back on.
    CheckAdmission();
}

}  // namespace game
