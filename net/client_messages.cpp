/*
 * Applies each decoded server message to the client's state and then tells the registered
 * callbacks or handlers. Handlers first drop a message that the current state or the absence of a
 * room makes meaningless, then update the records, then call out, so a callback that queries the
 * client sees the new situation. A callback may itself leave or disconnect, so code that continues
 * after one checks the state or room again. Room membership begins in the Joined handler and ends
 * in LeaveRoomLocally, which together set up and clear the per-room state. Changes to players or
 * view owners also move the roster count, so that answers kept elsewhere are asked for again.
 */
#include "net/client.h"

#include <algorithm>

#include "net/client_shared.h"

namespace net {

// ---------------------------------------------------------------- server messages

void Client::On(proto::Welcome& m) {
    if (State() != ClientState::Authenticating) return;
    token_ = m.token;
    region_ = m.region;
    // A first estimate that ignores travel time; the Pong samples replace it. With serverTime 1000
    // and now_ 5 the offset is 995.
    timeOffset_ = m.serverTime - now_;
    SetState(ClientState::ConnectedToMaster);
    Emit(connection_, [](IConnectionCallbacks& c) { c.OnConnectedToMaster(); });
    // OnConnectedToMaster may already have disconnected or started a join, so the rejoin goes
    // ahead only if the state is unchanged. The name is taken out of the member first, so one
    // request leads to one attempt.
    if (!pendingRejoin_.empty() && State() == ClientState::ConnectedToMaster) {
        std::string name = std::move(pendingRejoin_);
        pendingRejoin_.clear();
        RejoinRoom(name);
    }
}

void Client::On(proto::Refused& m) {
    // The byte comes from the wire: a value above the last enumerator accepted here becomes
    // DisconnectByServerLogic instead of an invalid enum value. The cause is only recorded; the
    // connection state does not change here.
    refusedCause_ = m.cause <= static_cast<std::uint8_t>(DisconnectCause::InvalidAuthentication)
                        ? static_cast<DisconnectCause>(m.cause)
                        : DisconnectCause::DisconnectByServerLogic;
    log_.Warning(std::string(kTag) + "the server refused the connection: " + m.message);
}

void Client::On(proto::Pong& m) {
    double rtt = now_ - m.clientTime;
    if (rtt < 0) return;
    // Assumes the server read its clock halfway through the round trip. A ping sent at 10.0 and
    // answered at 10.2 with serverTime 1000 gives rtt 0.2 and offset 1000 + 0.1 - 10.2 = 989.9.
    timeSamples_.emplace_back(rtt, m.serverTime + rtt / 2 - now_);
    if (timeSamples_.size() > kTimeSamples) timeSamples_.pop_front();
    // The sample with the shortest round trip is the least disturbed by queueing.
    auto best = std::min_element(timeSamples_.begin(), timeSamples_.end());
    timeOffset_ = best->second;
}

void Client::On(proto::LobbyJoined&) {
    // JoinedLobby is accepted too, because the Joined handler queues a new JoinLobby while the
    // client already counts as being in the lobby. OnJoinedLobby then fires again.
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
    // Records ahead of an abandoned answer are collected as well; the answer they belong to
    // discards them, so they don't reach the next room.
    if (abandonedAnswers_ == 0 && State() != ClientState::Joining) return;
    if (joiningPlayers_.size() + m.players.size() > static_cast<size_t>(kMaxActorNumber)) return;
    for (auto& p : m.players)
        joiningPlayers_.push_back(std::move(p));
}

void Client::On(proto::Joined& m) {
    std::vector<proto::PlayerRecord> early;
    // Emptied on every path, before any early return, so that players of one answer can't leak
    // into the next.
    early.swap(joiningPlayers_);
    if (abandonedAnswers_ > 0) {
        // A room granted after this client stopped waiting for it: leave it again at once.
        --abandonedAnswers_;
        log_.Warning(std::string(kTag) + "left room \"" + m.room.name +
                     "\" at once: it was granted after the request was given up");
        Queue(proto::LeaveRoom{false});
        // The state still says the client is in the lobby, so it asks to enter again after the
        // grant and the leave.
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
    // The early records come first and the answer's own last. The loop below overwrites by actor
    // number, so for a duplicate the record in the answer wins.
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
    // Later code relies on the local player having a record in the room, so one is built from what
    // the join carried.
    if (!r.players.count(m.actor)) {
        log_.Warning(std::string(kTag) + "joined a room without a record of the local player");
        Player self = localPlayer_;
        self.actorNumber = m.actor;
        self.isLocal = true;
        r.players[m.actor] = self;
    }
    room_ = std::move(r);
    localActor_ = m.actor;
    RosterChanged();
    lastRoomName_ = room_->name;
    // View slots and stream sequence numbers count per room and start afresh with each join.
    nextViewSlot_ = 1;
    lastStreamSeq_.clear();
    nextSerialize_ = now_;
    SetState(ClientState::Joined);
    // The creator gets both callbacks, OnCreatedRoom first; the room is already in place for
    // either.
    if (m.created) Emit(matchmaking_, [](IMatchmakingCallbacks& c) { c.OnCreatedRoom(); });
    Emit(matchmaking_, [](IMatchmakingCallbacks& c) { c.OnJoinedRoom(); });
    // A callback may have left the room again, hence the check of room_. The flag only requests
    // the scene check; no level is loaded from here.
    if (room_ && autoSync_) syncCheckPending_ = true;
}

void Client::On(proto::OpFailed& m) {
    // Handled before the abandoned count, which covers only create, join and rejoin answers;
    // another failure must not use one up.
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
    // Back to where the request was made from, set before the callback so that it can try another
    // room at once.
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
    // LeaveRoomLocally has moved Joined to Leaving and run OnLeftRoom. If a callback there changed
    // the state, for example by disconnecting, it must not be overwritten with ConnectedToMaster.
    if (State() == ClientState::Joined || State() == ClientState::Leaving) {
        SetState(ClientState::ConnectedToMaster);
        Emit(connection_, [](IConnectionCallbacks& c) { c.OnConnectedToMaster(); });
    }
}

void Client::LeaveRoomLocally() {
    // The view ids are gathered before the records go, because the object handler is told last,
    // when the room is already gone. views_ is untouched, so handler registrations outlast the
    // room.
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
    RosterChanged();
    syncCheckPending_ = false;
    // The next room's level is loaded whatever was loaded for this one: the game may have
    // changed scenes since without the service (its leave-to-garage path loads directly).
    loadedLevel_.reset();
    // Only an online client that was Joined goes to Leaving; when the connection has already moved
    // to another state, that state stays.
    if (!offline_ && State() == ClientState::Joined) SetState(ClientState::Leaving);
    NotifyDestroyed(views);
    Emit(matchmaking_, [](IMatchmakingCallbacks& c) { c.OnLeftRoom(); });
}

void Client::On(proto::PlayerJoined& m) {
    if (!room_) return;
    // Reuses the entry of an inactive player who returns, or creates a new one.
    Player& p = room_->players[m.player.actor];
    p.actorNumber = m.player.actor;
    p.nickName = m.player.nick;
    p.userId = m.player.userId;
    p.isInactive = false;
    p.isLocal = p.actorNumber == localActor_;
    p.customProperties = m.player.props;
    RosterChanged();
    // A returning player may count from the start again. With 500 still stored, its record number
    // 1 would be dropped as stale.
    lastStreamSeq_.erase({p.actorNumber, false});
    lastStreamSeq_.erase({p.actorNumber, true});
    // Callbacks get a copy, since one that leaves the room destroys the record p refers to.
    Player copy = p;
    Emit(inRoom_, [&copy](IInRoomCallbacks& c) { c.OnPlayerEnteredRoom(copy); });
}

void Client::On(proto::PlayerLeft& m) {
    if (!room_) return;
    auto it = room_->players.find(m.actor);
    if (it == room_->players.end()) return;
    lastStreamSeq_.erase({m.actor, false});
    lastStreamSeq_.erase({m.actor, true});
    // Copied before the erase, so the callback can still describe a player who is gone for good.
    // An inactive player keeps the record, marked as such.
    Player copy = it->second;
    copy.isInactive = m.inactive;
    if (m.inactive)
        it->second.isInactive = true;
    else
        room_->players.erase(it);
    RosterChanged();
    Emit(inRoom_, [&copy](IInRoomCallbacks& c) { c.OnPlayerLeftRoom(copy); });
}

void Client::On(proto::MasterChanged& m) {
    if (!room_) return;
    room_->masterClientId = m.actor;
    RosterChanged();
    const Player* p = room_->GetPlayer(m.actor);
    // If the new master has no record here, callbacks get an otherwise blank player carrying the
    // number.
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
    // Removing the level above can leave nothing to apply, and then no callback fires.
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
    RosterChanged();
    Player copy = it->second;
    Emit(inRoom_, [&](IInRoomCallbacks& c) { c.OnPlayerPropertiesUpdate(copy, m.changed); });
}

void Client::On(proto::NickChanged& m) {
    if (!room_) return;
    if (auto it = room_->players.find(m.actor); it != room_->players.end()) {
        it->second.nickName = m.nick;
        RosterChanged();
    }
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
    // One counter per sender and channel kind, so reliable and unreliable records don't make each
    // other stale. After 7, a message numbered 5 or 7 is dropped whole and 9 is read.
    auto [last, first] =
        lastStreamSeq_.try_emplace(std::make_pair(static_cast<int>(m.sender), m.reliable), m.seq);
    // A record older than one already read is stale: the newer state has been applied.
    if (!first) {
        if (m.seq <= last->second) return;
        last->second = m.seq;
    }
    for (auto& rec : m.records) {
        // Looked up afresh for each record, because a handler may register or unregister views
        // while the loop runs.
        auto v = views_.find(rec.viewId);
        if (v == views_.end() || !v->second.handler) continue;
        // Only the owner's records, and never over the local player's own copy (IsMine, with
        // the owner looked up once).
        const int owner = ViewOwner(rec.viewId);
        if (owner != m.sender || offline_ || (localActor_ != 0 && owner == localActor_)) continue;
        Stream stream(rec.items);
        MessageInfo info{m.sender, m.serverTime, rec.viewId};
        // An exception from one view's handler is logged and the remaining records are still read.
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
    // All ids are checked before anything is recorded, so a refused message leaves no half-made
    // object.
    for (int id : m.viewIds)
        if (viewOwner_.count(id)) {
            log_.Warning(std::string(kTag) + "ignored an instantiation of view " +
                         std::to_string(id) + ", which exists already");
            return;
        }
    ObjectEntry obj{m.sender, std::vector<int>(m.viewIds.begin(), m.viewIds.end())};
    for (int id : obj.views)
        viewOwner_[id] = m.sender;
    RosterChanged();
    // The first view id is the object's root and its key in objects_.
    objects_[obj.views.front()] = obj;
    // Built after the owners are recorded, so the object handler can already ask ViewOwner or
    // IsMine about the new views.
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
        // Only a root id matches an object here; the ids of its other views just lose their owner
        // below.
        auto obj = objects_.find(id);
        if (obj != objects_.end()) objects_.erase(obj);
        // Only ids that had an owner are passed on, so an unknown or repeated id is not reported.
        if (viewOwner_.erase(id)) {
            views.push_back(id);
            RosterChanged();
        }
        if (auto p = pendingCalls_.find(id); p != pendingCalls_.end()) {
            // Keeps the total equal to the sum of the waiting queues; calls for a destroyed view
            // are dropped undelivered.
            pendingCallCount_ -= p->second.size();
            pendingCalls_.erase(p);
        }
    }
    NotifyDestroyed(views);
}

}  // namespace net
