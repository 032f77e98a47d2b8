#pragma once
// The per-World client of the multiplayer service.
//
// Driven by its owner: Service(now) once per frame on the main thread; online callbacks are
// delivered inside that call. In offline mode everything is local and callbacks run
// synchronously inside the API call that caused them. IsConnected(), IsConnectedAndReady(),
// State(), NetworkPeerState() and OfflineMode() may be read from any thread; everything else
// belongs to the thread that calls Service.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "net/callbacks.h"
#include "net/errors.h"
#include "net/handlers.h"
#include "net/protocol.h"
#include "net/transport.h"
#include "net/types.h"

namespace net {

class Client {
public:
    explicit Client(engine::Log& log, std::unique_ptr<ClientLink> link = nullptr);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // The transport; may be replaced only while disconnected.
    bool SetTransport(std::unique_ptr<ClientLink> link);
    ClientLink* Transport() const { return link_.get(); }

    // ---- settings
    ServerSettings& Settings() { return settings_; }
    const ServerSettings& Settings() const { return settings_; }
    void SetAuthUserId(std::string userId) { userId_ = std::move(userId); }
    const std::string& AuthUserId() const { return userId_; }
    // The nickname shared with the room.
    void SetNickName(std::string nick);
    const std::string& NickName() const { return nick_; }
    void SetSendRate(int perSecond);
    int SendRate() const { return sendRate_; }
    void SetSerializationRate(int perSecond);
    int SerializationRate() const { return serializationRate_; }
    void SetKeepAliveInBackground(double seconds);
    double KeepAliveInBackground() const { return keepAlive_; }
    void SetAutomaticallySyncScene(bool on);
    bool AutomaticallySyncScene() const { return autoSync_; }

    // ---- connection
    bool ConnectUsingSettings();
    void Disconnect();
    // Connects again with the same settings and identity; ReconnectAndRejoin also rejoins the
    // room this client was last in.
    bool Reconnect();
    bool ReconnectAndRejoin();
    // Offline mode is switched on only while disconnected (it then counts as connected to the
    // master server at once); switching it off ends it like a requested disconnection.
    void SetOfflineMode(bool on);
    bool OfflineMode() const { return offline_.load(); }
    bool IsConnected() const;
    bool IsConnectedAndReady() const {
        if (offline_.load()) return true;
        ClientState s = state_.load();
        return s == ClientState::ConnectedToMaster || s == ClientState::JoinedLobby ||
               s == ClientState::Joined;
    }
    ClientState State() const { return state_.load(); }
    PeerState NetworkPeerState() const { return peer_.load(); }
    // The region tag of the connection; empty while disconnected.
    const std::string& CurrentRegion() const { return region_; }
    DisconnectCause LastDisconnectCause() const { return lastCause_; }

    // ---- frame
    void Service(double now);
    // Estimated server time in seconds (the local clock in offline mode).
    double Time() const;
    // While paused, received messages wait (in order) instead of being dispatched; the bridge
    // pauses it during a scene load.
    void SetMessageQueueRunning(bool running) { queueRunning_ = running; }
    bool IsMessageQueueRunning() const { return queueRunning_; }

    // ---- lobby
    bool JoinLobby();
    bool LeaveLobby();
    bool InLobby() const { return State() == ClientState::JoinedLobby; }

    // ---- rooms
    bool CreateRoom(const std::string& name, const RoomOptions& options);
    // `password` travels with the join; the server refuses a mismatch with PasswordRefused.
    bool JoinRoom(const std::string& name, const std::string& password = {});
    bool RejoinRoom(const std::string& name);
    // becomeInactive: stay an inactive member, rejoinable for the room's player time-to-live.
    bool LeaveRoom(bool becomeInactive = true);
    // Gives up waiting for the answer to a create, join or rejoin that the server has not
    // answered: the client is back where it was, and should the answer still come, a room it
    // grants is left at once. False when no such request is under way.
    bool AbandonJoin();
    bool InRoom() const { return room_.has_value(); }
    const Room* CurrentRoom() const { return room_ ? &*room_ : nullptr; }
    // The local player: inside a room its room record, before joining the record that the
    // join will carry (nickname and properties set so far).
    const Player& LocalPlayer() const;
    bool IsMasterClient() const;
    const Player* MasterClient() const;

    bool SetRoomProperties(const Properties& props);
    // Before joining these travel with the join; in a room they go to everyone.
    bool SetLocalPlayerProperties(const Properties& props);
    // On another player: master client only.
    bool SetPlayerProperties(int actorNumber, const Properties& props);
    bool SetRoomOpen(bool open);
    bool SetRoomVisible(bool visible);
    bool SetMasterClient(int actorNumber);
    // The master client removes a player from the room.
    bool CloseConnection(int actorNumber);

    // ---- scenes
    void SetSceneHandler(ISceneHandler* handler) { sceneHandler_ = handler; }
    // Loads the level here; the master client of a room with automatic scene sync makes it
    // the room's level, which every other member with sync on then loads.
    void LoadLevel(const std::string& name);
    void LoadLevel(int buildIndex);

    // ---- networked objects and views
    void SetObjectHandler(IObjectHandler* handler) { objectHandler_ = handler; }
    // Allocates `viewCount` view ids for the local player, creates the object here at once
    // (through the object handler) and on every other member (kept for later joiners).
    std::optional<InstantiateEvent> Instantiate(const std::string& resourcePath,
                                                engine::Vector3 position,
                                                engine::Quaternion rotation, int group = 0,
                                                Args data = {}, int viewCount = 1);
    // Destroys the networked object that carries this view (owner or master client only).
    bool Destroy(int viewId);
    // Destroys every networked object of a player (oneself, or anybody for the master).
    bool DestroyPlayerObjects(int actorNumber);

    bool RegisterView(int viewId, IViewHandler* handler,
                      ViewSynchronization sync = ViewSynchronization::Off,
                      OwnershipOption ownership = OwnershipOption::Fixed);
    void UnregisterView(int viewId);
    bool SetViewSynchronization(int viewId, ViewSynchronization sync);
    ViewSynchronization GetViewSynchronization(int viewId) const;
    OwnershipOption GetOwnership(int viewId) const;
    // The view's owner: the instantiating player, or the master client for scene views.
    int ViewOwner(int viewId) const;
    bool IsMine(int viewId) const;
    // A count that moves whenever an answer of IsMine or ViewOwner, or a record of the room's
    // players (who is in, nickname, properties, master), may have changed: rooms joined and
    // left, players entering, leaving and renaming, objects created and destroyed, offline
    // mode switched. Who keeps such an answer keeps the count with it and asks again only
    // when the count moved.
    std::uint64_t RosterVersion() const { return rosterVersion_; }
    // Where the count is kept, for a view that compares its kept answers with it inline; it
    // lives as long as the client.
    const std::uint64_t* RosterVersionAt() const { return &rosterVersion_; }
    // A remote call by method name. To All it runs on the local copy at once; buffered
    // targets are kept by the server for later joiners.
    bool Rpc(int viewId, const std::string& method, RpcTarget target, Args args = {});

    // ---- callbacks
    // A target is registered for every callback interface it implements. Adding or removing
    // targets inside a callback is safe: a removed target is not called again, an added one is
    // called from the next event on.
    template <class T>
    void AddCallbackTarget(T* target) {
        if constexpr (std::is_base_of_v<IConnectionCallbacks, T>)
            AddTo(connection_, static_cast<IConnectionCallbacks*>(target));
        if constexpr (std::is_base_of_v<ILobbyCallbacks, T>)
            AddTo(lobby_, static_cast<ILobbyCallbacks*>(target));
        if constexpr (std::is_base_of_v<IMatchmakingCallbacks, T>)
            AddTo(matchmaking_, static_cast<IMatchmakingCallbacks*>(target));
        if constexpr (std::is_base_of_v<IInRoomCallbacks, T>)
            AddTo(inRoom_, static_cast<IInRoomCallbacks*>(target));
    }
    template <class T>
    void RemoveCallbackTarget(T* target) {
        if constexpr (std::is_base_of_v<IConnectionCallbacks, T>)
            std::erase(connection_, static_cast<IConnectionCallbacks*>(target));
        if constexpr (std::is_base_of_v<ILobbyCallbacks, T>)
            std::erase(lobby_, static_cast<ILobbyCallbacks*>(target));
        if constexpr (std::is_base_of_v<IMatchmakingCallbacks, T>)
            std::erase(matchmaking_, static_cast<IMatchmakingCallbacks*>(target));
        if constexpr (std::is_base_of_v<IInRoomCallbacks, T>)
            std::erase(inRoom_, static_cast<IInRoomCallbacks*>(target));
    }

private:
    struct ViewEntry {
        IViewHandler* handler = nullptr;
        ViewSynchronization sync = ViewSynchronization::Off;
        OwnershipOption ownership = OwnershipOption::Fixed;
        Args lastSent;
        bool sentOnce = false;
    };
    struct ObjectEntry {
        int owner = 0;
        std::vector<int> views;
    };

    template <class I>
    static void AddTo(std::vector<I*>& list, I* t) {
        if (t && std::find(list.begin(), list.end(), t) == list.end()) list.push_back(t);
    }
    template <class I, class F>
    void Emit(std::vector<I*>& list, F&& call);

    template <class M>
    bool Queue(const M& m, Channel ch = Channel::Reliable);
    // Sends a create, join or rejoin request from the master server or its lobby, and waits
    // for the room (false, nothing sent, from any other state).
    template <class M>
    bool RequestRoom(const M& request);
    void Flush();
    void SetState(ClientState s) { state_.store(s); }
    void RosterChanged() { ++rosterVersion_; }
    bool OnMaster() const;
    void RunLocal(std::function<void()> fn) { deferred_.push_back(std::move(fn)); }

    void HandleLinkEvent(LinkEvent& e);
    void LinkDown(DisconnectCause cause);
    void Dispatch(proto::ServerMessage& msg);
    void On(proto::Welcome& m);
    void On(proto::Refused& m);
    void On(proto::Pong& m);
    void On(proto::LobbyJoined& m);
    void On(proto::LobbyLeft& m);
    void On(proto::RoomList& m);
    void On(proto::Joined& m);
    void On(proto::OpFailed& m);
    void On(proto::Left& m);
    void On(proto::PlayerJoined& m);
    void On(proto::PlayerLeft& m);
    void On(proto::MasterChanged& m);
    void On(proto::RoomPropsChanged& m);
    void On(proto::PlayerPropsChanged& m);
    void On(proto::NickChanged& m);
    void On(proto::RoomFlagsChanged& m);
    void On(proto::RpcEvent& m);
    void On(proto::StreamEvent& m);
    void On(proto::InstantiateEvt& m);
    void On(proto::DestroyEvt& m);
    void On(proto::RoomPlayers& m);
    // Refuses (with a log line) a change that would take a set of properties over `total`.
    bool FitsMerged(const Properties& current, const Properties& change, size_t total,
                    const char* what);

    void LeaveRoomLocally();  // forgets the room and its objects, fires OnLeftRoom
    void DeliverCall(RemoteCall call);
    void DeliverPendingCalls();
    void CheckSceneSync();
    // Records the level as loaded and hands it to the scene handler.
    void EnterLevel(const LevelRef& level);
    void SerializeViews();
    std::vector<int> AllocateViewIds(int count);
    void DestroyLocal(const std::vector<int>& roots);
    // Tells the object handler that these views' objects are gone.
    void NotifyDestroyed(const std::vector<int>& views);
    Player MakeLocalPlayer() const;

    engine::Log& log_;
    std::unique_ptr<ClientLink> link_;
    ServerSettings settings_;
    std::string userId_;
    std::string nick_;
    int sendRate_ = 30;
    int serializationRate_ = 10;
    double keepAlive_ = 60;
    bool autoSync_ = false;

    std::atomic<ClientState> state_{ClientState::Disconnected};
    std::atomic<PeerState> peer_{PeerState::Disconnected};
    std::atomic<bool> offline_{false};

    std::string token_;
    std::string region_;
    DisconnectCause lastCause_ = DisconnectCause::None;
    DisconnectCause refusedCause_ = DisconnectCause::None;
    bool disconnectRequested_ = false;
    std::string pendingRejoin_;
    std::string lastRoomName_;
    bool joinFromLobby_ = false;
    // Answers still to come for requests given up by AbandonJoin; the server answers every
    // create, join and rejoin once, in order, so the next ones to arrive are theirs.
    int abandonedAnswers_ = 0;
    // Players of the room being joined that came ahead of the join answer.
    std::vector<proto::PlayerRecord> joiningPlayers_;

    double now_ = 0;
    double timeOffset_ = 0;
    std::deque<std::pair<double, double>> timeSamples_;  // (round trip, offset)
    double nextPing_ = 0;
    double nextFlush_ = 0;
    double nextSerialize_ = 0;
    bool inService_ = false;
    std::vector<std::pair<Channel, Bytes>> outgoing_;
    std::vector<LinkEvent> events_;
    bool queueRunning_ = true;
    std::deque<proto::ServerMessage> held_;
    // The last message read from the link (the next one is read over it).
    proto::ServerMessage incoming_;
    std::vector<std::function<void()>> deferred_;

    std::optional<Room> room_;
    int localActor_ = 0;
    Player localPlayer_;  // what a join carries
    std::uint64_t rosterVersion_ = 1;
    std::unordered_map<int, ViewEntry> views_;
    std::map<int, ObjectEntry> objects_;  // root view id -> object
    std::unordered_map<int, int> viewOwner_;
    int nextViewSlot_ = 1;
    std::unordered_map<int, std::deque<RemoteCall>> pendingCalls_;
    size_t pendingCallCount_ = 0;
    std::set<int> viewsWithPending_;
    std::map<std::pair<int, bool>, std::uint32_t> lastStreamSeq_;
    std::uint32_t streamSeq_[2] = {0, 0};
    bool syncCheckPending_ = false;
    std::optional<LevelRef> loadedLevel_;

    ISceneHandler* sceneHandler_ = nullptr;
    IObjectHandler* objectHandler_ = nullptr;
    std::vector<IConnectionCallbacks*> connection_;
    std::vector<ILobbyCallbacks*> lobby_;
    std::vector<IMatchmakingCallbacks*> matchmaking_;
    std::vector<IInRoomCallbacks*> inRoom_;
};

}  // namespace net
