#include "net/client.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <random>

#include "net/request_check.h"

namespace net {

namespace {

constexpr const char* kTag = "Network client: ";
constexpr double kPingInterval = 1.0;
constexpr size_t kTimeSamples = 8;
constexpr size_t kMaxPendingCalls = 1024;
constexpr size_t kMaxHeldMessages = 20000;
// Room for the items of a typical record (a car's state is eleven), so that writing one grows
// its buffer once.
constexpr size_t kStreamRecordReserve = 16;
constexpr int kOfflineActor = 1;

bool IsKept(RpcTarget t) {
    return t == RpcTarget::AllBuffered || t == RpcTarget::OthersBuffered;
}

std::optional<LevelRef> LevelFrom(const Value& v) {
    if (const auto* s = v.As<std::string>(); s && !s->empty()) return LevelRef{*s, -1};
    if (const auto* i = v.As<std::int32_t>(); i && *i >= 0) return LevelRef{{}, *i};
    return std::nullopt;
}

std::string RandomUserId() {
    std::random_device rd;
    static const char* hex = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < 32; ++i)
        s.push_back(hex[rd() & 15u]);
    return s;
}

}  // namespace

Client::Client(engine::Log& log, std::unique_ptr<ClientLink> link)
    : log_(log), link_(std::move(link)) {
    if (link_) link_->SetKeepAlive(keepAlive_);
}

Client::~Client() = default;

template <class I, class F>
void Client::Emit(std::vector<I*>& list, F&& call) {
    std::vector<I*> snapshot = list;
    for (I* t : snapshot) {
        if (std::find(list.begin(), list.end(), t) == list.end()) continue;  // removed meanwhile
        try {
            call(*t);
        } catch (const std::exception& e) {
            log_.Exception(std::string(kTag) + "a callback threw: " + e.what());
        } catch (...) {
            log_.Exception(std::string(kTag) + "a callback threw");
        }
    }
}

bool Client::SetTransport(std::unique_ptr<ClientLink> link) {
    if (State() != ClientState::Disconnected) {
        log_.Error(std::string(kTag) + "the transport can only be replaced while disconnected");
        return false;
    }
    link_ = std::move(link);
    if (link_) link_->SetKeepAlive(keepAlive_);
    return true;
}

// ---------------------------------------------------------------- settings

void Client::SetNickName(std::string nick) {
    nick = CutUtf8(std::move(nick), kMaxNickBytes);
    if (nick == nick_) return;
    nick_ = nick;
    localPlayer_.nickName = nick_;
    if (room_) {
        if (auto it = room_->players.find(localActor_); it != room_->players.end())
            it->second.nickName = nick_;
    }
    if (!offline_ && OnMaster()) Queue(proto::SetNick{nick_});
}

void Client::SetSendRate(int perSecond) {
    sendRate_ = std::clamp(perSecond, 1, 120);
}

void Client::SetSerializationRate(int perSecond) {
    serializationRate_ = std::clamp(perSecond, 1, 120);
}

void Client::SetKeepAliveInBackground(double seconds) {
    keepAlive_ = std::isfinite(seconds) ? std::clamp(seconds, 0.0, 3600.0) : 0.0;
    if (link_) link_->SetKeepAlive(keepAlive_);
}

void Client::SetAutomaticallySyncScene(bool on) {
    autoSync_ = on;
    if (on && room_) syncCheckPending_ = true;
}

// ---------------------------------------------------------------- connection state

bool Client::IsConnected() const {
    if (offline_.load()) return true;
    PeerState p = peer_.load();
    return p == PeerState::Connected || p == PeerState::Disconnecting;
}

bool Client::IsConnectedAndReady() const {
    if (offline_.load()) return true;
    ClientState s = state_.load();
    return s == ClientState::ConnectedToMaster || s == ClientState::JoinedLobby ||
           s == ClientState::Joined;
}

bool Client::OnMaster() const {
    ClientState s = State();
    return s != ClientState::Disconnected && s != ClientState::ConnectingToMaster &&
           s != ClientState::Disconnecting;
}

double Client::Time() const {
    return offline_ ? now_ : now_ + timeOffset_;
}

bool Client::ConnectUsingSettings() {
    if (offline_) {
        log_.Warning(std::string(kTag) + "connect ignored: the client is in offline mode");
        return false;
    }
    if (State() != ClientState::Disconnected) return false;
    disconnectRequested_ = false;
    refusedCause_ = DisconnectCause::None;
    if (userId_.empty()) userId_ = RandomUserId();
    if (!link_ || !link_->Connect(settings_.address)) {
        log_.Error(std::string(kTag) + "cannot connect to " + settings_.address);
        RunLocal([this] {
            lastCause_ = DisconnectCause::ExceptionOnConnect;
            Emit(connection_, [](IConnectionCallbacks& c) {
                c.OnDisconnected(DisconnectCause::ExceptionOnConnect);
            });
        });
        return false;
    }
    outgoing_.clear();
    timeSamples_.clear();
    nextPing_ = now_;
    nextFlush_ = now_;
    streamSeq_[0] = streamSeq_[1] = 0;
    abandonedAnswers_ = 0;
    joiningPlayers_.clear();
    peer_.store(PeerState::Connecting);
    SetState(ClientState::ConnectingToMaster);
    return true;
}

bool Client::Reconnect() {
    pendingRejoin_.clear();
    return ConnectUsingSettings();
}

bool Client::ReconnectAndRejoin() {
    if (lastRoomName_.empty() || offline_) return false;
    if (!ConnectUsingSettings()) return false;
    pendingRejoin_ = lastRoomName_;
    return true;
}

void Client::Disconnect() {
    if (offline_) {
        // Offline mode ends only because the game asks, so this is always a requested
        // disconnection; it happens at once, inside the call.
        if (room_) LeaveRoomLocally();
        offline_.store(false);
        SetState(ClientState::Disconnected);
        lastCause_ = DisconnectCause::DisconnectByClientLogic;
        Emit(connection_, [](IConnectionCallbacks& c) {
            c.OnDisconnected(DisconnectCause::DisconnectByClientLogic);
        });
        return;
    }
    ClientState s = State();
    if (s == ClientState::Disconnected || s == ClientState::Disconnecting) return;
    disconnectRequested_ = true;
    pendingRejoin_.clear();
    Flush();
    SetState(ClientState::Disconnecting);
    peer_.store(PeerState::Disconnecting);
    if (link_) link_->Disconnect();
}

void Client::SetOfflineMode(bool on) {
    if (on == offline_.load()) return;
    if (on) {
        if (State() != ClientState::Disconnected) {
            log_.Error(std::string(kTag) +
                       "offline mode can only be switched on while disconnected");
            return;
        }
        offline_.store(true);
        region_.clear();
        SetState(ClientState::ConnectedToMaster);
        Emit(connection_, [](IConnectionCallbacks& c) { c.OnConnectedToMaster(); });
    } else {
        Disconnect();
    }
}

// ---------------------------------------------------------------- sending

template <class M>
bool Client::Queue(const M& m, Channel ch) {
    Bytes bytes = proto::Encode(m);
    // The server would refuse it: refused here, where the caller learns of it.
    if (std::string why = CheckRequest(m, bytes.size()); !why.empty()) {
        log_.Error(std::string(kTag) + "a request was not sent: " + why);
        return false;
    }
    outgoing_.emplace_back(ch, std::move(bytes));
    return true;
}

void Client::Flush() {
    if (!link_ || outgoing_.empty()) return;
    PeerState p = peer_.load();
    if (p != PeerState::Connected) {
        if (p == PeerState::Disconnected) outgoing_.clear();
        return;
    }
    for (auto& [ch, bytes] : outgoing_)
        link_->Send(ch, bytes);
    outgoing_.clear();
}

// ---------------------------------------------------------------- the frame

void Client::Service(double now) {
    if (inService_) {
        log_.Error(std::string(kTag) + "Service called from inside a callback; ignored");
        return;
    }
    inService_ = true;
    if (std::isfinite(now)) now_ = now;

    if (link_ && !offline_) {
        events_.clear();
        link_->Poll(events_);
        for (auto& e : events_)
            HandleLinkEvent(e);
    }
    if (queueRunning_) {
        while (!held_.empty() && queueRunning_) {
            proto::ServerMessage msg = std::move(held_.front());
            held_.pop_front();
            Dispatch(msg);
            // A level to follow is loaded before the next message, so that what arrives for
            // the new scene is held for it rather than created in the old one.
            if (syncCheckPending_) CheckSceneSync();
        }
    }
    DeliverPendingCalls();
    if (syncCheckPending_) CheckSceneSync();
    if (!offline_ && State() == ClientState::Joined) SerializeViews();
    if (!offline_ && link_ && peer_.load() == PeerState::Connected && OnMaster() &&
        now_ >= nextPing_) {
        // Past the send-rate wait: a wait on the way up only would skew the clock estimate.
        link_->Send(Channel::Reliable, proto::Encode(proto::Ping{now_}));
        nextPing_ = now_ + kPingInterval;
    }
    if (now_ >= nextFlush_) {
        Flush();
        double period = 1.0 / sendRate_;
        nextFlush_ += period;
        if (nextFlush_ < now_) nextFlush_ = now_ + period;
    }
    std::vector<std::function<void()>> deferred;
    deferred.swap(deferred_);
    for (auto& fn : deferred)
        fn();
    inService_ = false;
}

void Client::HandleLinkEvent(LinkEvent& e) {
    switch (e.kind) {
        case LinkEvent::Kind::Connected: {
            if (State() != ClientState::ConnectingToMaster) return;
            peer_.store(PeerState::Connected);
            SetState(ClientState::Authenticating);
            Emit(connection_, [](IConnectionCallbacks& c) { c.OnConnected(); });
            proto::Hello h;
            h.userId = userId_;
            h.token = token_;
            h.nick = nick_;
            h.region = settings_.fixedRegion;
            h.appVersion = settings_.appVersion;
            // The hello goes first and at once, ahead of the send-rate pacing.
            outgoing_.insert(outgoing_.begin(), {Channel::Reliable, proto::Encode(h)});
            Flush();
            return;
        }
        case LinkEvent::Kind::Disconnected:
            LinkDown(e.cause);
            return;
        case LinkEvent::Kind::Data: {
            // Read into the message kept from the last one, so that a stream event reuses the
            // buffers of the one before.
            proto::ServerMessage& msg = incoming_;
            std::string error;
            if (!proto::Decode(e.data, msg, error)) {
                log_.Warning(std::string(kTag) + "dropped a malformed message from the server (" +
                             error + ")");
                return;
            }
            if (!queueRunning_ || !held_.empty()) {
                if (held_.size() >= kMaxHeldMessages &&
                    std::holds_alternative<proto::StreamEvent>(msg))
                    return;  // the stream is lossy anyway; keep the reliable events
                held_.push_back(std::move(msg));
                return;
            }
            Dispatch(msg);
            if (syncCheckPending_) CheckSceneSync();
            return;
        }
    }
}

void Client::LinkDown(DisconnectCause cause) {
    if (State() == ClientState::Disconnected) return;
    if (disconnectRequested_)
        cause = DisconnectCause::DisconnectByClientLogic;
    else if (refusedCause_ != DisconnectCause::None)
        cause = refusedCause_;
    if (cause == DisconnectCause::None) cause = DisconnectCause::Exception;
    disconnectRequested_ = false;
    refusedCause_ = DisconnectCause::None;
    // A rejoin waits for the connection it was asked with, not for a later one.
    pendingRejoin_.clear();
    held_.clear();
    outgoing_.clear();
    peer_.store(PeerState::Disconnected);
    SetState(ClientState::Disconnected);
    region_.clear();
    if (room_) LeaveRoomLocally();
    lastCause_ = cause;
    Emit(connection_, [cause](IConnectionCallbacks& c) { c.OnDisconnected(cause); });
}

void Client::Dispatch(proto::ServerMessage& msg) {
    std::visit([this](auto& m) { On(m); }, msg);
}

// ---------------------------------------------------------------- server messages

void Client::On(proto::Welcome& m) {
    if (State() != ClientState::Authenticating) return;
    token_ = m.token;
    region_ = m.region;
    timeOffset_ = m.serverTime - now_;
    SetState(ClientState::ConnectedToMaster);
    Emit(connection_, [](IConnectionCallbacks& c) { c.OnConnectedToMaster(); });
    if (!pendingRejoin_.empty() && State() == ClientState::ConnectedToMaster) {
        std::string name = std::move(pendingRejoin_);
        pendingRejoin_.clear();
        RejoinRoom(name);
    }
}

void Client::On(proto::Refused& m) {
    refusedCause_ = m.cause <= static_cast<std::uint8_t>(DisconnectCause::InvalidAuthentication)
                        ? static_cast<DisconnectCause>(m.cause)
                        : DisconnectCause::DisconnectByServerLogic;
    log_.Warning(std::string(kTag) + "the server refused the connection: " + m.message);
}

void Client::On(proto::Pong& m) {
    double rtt = now_ - m.clientTime;
    if (rtt < 0) return;
    timeSamples_.emplace_back(rtt, m.serverTime + rtt / 2 - now_);
    if (timeSamples_.size() > kTimeSamples) timeSamples_.pop_front();
    // The sample with the shortest round trip is the least disturbed by queueing.
    auto best = std::min_element(timeSamples_.begin(), timeSamples_.end());
    timeOffset_ = best->second;
}

void Client::On(proto::LobbyJoined&) {
    if (State() != ClientState::JoiningLobby && State() != ClientState::JoinedLobby) return;
    SetState(ClientState::JoinedLobby);
    Emit(lobby_, [](ILobbyCallbacks& c) { c.OnJoinedLobby(); });
}

void Client::On(proto::LobbyLeft&) {
    if (State() != ClientState::JoinedLobby) return;
    SetState(ClientState::ConnectedToMaster);
    Emit(lobby_, [](ILobbyCallbacks& c) { c.OnLeftLobby(); });
}

void Client::On(proto::RoomList& m) {
    if (State() != ClientState::JoinedLobby) return;
    Emit(lobby_, [&m](ILobbyCallbacks& c) { c.OnRoomListUpdate(m.rooms); });
}

void Client::On(proto::RoomPlayers& m) {
    if (abandonedAnswers_ == 0 && State() != ClientState::Joining) return;
    if (joiningPlayers_.size() + m.players.size() > static_cast<size_t>(kMaxActorNumber)) return;
    for (auto& p : m.players)
        joiningPlayers_.push_back(std::move(p));
}

void Client::On(proto::Joined& m) {
    std::vector<proto::PlayerRecord> early;
    early.swap(joiningPlayers_);
    if (abandonedAnswers_ > 0) {
        // A room granted after this client stopped waiting for it: leave it again at once.
        --abandonedAnswers_;
        log_.Warning(std::string(kTag) + "left room \"" + m.room.name +
                     "\" at once: it was granted after the request was given up");
        Queue(proto::LeaveRoom{false});
        if (State() == ClientState::JoinedLobby) Queue(proto::JoinLobby{});
        return;
    }
    if (State() != ClientState::Joining) return;
    // The local actor number makes this client's view ids: one out of range is not a room.
    if (m.actor < 1 || m.actor > kMaxActorNumber) {
        log_.Warning(std::string(kTag) + "dropped a join answer with actor number " +
                     std::to_string(m.actor));
        return;
    }
    for (auto& pr : m.players)
        early.push_back(std::move(pr));
    m.players = std::move(early);
    Room r;
    r.name = m.room.name;
    r.isOpen = m.room.isOpen;
    r.isVisible = m.room.isVisible;
    r.maxPlayers = m.room.maxPlayers;
    r.playerTtl = m.room.playerTtl;
    r.emptyRoomTtl = m.room.emptyRoomTtl;
    r.cleanupCacheOnLeave = m.room.cleanupCacheOnLeave;
    r.publishUserId = m.room.publishUserId;
    r.hasPassword = m.room.hasPassword;
    r.masterClientId = m.room.master;
    r.customProperties = std::move(m.room.props);
    r.propertiesListedInLobby = std::move(m.room.lobbyKeys);
    for (auto& pr : m.players) {
        if (pr.actor < 1 || pr.actor > kMaxActorNumber) continue;
        Player p;
        p.actorNumber = pr.actor;
        p.nickName = std::move(pr.nick);
        p.userId = std::move(pr.userId);
        p.isInactive = pr.inactive;
        p.isLocal = pr.actor == m.actor;
        p.customProperties = std::move(pr.props);
        r.players[p.actorNumber] = std::move(p);
    }
    if (!r.players.count(m.actor)) {
        log_.Warning(std::string(kTag) + "joined a room without a record of the local player");
        Player self = localPlayer_;
        self.actorNumber = m.actor;
        self.isLocal = true;
        r.players[m.actor] = self;
    }
    room_ = std::move(r);
    localActor_ = m.actor;
    lastRoomName_ = room_->name;
    nextViewSlot_ = 1;
    lastStreamSeq_.clear();
    nextSerialize_ = now_;
    SetState(ClientState::Joined);
    if (m.created) Emit(matchmaking_, [](IMatchmakingCallbacks& c) { c.OnCreatedRoom(); });
    Emit(matchmaking_, [](IMatchmakingCallbacks& c) { c.OnJoinedRoom(); });
    if (room_ && autoSync_) syncCheckPending_ = true;
}

void Client::On(proto::OpFailed& m) {
    if (m.op == proto::FailedOp::Other) {
        log_.Warning(std::string(kTag) + "the server refused an operation (" +
                     std::to_string(m.code) + "): " + m.message);
        return;
    }
    joiningPlayers_.clear();
    if (abandonedAnswers_ > 0) {
        --abandonedAnswers_;
        return;
    }
    if (State() != ClientState::Joining) return;
    SetState(joinFromLobby_ ? ClientState::JoinedLobby : ClientState::ConnectedToMaster);
    int code = m.code;
    const std::string& msg = m.message;
    if (m.op == proto::FailedOp::Create)
        Emit(matchmaking_, [&](IMatchmakingCallbacks& c) { c.OnCreateRoomFailed(code, msg); });
    else
        Emit(matchmaking_, [&](IMatchmakingCallbacks& c) { c.OnJoinRoomFailed(code, msg); });
}

void Client::On(proto::Left& m) {
    if (!room_) return;
    if (m.kicked) log_.Info(std::string(kTag) + "removed from the room by its master client");
    LeaveRoomLocally();
    if (State() == ClientState::Joined || State() == ClientState::Leaving) {
        SetState(ClientState::ConnectedToMaster);
        Emit(connection_, [](IConnectionCallbacks& c) { c.OnConnectedToMaster(); });
    }
}

void Client::LeaveRoomLocally() {
    std::vector<int> views;
    for (const auto& [root, obj] : objects_)
        views.insert(views.end(), obj.views.begin(), obj.views.end());
    objects_.clear();
    viewOwner_.clear();
    pendingCalls_.clear();
    pendingCallCount_ = 0;
    viewsWithPending_.clear();
    lastStreamSeq_.clear();
    held_.clear();
    room_.reset();
    localActor_ = 0;
    syncCheckPending_ = false;
    // The next room's level is loaded whatever was loaded for this one: the game may have
    // changed scenes since without the service (its leave-to-garage path loads directly).
    loadedLevel_.reset();
    if (!offline_ && State() == ClientState::Joined) SetState(ClientState::Leaving);
    NotifyDestroyed(views);
    Emit(matchmaking_, [](IMatchmakingCallbacks& c) { c.OnLeftRoom(); });
}

void Client::On(proto::PlayerJoined& m) {
    if (!room_) return;
    Player& p = room_->players[m.player.actor];
    p.actorNumber = m.player.actor;
    p.nickName = m.player.nick;
    p.userId = m.player.userId;
    p.isInactive = false;
    p.isLocal = p.actorNumber == localActor_;
    p.customProperties = m.player.props;
    lastStreamSeq_.erase({p.actorNumber, false});
    lastStreamSeq_.erase({p.actorNumber, true});
    Player copy = p;
    Emit(inRoom_, [&copy](IInRoomCallbacks& c) { c.OnPlayerEnteredRoom(copy); });
}

void Client::On(proto::PlayerLeft& m) {
    if (!room_) return;
    auto it = room_->players.find(m.actor);
    if (it == room_->players.end()) return;
    lastStreamSeq_.erase({m.actor, false});
    lastStreamSeq_.erase({m.actor, true});
    Player copy = it->second;
    copy.isInactive = m.inactive;
    if (m.inactive)
        it->second.isInactive = true;
    else
        room_->players.erase(it);
    Emit(inRoom_, [&copy](IInRoomCallbacks& c) { c.OnPlayerLeftRoom(copy); });
}

void Client::On(proto::MasterChanged& m) {
    if (!room_) return;
    room_->masterClientId = m.actor;
    const Player* p = room_->GetPlayer(m.actor);
    Player copy = p ? *p : Player{};
    copy.actorNumber = m.actor;
    Emit(inRoom_, [&copy](IInRoomCallbacks& c) { c.OnMasterClientSwitched(copy); });
}

void Client::On(proto::RoomPropsChanged& m) {
    if (!room_) return;
    // Only the master's level takes the room along; anybody else's would move every member.
    if (m.sender != room_->masterClientId && m.changed.erase(Keys::Level))
        log_.Warning(std::string(kTag) + "ignored a room level set by player " +
                     std::to_string(m.sender) + ", who is not the master client");
    if (m.changed.empty()) return;
    MergeProperties(room_->customProperties, m.changed);
    bool level = m.changed.count(Keys::Level) > 0;
    Emit(inRoom_, [&m](IInRoomCallbacks& c) { c.OnRoomPropertiesUpdate(m.changed); });
    if (level && autoSync_) syncCheckPending_ = true;
}

void Client::On(proto::PlayerPropsChanged& m) {
    if (!room_) return;
    auto it = room_->players.find(m.actor);
    if (it == room_->players.end()) return;
    MergeProperties(it->second.customProperties, m.changed);
    Player copy = it->second;
    Emit(inRoom_, [&](IInRoomCallbacks& c) { c.OnPlayerPropertiesUpdate(copy, m.changed); });
}

void Client::On(proto::NickChanged& m) {
    if (!room_) return;
    if (auto it = room_->players.find(m.actor); it != room_->players.end())
        it->second.nickName = m.nick;
}

void Client::On(proto::RoomFlagsChanged& m) {
    if (!room_) return;
    room_->isOpen = m.isOpen;
    room_->isVisible = m.isVisible;
}

void Client::On(proto::RpcEvent& m) {
    if (!room_) return;
    DeliverCall(
        RemoteCall{m.viewId, std::move(m.method), std::move(m.args), m.sender, m.serverTime});
}

void Client::On(proto::StreamEvent& m) {
    if (!room_) return;
    auto [last, first] =
        lastStreamSeq_.try_emplace(std::make_pair(static_cast<int>(m.sender), m.reliable), m.seq);
    // A record older than one already read is stale: the newer state has been applied.
    if (!first) {
        if (m.seq <= last->second) return;
        last->second = m.seq;
    }
    for (auto& rec : m.records) {
        auto v = views_.find(rec.viewId);
        if (v == views_.end() || !v->second.handler) continue;
        if (ViewOwner(rec.viewId) != m.sender || IsMine(rec.viewId)) continue;
        Stream stream(rec.items);
        MessageInfo info{m.sender, m.serverTime, rec.viewId};
        try {
            v->second.handler->OnSerializeView(stream, info);
        } catch (const std::exception& e) {
            log_.Exception(std::string(kTag) + "reading the stream of view " +
                           std::to_string(rec.viewId) + " threw: " + e.what());
        }
    }
}

void Client::On(proto::InstantiateEvt& m) {
    if (!room_ || m.viewIds.empty()) return;
    for (int id : m.viewIds)
        if (viewOwner_.count(id)) {
            log_.Warning(std::string(kTag) + "ignored an instantiation of view " +
                         std::to_string(id) + ", which exists already");
            return;
        }
    ObjectEntry obj{m.sender, std::vector<int>(m.viewIds.begin(), m.viewIds.end())};
    for (int id : obj.views)
        viewOwner_[id] = m.sender;
    objects_[obj.views.front()] = obj;
    InstantiateEvent e{std::move(m.path), m.position, m.rotation,        m.group,
                       obj.views,         m.sender,   std::move(m.data), m.serverTime};
    if (objectHandler_) {
        try {
            objectHandler_->OnInstantiate(e);
        } catch (const std::exception& ex) {
            log_.Exception(std::string(kTag) + "the object handler threw: " + ex.what());
        }
    }
}

void Client::On(proto::DestroyEvt& m) {
    if (!room_) return;
    std::vector<int> views;
    for (int id : m.viewIds) {
        auto obj = objects_.find(id);
        if (obj != objects_.end()) objects_.erase(obj);
        if (viewOwner_.erase(id)) views.push_back(id);
        if (auto p = pendingCalls_.find(id); p != pendingCalls_.end()) {
            pendingCallCount_ -= p->second.size();
            pendingCalls_.erase(p);
        }
    }
    NotifyDestroyed(views);
}

// ---------------------------------------------------------------- calls and the stream

void Client::DeliverCall(RemoteCall call) {
    auto v = views_.find(call.viewId);
    if (v == views_.end() || !v->second.handler) {
        // The object may not be registered yet (its scene is loading); keep the call a while.
        if (pendingCallCount_ >= kMaxPendingCalls) {
            log_.Warning(std::string(kTag) + "dropped the call \"" + call.method +
                         "\" for unknown view " + std::to_string(call.viewId));
            return;
        }
        ++pendingCallCount_;
        pendingCalls_[call.viewId].push_back(std::move(call));
        return;
    }
    try {
        v->second.handler->OnRemoteCall(call);
    } catch (const std::exception& e) {
        log_.Exception(std::string(kTag) + "the call \"" + call.method + "\" threw: " + e.what());
    }
}

void Client::DeliverPendingCalls() {
    if (viewsWithPending_.empty()) return;
    std::set<int> ready;
    ready.swap(viewsWithPending_);
    for (int id : ready) {
        auto p = pendingCalls_.find(id);
        if (p == pendingCalls_.end()) continue;
        std::deque<RemoteCall> calls = std::move(p->second);
        pendingCalls_.erase(p);
        pendingCallCount_ -= calls.size();
        for (auto& c : calls)
            DeliverCall(std::move(c));
    }
}

void Client::SerializeViews() {
    if (now_ < nextSerialize_) return;
    double period = 1.0 / serializationRate_;
    nextSerialize_ += period;
    if (nextSerialize_ < now_) nextSerialize_ = now_ + period;

    proto::Stream unreliable, reliable;
    reliable.reliable = true;
    // Stamped now, before the send-rate wait, so that the receivers count that wait too.
    unreliable.sentTime = reliable.sentTime = Time();
    for (auto& [id, view] : views_) {
        if (!view.handler || view.sync == ViewSynchronization::Off || !IsMine(id)) continue;
        Stream stream;
        stream.Reserve(kStreamRecordReserve);
        MessageInfo info{localActor_, Time(), id};
        try {
            view.handler->OnSerializeView(stream, info);
        } catch (const std::exception& e) {
            log_.Exception(std::string(kTag) + "writing the stream of view " + std::to_string(id) +
                           " threw: " + e.what());
            continue;
        }
        if (stream.Count() == 0) continue;
        Args items = stream.TakeWritten();
        bool onChange = view.sync == ViewSynchronization::UnreliableOnChange ||
                        view.sync == ViewSynchronization::ReliableDeltaCompressed;
        if (onChange && view.sentOnce && SameArgs(items, view.lastSent)) continue;
        if (onChange) {
            view.lastSent = items;
            view.sentOnce = true;
        }
        auto& target =
            view.sync == ViewSynchronization::ReliableDeltaCompressed ? reliable : unreliable;
        target.records.push_back(proto::StreamRecord{id, std::move(items)});
    }
    if (!unreliable.records.empty()) {
        unreliable.seq = ++streamSeq_[0];
        Queue(unreliable, Channel::Unreliable);
    }
    if (!reliable.records.empty()) {
        reliable.seq = ++streamSeq_[1];
        Queue(reliable, Channel::Reliable);
    }
}

// ---------------------------------------------------------------- lobby and rooms

bool Client::JoinLobby() {
    if (offline_) {
        log_.Warning(std::string(kTag) + "there is no lobby in offline mode");
        return false;
    }
    ClientState s = State();
    if (s == ClientState::JoinedLobby || s == ClientState::JoiningLobby) return true;
    if (s != ClientState::ConnectedToMaster) return false;
    if (!Queue(proto::JoinLobby{})) return false;
    SetState(ClientState::JoiningLobby);
    return true;
}

bool Client::LeaveLobby() {
    if (offline_ || State() != ClientState::JoinedLobby) return false;
    return Queue(proto::LeaveLobby{});
}

Player Client::MakeLocalPlayer() const {
    Player p = localPlayer_;
    p.nickName = nick_;
    p.userId = userId_;
    p.isLocal = true;
    return p;
}

bool Client::CreateRoom(const std::string& name, const RoomOptions& options) {
    if (offline_) {
        if (room_ || State() != ClientState::ConnectedToMaster) return false;
        Room r;
        r.name = name.empty() ? std::string("Offline") : name;
        r.isOpen = options.isOpen;
        r.isVisible = options.isVisible;
        r.maxPlayers = options.maxPlayers;
        r.playerTtl = options.playerTtl;
        r.emptyRoomTtl = options.emptyRoomTtl;
        r.cleanupCacheOnLeave = options.cleanupCacheOnLeave;
        r.publishUserId = options.publishUserId;
        r.customProperties = options.customRoomProperties;
        r.customProperties.erase(Keys::Password);
        r.hasPassword = !options.password.empty();
        r.customProperties[Keys::HasPassword] = Value(r.hasPassword);
        r.propertiesListedInLobby = options.customRoomPropertiesForLobby;
        r.masterClientId = kOfflineActor;
        Player self = MakeLocalPlayer();
        self.actorNumber = kOfflineActor;
        r.players[kOfflineActor] = self;
        room_ = std::move(r);
        localActor_ = kOfflineActor;
        nextViewSlot_ = 1;
        lastRoomName_ = room_->name;
        SetState(ClientState::Joined);
        Emit(matchmaking_, [](IMatchmakingCallbacks& c) { c.OnCreatedRoom(); });
        Emit(matchmaking_, [](IMatchmakingCallbacks& c) { c.OnJoinedRoom(); });
        return true;
    }
    ClientState s = State();
    if (s != ClientState::ConnectedToMaster && s != ClientState::JoinedLobby) return false;
    if (!Queue(proto::CreateRoom{name, options, localPlayer_.customProperties})) return false;
    joinFromLobby_ = s == ClientState::JoinedLobby;
    SetState(ClientState::Joining);
    return true;
}

bool Client::JoinRoom(const std::string& name, const std::string& password) {
    if (offline_) {
        log_.Warning(std::string(kTag) + "there are no rooms to join in offline mode");
        return false;
    }
    ClientState s = State();
    if (s != ClientState::ConnectedToMaster && s != ClientState::JoinedLobby) return false;
    if (!Queue(proto::JoinRoom{name, password, localPlayer_.customProperties})) return false;
    joinFromLobby_ = s == ClientState::JoinedLobby;
    SetState(ClientState::Joining);
    return true;
}

bool Client::RejoinRoom(const std::string& name) {
    if (offline_) return false;
    ClientState s = State();
    if (s != ClientState::ConnectedToMaster && s != ClientState::JoinedLobby) return false;
    if (!Queue(proto::RejoinRoom{name})) return false;
    joinFromLobby_ = s == ClientState::JoinedLobby;
    SetState(ClientState::Joining);
    return true;
}

bool Client::AbandonJoin() {
    if (offline_ || State() != ClientState::Joining) return false;
    ++abandonedAnswers_;
    SetState(joinFromLobby_ ? ClientState::JoinedLobby : ClientState::ConnectedToMaster);
    return true;
}

bool Client::LeaveRoom(bool becomeInactive) {
    if (!room_) return false;
    if (offline_) {
        LeaveRoomLocally();
        SetState(ClientState::ConnectedToMaster);
        Emit(connection_, [](IConnectionCallbacks& c) { c.OnConnectedToMaster(); });
        return true;
    }
    if (State() != ClientState::Joined) return false;
    if (!Queue(proto::LeaveRoom{becomeInactive})) return false;
    SetState(ClientState::Leaving);
    return true;
}

const Player& Client::LocalPlayer() const {
    if (room_) {
        auto it = room_->players.find(localActor_);
        if (it != room_->players.end()) return it->second;
    }
    return localPlayer_;
}

bool Client::IsMasterClient() const {
    return room_ && localActor_ != 0 && room_->masterClientId == localActor_;
}

const Player* Client::MasterClient() const {
    return room_ ? room_->GetPlayer(room_->masterClientId) : nullptr;
}

bool Client::SetRoomProperties(const Properties& props) {
    if (!room_) return false;
    if (offline_) {
        Properties changed = MergeProperties(room_->customProperties, props);
        if (!changed.empty())
            Emit(inRoom_, [&changed](IInRoomCallbacks& c) { c.OnRoomPropertiesUpdate(changed); });
        return true;
    }
    if (State() != ClientState::Joined) return false;
    if (!FitsMerged(room_->customProperties, props, kMaxRoomPropertyBytes, "room properties"))
        return false;
    Properties listed;
    for (const auto& key : room_->propertiesListedInLobby)
        if (auto it = room_->customProperties.find(key); it != room_->customProperties.end())
            listed.insert(*it);
    Properties listedChange;
    for (const auto& [key, value] : props)
        if (std::find(room_->propertiesListedInLobby.begin(), room_->propertiesListedInLobby.end(),
                      key) != room_->propertiesListedInLobby.end())
            listedChange.emplace(key, value);
    if (!FitsMerged(listed, listedChange, kMaxLobbyPropertyBytes, "lobby-listed room properties"))
        return false;
    return Queue(proto::SetRoomProps{props});
}

bool Client::FitsMerged(const Properties& current, const Properties& change, size_t total,
                        const char* what) {
    if (!GrowsPast(current, change, total)) return true;
    log_.Error(std::string(kTag) + "a property change was not made: " + what + " would be over " +
               std::to_string(total) + " bytes in all");
    return false;
}

bool Client::SetLocalPlayerProperties(const Properties& props) {
    if (!FitsMerged(LocalPlayer().customProperties, props, kMaxPlayerPropertyBytes,
                    "player properties"))
        return false;
    if (!room_) {
        MergeProperties(localPlayer_.customProperties, props);
        return true;
    }
    MergeProperties(localPlayer_.customProperties, props);
    if (offline_) {
        auto it = room_->players.find(localActor_);
        if (it == room_->players.end()) return false;
        Properties changed = MergeProperties(it->second.customProperties, props);
        Player copy = it->second;
        if (!changed.empty())
            Emit(inRoom_, [&](IInRoomCallbacks& c) { c.OnPlayerPropertiesUpdate(copy, changed); });
        return true;
    }
    if (State() != ClientState::Joined) return false;
    return Queue(proto::SetPlayerProps{localActor_, props});
}

bool Client::SetPlayerProperties(int actorNumber, const Properties& props) {
    if (room_ && actorNumber == localActor_) return SetLocalPlayerProperties(props);
    if (offline_ || State() != ClientState::Joined || !IsMasterClient()) return false;
    const Player* target = room_->GetPlayer(actorNumber);
    if (!target) return false;
    if (!FitsMerged(target->customProperties, props, kMaxPlayerPropertyBytes, "player properties"))
        return false;
    return Queue(proto::SetPlayerProps{actorNumber, props});
}

bool Client::SetRoomOpen(bool open) {
    if (!room_ || !IsMasterClient()) return false;
    if (offline_) {
        room_->isOpen = open;
        return true;
    }
    return Queue(proto::SetRoomFlags{open, room_->isVisible});
}

bool Client::SetRoomVisible(bool visible) {
    if (!room_ || !IsMasterClient()) return false;
    if (offline_) {
        room_->isVisible = visible;
        return true;
    }
    return Queue(proto::SetRoomFlags{room_->isOpen, visible});
}

bool Client::SetMasterClient(int actorNumber) {
    if (offline_ || !room_ || !IsMasterClient()) return false;
    const Player* p = room_->GetPlayer(actorNumber);
    if (!p || p->isInactive) return false;
    return Queue(proto::SetMaster{actorNumber});
}

bool Client::CloseConnection(int actorNumber) {
    if (offline_ || !room_ || !IsMasterClient() || actorNumber == localActor_) return false;
    if (!room_->GetPlayer(actorNumber)) return false;
    return Queue(proto::Kick{actorNumber});
}

// ---------------------------------------------------------------- scenes

void Client::LoadLevel(const std::string& name) {
    LevelRef level{name, -1};
    loadedLevel_ = level;
    if (sceneHandler_) {
        try {
            sceneHandler_->OnLoadLevel(level);
        } catch (const std::exception& e) {
            log_.Exception(std::string(kTag) + "the scene handler threw: " + e.what());
        }
    }
    if (!offline_ && autoSync_ && IsMasterClient()) SetRoomProperties({{Keys::Level, Value(name)}});
}

void Client::LoadLevel(int buildIndex) {
    if (buildIndex < 0) {
        log_.Error(std::string(kTag) + "cannot load a negative build index");
        return;
    }
    LevelRef level{{}, buildIndex};
    loadedLevel_ = level;
    if (sceneHandler_) {
        try {
            sceneHandler_->OnLoadLevel(level);
        } catch (const std::exception& e) {
            log_.Exception(std::string(kTag) + "the scene handler threw: " + e.what());
        }
    }
    if (!offline_ && autoSync_ && IsMasterClient())
        SetRoomProperties({{Keys::Level, Value(static_cast<std::int32_t>(buildIndex))}});
}

void Client::CheckSceneSync() {
    syncCheckPending_ = false;
    if (!autoSync_ || !room_ || offline_ || IsMasterClient()) return;
    auto it = room_->customProperties.find(Keys::Level);
    if (it == room_->customProperties.end()) return;
    std::optional<LevelRef> level = LevelFrom(it->second);
    if (!level) {
        log_.Warning(std::string(kTag) + "ignored a room level of type " +
                     ValueTypeName(it->second.type()));
        return;
    }
    if (loadedLevel_ && *loadedLevel_ == *level) return;
    loadedLevel_ = level;
    if (sceneHandler_) {
        try {
            sceneHandler_->OnLoadLevel(*level);
        } catch (const std::exception& e) {
            log_.Exception(std::string(kTag) + "the scene handler threw: " + e.what());
        }
    }
}

// ---------------------------------------------------------------- objects and views

std::vector<int> Client::AllocateViewIds(int count) {
    std::vector<int> ids;
    // The actor number is held to kMaxActorNumber, so the last id still fits an int.
    if (localActor_ < 0 || localActor_ > kMaxActorNumber) return ids;
    int base = localActor_ * kViewIdsPerActor;
    for (int tries = 0; tries < kViewIdsPerActor - 1 && static_cast<int>(ids.size()) < count;
         ++tries) {
        int id = base + nextViewSlot_;
        nextViewSlot_ = nextViewSlot_ % (kViewIdsPerActor - 1) + 1;
        if (!viewOwner_.count(id) && std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    }
    if (static_cast<int>(ids.size()) < count) ids.clear();
    return ids;
}

std::optional<InstantiateEvent> Client::Instantiate(const std::string& resourcePath,
                                                    engine::Vector3 position,
                                                    engine::Quaternion rotation, int group,
                                                    Args data, int viewCount) {
    if (!room_ || (!offline_ && State() != ClientState::Joined)) {
        log_.Error(std::string(kTag) + "cannot instantiate \"" + resourcePath +
                   "\" outside a room");
        return std::nullopt;
    }
    if (viewCount < 1 || viewCount > 32 || group < 0 || group > 255 || resourcePath.empty() ||
        !position.IsFinite() || !rotation.IsFinite()) {
        log_.Error(std::string(kTag) + "cannot instantiate \"" + resourcePath +
                   "\": bad arguments");
        return std::nullopt;
    }
    std::vector<int> ids = AllocateViewIds(viewCount);
    if (ids.empty()) {
        log_.Error(std::string(kTag) + "no free view ids left for the local player");
        return std::nullopt;
    }
    InstantiateEvent e{resourcePath, position,    rotation,        static_cast<std::uint8_t>(group),
                       ids,          localActor_, std::move(data), Time()};
    if (!offline_) {
        proto::Instantiate m{resourcePath,
                             position,
                             rotation,
                             e.group,
                             std::vector<std::int32_t>(ids.begin(), ids.end()),
                             e.data};
        if (!Queue(m)) return std::nullopt;
    }
    for (int id : ids)
        viewOwner_[id] = localActor_;
    objects_[ids.front()] = ObjectEntry{localActor_, ids};
    if (objectHandler_) {
        try {
            objectHandler_->OnInstantiate(e);
        } catch (const std::exception& ex) {
            log_.Exception(std::string(kTag) + "the object handler threw: " + ex.what());
        }
    }
    return e;
}

void Client::NotifyDestroyed(const std::vector<int>& views) {
    if (!objectHandler_ || views.empty()) return;
    try {
        objectHandler_->OnDestroy(views);
    } catch (const std::exception& e) {
        log_.Exception(std::string(kTag) + "the object handler threw: " + e.what());
    }
}

void Client::DestroyLocal(const std::vector<int>& roots) {
    std::vector<int> views;
    for (int root : roots) {
        auto obj = objects_.find(root);
        if (obj == objects_.end()) continue;
        for (int v : obj->second.views) {
            viewOwner_.erase(v);
            views.push_back(v);
        }
        objects_.erase(obj);
    }
    NotifyDestroyed(views);
}

bool Client::Destroy(int viewId) {
    if (!room_) return false;
    int root = 0, owner = 0;
    for (const auto& [r, obj] : objects_)
        if (std::find(obj.views.begin(), obj.views.end(), viewId) != obj.views.end()) {
            root = r;
            owner = obj.owner;
        }
    if (root == 0) return false;
    if (owner != localActor_ && !IsMasterClient()) return false;
    if (!offline_ && !Queue(proto::Destroy{viewId})) return false;
    DestroyLocal({root});
    return true;
}

bool Client::DestroyPlayerObjects(int actorNumber) {
    if (!room_) return false;
    if (actorNumber != localActor_ && !IsMasterClient()) return false;
    std::vector<int> roots;
    for (const auto& [r, obj] : objects_)
        if (obj.owner == actorNumber) roots.push_back(r);
    if (!offline_ && !Queue(proto::DestroyPlayerObjects{actorNumber})) return false;
    DestroyLocal(roots);
    return true;
}

bool Client::RegisterView(int viewId, IViewHandler* handler, ViewSynchronization sync,
                          OwnershipOption ownership) {
    if (viewId <= 0 || !handler) return false;
    ViewEntry& v = views_[viewId];
    v.handler = handler;
    v.sync = sync;
    v.ownership = ownership;
    v.sentOnce = false;
    v.lastSent.clear();
    if (pendingCalls_.count(viewId)) viewsWithPending_.insert(viewId);
    return true;
}

void Client::UnregisterView(int viewId) {
    views_.erase(viewId);
    viewsWithPending_.erase(viewId);
}

bool Client::SetViewSynchronization(int viewId, ViewSynchronization sync) {
    auto it = views_.find(viewId);
    if (it == views_.end()) return false;
    it->second.sync = sync;
    it->second.sentOnce = false;
    return true;
}

ViewSynchronization Client::GetViewSynchronization(int viewId) const {
    auto it = views_.find(viewId);
    return it == views_.end() ? ViewSynchronization::Off : it->second.sync;
}

OwnershipOption Client::GetOwnership(int viewId) const {
    auto it = views_.find(viewId);
    return it == views_.end() ? OwnershipOption::Fixed : it->second.ownership;
}

int Client::ViewOwner(int viewId) const {
    auto it = viewOwner_.find(viewId);
    if (it != viewOwner_.end()) return it->second;
    if (viewId > 0 && viewId < kViewIdsPerActor) return room_ ? room_->masterClientId : 0;
    return 0;
}

bool Client::IsMine(int viewId) const {
    if (offline_) return true;
    return localActor_ != 0 && ViewOwner(viewId) == localActor_;
}

bool Client::Rpc(int viewId, const std::string& method, RpcTarget target, Args args) {
    if (!room_ || (!offline_ && State() != ClientState::Joined)) {
        log_.Warning(std::string(kTag) + "the call \"" + method + "\" was not sent: not in a room");
        return false;
    }
    if (std::string why = CheckRequest(proto::Rpc{viewId, method, args, target}, 0); !why.empty()) {
        log_.Error(std::string(kTag) + "the call \"" + method + "\" has bad arguments: " + why);
        return false;
    }
    bool local = target == RpcTarget::All || target == RpcTarget::AllBuffered ||
                 (target == RpcTarget::MasterClient && IsMasterClient());
    bool remote = !offline_ && !(target == RpcTarget::MasterClient && IsMasterClient());
    if (remote) {
        RpcTarget wire = target == RpcTarget::MasterClient
                             ? RpcTarget::MasterClient
                             : (IsKept(target) ? RpcTarget::OthersBuffered : RpcTarget::Others);
        if (!Queue(proto::Rpc{viewId, method, args, wire})) return false;
    }
    if (local) DeliverCall(RemoteCall{viewId, method, std::move(args), localActor_, Time()});
    return true;
}

}  // namespace net
