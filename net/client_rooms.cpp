/*
 * Carries out the client's lobby, room, property, scene, object and remote-call operations.
 * Online, a method checks the client's state and rights, then hands a request to Queue, which can
 * refuse it; most local changes wait until Queue has accepted. Offline, CreateRoom builds a
 * one-player room in room_, and the operations that work there edit it and run the callbacks at
 * once. Scene changes go through EnterLevel, object removals through DestroyLocal, and both
 * isolate exceptions from the handlers. A bool result of true means the request was queued or the
 * local work done, not that a server agreed.
 */
#include "net/client.h"

#include <algorithm>

#include "net/client_shared.h"

namespace net {

// ---------------------------------------------------------------- lobby and rooms

bool Client::JoinLobby() {
    if (offline_) {
        log_.Warning(std::string(kTag) + "there is no lobby in offline mode");
        return false;
    }
    ClientState s = State();
    // A repeated call succeeds without queueing a second request.
    if (s == ClientState::JoinedLobby || s == ClientState::JoiningLobby) return true;
    if (s != ClientState::ConnectedToMaster) return false;
    if (!Queue(proto::JoinLobby{})) return false;
    // Set only after Queue accepted the request, so a refused one leaves the client in
    // ConnectedToMaster, free to try again.
    SetState(ClientState::JoiningLobby);
    return true;
}

bool Client::LeaveLobby() {
    // Success only queues the request; the state is still JoinedLobby when this returns.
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

// The common online path of CreateRoom, JoinRoom and RejoinRoom. A request may start only from the
// master server or the lobby, so a second one made while Joining returns false.
template <class M>
bool Client::RequestRoom(const M& request) {
    ClientState s = State();
    if (s != ClientState::ConnectedToMaster && s != ClientState::JoinedLobby) return false;
    if (!Queue(request)) return false;
    // Uses the state read at the top, before SetState replaces it; AbandonJoin needs it to know
    // where to go back to.
    joinFromLobby_ = s == ClientState::JoinedLobby;
    SetState(ClientState::Joining);
    return true;
}

bool Client::CreateRoom(const std::string& name, const RoomOptions& options) {
    if (offline_) {
        // Offline there is one room at a time, and LeaveRoom has to end it before another can be
        // made.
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
        // The password itself is not kept in the room, only whether there is one. The flag is
        // written after the caller's properties were copied in, so it overrides a HasPassword
        // entry among them.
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
        RosterChanged();
        // Slot 0 is never handed out, so the first view id of the new room is kOfflineActor *
        // kViewIdsPerActor + 1.
        nextViewSlot_ = 1;
        lastRoomName_ = room_->name;
        // Room, local actor and state are all in place before the callbacks run, so a callback can
        // already use the room. OnCreatedRoom comes before OnJoinedRoom.
        SetState(ClientState::Joined);
        Emit(matchmaking_, [](IMatchmakingCallbacks& c) { c.OnCreatedRoom(); });
        Emit(matchmaking_, [](IMatchmakingCallbacks& c) { c.OnJoinedRoom(); });
        return true;
    }
    return RequestRoom(proto::CreateRoom{name, options, localPlayer_.customProperties});
}

bool Client::JoinRoom(const std::string& name, const std::string& password) {
    if (offline_) {
        log_.Warning(std::string(kTag) + "there are no rooms to join in offline mode");
        return false;
    }
    return RequestRoom(proto::JoinRoom{name, password, localPlayer_.customProperties});
}

bool Client::RejoinRoom(const std::string& name) {
    if (offline_) return false;
    return RequestRoom(proto::RejoinRoom{name});
}

bool Client::AbandonJoin() {
    if (offline_ || State() != ClientState::Joining) return false;
    // Nothing is sent. The request already queued is counted as abandoned, and the state returns
    // to the one RequestRoom started from.
    ++abandonedAnswers_;
    SetState(joinFromLobby_ ? ClientState::JoinedLobby : ClientState::ConnectedToMaster);
    return true;
}

bool Client::LeaveRoom(bool becomeInactive) {
    if (!room_) return false;
    // Offline the room ends within this call and becomeInactive has no effect. Online room_ is
    // still set on return, and the Leaving state makes a second call fail.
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
    // In a room the result refers to the entry inside room_, so a caller must not keep the
    // reference past leaving the room. Without such an entry it is the standing localPlayer_.
    if (room_) {
        auto it = room_->players.find(localActor_);
        if (it != room_->players.end()) return it->second;
    }
    return localPlayer_;
}

bool Client::IsMasterClient() const {
    // Actor number 0 means no number yet; without that test it would match a room whose
    // masterClientId is 0 as well.
    return room_ && localActor_ != 0 && room_->masterClientId == localActor_;
}

const Player* Client::MasterClient() const {
    return room_ ? room_->GetPlayer(room_->masterClientId) : nullptr;
}

bool Client::SetRoomProperties(const Properties& props) {
    if (!room_) return false;
    if (offline_) {
        // Only the entries that really changed are reported. Setting values that are already there
        // runs no callback but still returns true.
        Properties changed = MergeProperties(room_->customProperties, props);
        if (!changed.empty())
            Emit(inRoom_, [&changed](IInRoomCallbacks& c) { c.OnRoomPropertiesUpdate(changed); });
        return true;
    }
    if (State() != ClientState::Joined) return false;
    if (!FitsMerged(room_->customProperties, props, kMaxRoomPropertyBytes, "room properties"))
        return false;
    // Properties listed in the lobby have a limit of their own. The current values and the change
    // are both narrowed to the listed keys, so a change can fit the room's limit and still be
    // refused here. The local copy in room_ is not touched online.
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
    // The log names what was too big and the limit, since the caller gets no more than false.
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
        RosterChanged();
        return true;
    }
    // The standing copy is kept up to date inside a room too, because CreateRoom and JoinRoom send
    // localPlayer_.customProperties with the next request.
    MergeProperties(localPlayer_.customProperties, props);
    RosterChanged();
    if (offline_) {
        auto it = room_->players.find(localActor_);
        if (it == room_->players.end()) return false;
        Properties changed = MergeProperties(it->second.customProperties, props);
        RosterChanged();
        // The callbacks get a copy of the player, because one of them may leave the room and so
        // destroy the entry that `it` points to.
        Player copy = it->second;
        if (!changed.empty())
            Emit(inRoom_, [&](IInRoomCallbacks& c) { c.OnPlayerPropertiesUpdate(copy, changed); });
        return true;
    }
    if (State() != ClientState::Joined) return false;
    return Queue(proto::SetPlayerProps{localActor_, props});
}

bool Client::SetPlayerProperties(int actorNumber, const Properties& props) {
    // The local player's own properties take the other path, which also updates localPlayer_ and
    // works offline. Another player's can be changed only online and by the master client.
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
    // A player who is inactive but still listed in the room cannot be made master.
    if (!p || p->isInactive) return false;
    return Queue(proto::SetMaster{actorNumber});
}

bool Client::CloseConnection(int actorNumber) {
    // The master client cannot close its own connection this way; LeaveRoom is for that.
    if (offline_ || !room_ || !IsMasterClient() || actorNumber == localActor_) return false;
    if (!room_->GetPlayer(actorNumber)) return false;
    return Queue(proto::Kick{actorNumber});
}

// ---------------------------------------------------------------- scenes

void Client::LoadLevel(const std::string& name) {
    // The level is entered here first. The master client then publishes it as a room property,
    // which CheckSceneSync reads on the other clients. An index of -1 marks a level given by name,
    // the same form LevelFrom builds, so LoadLevel("Arena") compares equal to the property "Arena"
    // read back.
    EnterLevel(LevelRef{name, -1});
    if (!offline_ && autoSync_ && IsMasterClient()) SetRoomProperties({{Keys::Level, Value(name)}});
}

void Client::LoadLevel(int buildIndex) {
    if (buildIndex < 0) {
        log_.Error(std::string(kTag) + "cannot load a negative build index");
        return;
    }
    EnterLevel(LevelRef{{}, buildIndex});
    // The value must be stored as a 32-bit integer, the only number type LevelFrom accepts.
    if (!offline_ && autoSync_ && IsMasterClient())
        SetRoomProperties({{Keys::Level, Value(static_cast<std::int32_t>(buildIndex))}});
}

void Client::EnterLevel(const LevelRef& level) {
    // Recorded before the handler runs, so a CheckSceneSync made from inside the handler finds the
    // level already loaded and does not enter it again. It also stays recorded when the handler
    // throws.
    loadedLevel_ = level;
    if (sceneHandler_) {
        try {
            sceneHandler_->OnLoadLevel(level);
        } catch (const std::exception& e) {
            log_.Exception(std::string(kTag) + "the scene handler threw: " + e.what());
        }
    }
}

void Client::CheckSceneSync() {
    syncCheckPending_ = false;
    // The master client sets the level and does not follow it.
    if (!autoSync_ || !room_ || offline_ || IsMasterClient()) return;
    auto it = room_->customProperties.find(Keys::Level);
    if (it == room_->customProperties.end()) return;
    std::optional<LevelRef> level = LevelFrom(it->second);
    if (!level) {
        log_.Warning(std::string(kTag) + "ignored a room level of type " +
                     ValueTypeName(it->second.type()));
        return;
    }
    // Without this test every further check would load the same scene again.
    if (loadedLevel_ && *loadedLevel_ == *level) return;
    EnterLevel(*level);
}

// ---------------------------------------------------------------- objects and views

std::vector<int> Client::AllocateViewIds(int count) {
    // Each actor owns a block of kViewIdsPerActor ids. If that were 1000, actor 3 would get 3001
    // to 3999; slot 999 is followed by 999 % 999 + 1 = 1, so the slot never becomes 0.
    std::vector<int> ids;
    // The actor number is held to kMaxActorNumber, so the last id still fits an int.
    if (localActor_ < 0 || localActor_ > kMaxActorNumber) return ids;
    int base = localActor_ * kViewIdsPerActor;
    // The bound lets the search visit each slot once, so it ends even when the whole block is in
    // use.
    for (int tries = 0; tries < kViewIdsPerActor - 1 && static_cast<int>(ids.size()) < count;
         ++tries) {
        int id = base + nextViewSlot_;
        nextViewSlot_ = nextViewSlot_ % (kViewIdsPerActor - 1) + 1;
        if (!viewOwner_.count(id) && std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    }
    // All or nothing: an empty result means too few ids were free.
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
    // The group travels as one byte, hence the range 0 to 255, which makes the cast below
    // lossless.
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
    // The message takes its arguments from `e`, since `data` was moved into it.
    if (!offline_) {
        proto::Instantiate m{resourcePath,
                             position,
                             rotation,
                             e.group,
                             std::vector<std::int32_t>(ids.begin(), ids.end()),
                             e.data};
        // Queued before anything is recorded, so a refused request leaves no owned views and no
        // object behind.
        if (!Queue(m)) return std::nullopt;
    }
    for (int id : ids)
        viewOwner_[id] = localActor_;
    RosterChanged();
    // The first id is the object's root, the key under which Destroy and DestroyLocal find all its
    // views.
    objects_[ids.front()] = ObjectEntry{localActor_, ids};
    // The handler runs after the views are recorded, so ViewOwner and IsMine already answer
    // correctly for them inside it.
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

// Takes root ids, not arbitrary view ids, and skips unknown ones. The handler hears of all views
// in one call, after every object is gone from the tables. Entries in views_ stay until
// UnregisterView.
void Client::DestroyLocal(const std::vector<int>& roots) {
    std::vector<int> views;
    for (int root : roots) {
        auto obj = objects_.find(root);
        if (obj == objects_.end()) continue;
        for (int v : obj->second.views) {
            viewOwner_.erase(v);
            views.push_back(v);
            RosterChanged();
        }
        // Erased only after the loop, which reads the view list inside this entry.
        objects_.erase(obj);
    }
    NotifyDestroyed(views);
}

bool Client::Destroy(int viewId) {
    if (!room_) return false;
    // Any view of an object leads to its root, and the whole object goes. Zero can stand for "not
    // found" because allocated ids start at 1.
    int root = 0, owner = 0;
    for (const auto& [r, obj] : objects_)
        if (std::find(obj.views.begin(), obj.views.end(), viewId) != obj.views.end()) {
            root = r;
            owner = obj.owner;
        }
    if (root == 0) return false;
    // What counts is the owner recorded with the object, not what ViewOwner says of the single
    // view.
    if (owner != localActor_ && !IsMasterClient()) return false;
    if (!offline_ && !Queue(proto::Destroy{viewId})) return false;
    DestroyLocal({root});
    return true;
}

bool Client::DestroyPlayerObjects(int actorNumber) {
    if (!room_) return false;
    if (actorNumber != localActor_ && !IsMasterClient()) return false;
    // The roots are collected first because DestroyLocal erases from objects_, which must not
    // happen while it is being walked. Having no objects is not a failure: the request is still
    // queued and the result is true.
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
    // Registering an id again replaces its handler and forgets what was sent for it, so the view
    // starts afresh.
    v.sentOnce = false;
    v.lastSent.clear();
    // Calls may already be waiting for this id. The view is only marked here; none of them is
    // delivered inside this call.
    if (pendingCalls_.count(viewId)) viewsWithPending_.insert(viewId);
    return true;
}

void Client::UnregisterView(int viewId) {
    // Waiting calls remain in pendingCalls_, so a later RegisterView of the same id marks them
    // again.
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
    // A recorded owner comes first. Ids in the lowest block, below kViewIdsPerActor, otherwise
    // fall to the current master client, so their owner changes with it. Any other unrecorded id
    // gives 0, nobody.
    auto it = viewOwner_.find(viewId);
    if (it != viewOwner_.end()) return it->second;
    if (viewId > 0 && viewId < kViewIdsPerActor) return room_ ? room_->masterClientId : 0;
    return 0;
}

bool Client::IsMine(int viewId) const {
    if (offline_) return true;
    // The zero test keeps a client without an actor number from matching views that have no owner.
    return localActor_ != 0 && ViewOwner(viewId) == localActor_;
}

bool Client::Rpc(int viewId, const std::string& method, RpcTarget target, Args args) {
    if (!room_ || (!offline_ && State() != ClientState::Joined)) {
        log_.Warning(std::string(kTag) + "the call \"" + method + "\" was not sent: not in a room");
        return false;
    }
    // Checked here because a call that is only delivered locally never reaches Queue. The size is
    // given as 0 since nothing is encoded yet; Queue checks again with the real one.
    if (std::string why = CheckRequest(proto::Rpc{viewId, method, args, target}, 0); !why.empty()) {
        log_.Error(std::string(kTag) + "the call \"" + method + "\" has bad arguments: " + why);
        return false;
    }
    // The sender's own copy is delivered directly and the wire target excludes it, so All runs
    // once here and goes out as Others, and AllBuffered goes out as OthersBuffered. A master
    // client calling MasterClient delivers locally and sends nothing.
    bool local = target == RpcTarget::All || target == RpcTarget::AllBuffered ||
                 (target == RpcTarget::MasterClient && IsMasterClient());
    bool remote = !offline_ && !(target == RpcTarget::MasterClient && IsMasterClient());
    if (remote) {
        RpcTarget wire = target == RpcTarget::MasterClient
                             ? RpcTarget::MasterClient
                             : (IsKept(target) ? RpcTarget::OthersBuffered : RpcTarget::Others);
        // A refused request also skips the local delivery, so the sender does not run a call the
        // others will not get. The arguments are copied here because the local delivery below
        // moves them away.
        if (!Queue(proto::Rpc{viewId, method, args, wire})) return false;
    }
    if (local) DeliverCall(RemoteCall{viewId, method, std::move(args), localActor_, Time()});
    return true;
}

}  // namespace net
