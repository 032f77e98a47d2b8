/*
 * Keeps the rooms' membership and state, and relays what members send each other. Create, join and
 * rejoin requests run their checks first and then meet in EnterRoom, which binds the connection to
 * its actor, answers it and replays the room's cache. Leaving and kicking meet in RemoveFromRoom,
 * which ends in AfterDeparture, where a new master is picked or an empty room is closed or starts
 * its timer. Calls, stream records and instantiations are checked against view ownership, sizes
 * and cache bounds before they are relayed. A room's actors, cache, objects and viewOwner describe
 * the same things, so they have to change together.
 */
#include "net/room_server.h"

#include <algorithm>

#include "net/room_server_shared.h"

namespace net {

// ---------------------------------------------------------------- rooms

std::string RoomServer::UniqueRoomName(const std::string& region) {
    // The counter is shared by all regions, while a name only has to be free in its own. The loop
    // steps over names that clients picked themselves: if the counter stands at 0 and "room-1" is
    // taken in this region, the result is "room-2".
    for (;;) {
        std::string name = "room-" + std::to_string(++nameCounter_);
        if (!rooms_.count(RoomKey(region, name))) return name;
    }
}

// Edits the change in place and lets the rest of it through, so it has to run before the
// properties are merged. A null password is erased without a fault, as nothing was given away.
void RoomServer::StripSecretPlayerProps(Peer& p, Properties& props, bool self) {
    if (auto it = props.find(Keys::Password); it != props.end()) {
        bool given = !it->second.IsNull();
        props.erase(it);
        if (given)
            Fault(p,
                  "did not store a password given as a player property (it travels with the "
                  "join only)");
    }
    // A player may clear its own admission, never grant it.
    if (auto it = props.find(Keys::Admitted); self && it != props.end() && !it->second.IsNull()) {
        // `self` is false when the master edits another player, so a master can set this property
        // on others but not on itself.
        props.erase(it);
        Fault(p, "refused a player's own admission property");
    }
}

// Unlike the player version this depends on who asks. The password keys are dropped with a fault
// alone, but a refused level is also answered, and the other properties in the same change still
// go ahead.
void RoomServer::StripServerRoomProps(Peer& p, Properties& props) {
    if (props.erase(Keys::Password)) Fault(p, "refused to store a room password as a property");
    if (props.erase(Keys::HasPassword)) Fault(p, "ignored a change of the server's HasPassword");
    // The room's level takes every member with scene sync along: only the master moves it.
    if (!IsMaster(p) && props.erase(Keys::Level)) {
        Fault(p, "refused the room's level from a client that is not the master");
        Fail(p, proto::FailedOp::Other, ErrorCode::InvalidOperation,
             "Only the master client sets the room's level.");
    }
}

proto::PlayerRecord RoomServer::Record(const ServerRoom& room, const Actor& a) const {
    proto::PlayerRecord r;
    r.actor = a.number;
    r.nick = a.nick;
    // The id is blank unless the room publishes ids. EnterRoom puts it back in the one record that
    // describes the receiver itself.
    r.userId = room.options.publishUserId ? a.userId : std::string();
    r.inactive = !a.active;
    r.props = a.props;
    return r;
}

// Carries only whether there is a password, not the password. Players are not part of it;
// EnterRoom adds them as far as they fit.
proto::RoomSnapshot RoomServer::Snapshot(const ServerRoom& room) const {
    proto::RoomSnapshot s;
    s.name = room.name;
    s.isOpen = room.options.isOpen;
    s.isVisible = room.options.isVisible;
    s.maxPlayers = room.options.maxPlayers;
    s.playerTtl = room.options.playerTtl;
    s.emptyRoomTtl = room.options.emptyRoomTtl;
    s.cleanupCacheOnLeave = room.options.cleanupCacheOnLeave;
    s.publishUserId = room.options.publishUserId;
    s.hasPassword = !room.password.empty();
    s.master = room.master;
    s.props = room.props;
    s.lobbyKeys = room.lobbyKeys;
    return s;
}

// The actor must already be in room.actors, because the roster sent below is built from that map.
// `created` mutes the notices to others, and `rejoined` is only passed on to the client.
void RoomServer::EnterRoom(Peer& p, ServerRoom& room, Actor& actor, bool created, bool rejoined) {
    LeaveLobbyQuietly(p);
    p.room = &room;
    p.actor = actor.number;
    actor.active = true;
    actor.conn = p.id;
    // Streams with a number at or below the last one are dropped, so without this reset a
    // rejoining member's first records would count as stale.
    actor.lastStreamSeq[0] = actor.lastStreamSeq[1] = 0;  // a new connection counts anew
    // This is the floor for stream stamps: a record claimed to be older than the entry is stamped
    // with the entry time.
    actor.lastStreamTime = Now();
    // Someone is here again, so the empty-room timer stops; AfterDeparture starts it afresh only
    // from a negative value.
    room.emptySince = -1;
    // AfterDeparture leaves the master at 0 when no active member remains, so whoever comes back
    // to such a room takes over. The newcomer is left out of the broadcast, since the snapshot
    // taken below already names the new master.
    if (room.master == 0 || !room.actors.count(room.master) ||
        !room.actors.at(room.master).active) {
        room.master = actor.number;
        if (!created)
            Broadcast(room, proto::Encode(proto::MasterChanged{room.master}), actor.number);
    }

    // Encoded first without players, to measure how much of the message limit is left for them.
    proto::Joined j;
    j.created = created;
    j.rejoined = rejoined;
    j.actor = actor.number;
    j.room = Snapshot(room);
    j.serverTime = Now();
    // The answer must fit a client's limit: players that do not fit go ahead of it.
    size_t answerBytes = proto::Encode(j).size();
    size_t budget = answerBytes < kMaxMessageBytes ? kMaxMessageBytes - answerBytes : 0;
    std::vector<proto::PlayerRecord> ahead;
    size_t used = 0;
    // Players are placed in order of actor number. With a budget of 1000 and records of 400, 400,
    // 300 and 150 bytes, the first two and the last go into the answer (950) and the third goes
    // ahead, because a record that does not fit leaves `used` unchanged.
    for (const auto& [n, a] : room.actors) {
        proto::PlayerRecord r = Record(room, a);
        if (n == actor.number) r.userId = a.userId;  // one always knows one's own id
        Writer w;
        w(r);
        if (used + w.bytes().size() <= budget) {
            used += w.bytes().size();
            j.players.push_back(std::move(r));
        } else {
            ahead.push_back(std::move(r));
        }
    }
    // The limit less the size of a message with no players in it, worked out once on first use.
    static const size_t playersBudget =
        kMaxMessageBytes - proto::Encode(proto::RoomPlayers{}).size();
    if (!ahead.empty())
        for (auto& group : SplitBySize(std::move(ahead), playersBudget))
            Send(p.id, proto::RoomPlayers{std::move(group)});
    // Sent after the overflow players and before the kept events, so that the answer completes the
    // roster before events that refer to its members are sent.
    Send(p.id, j);
    // Kept calls and instantiations, in the order they were made.
    for (const auto& c : room.cache)
        SendBytes(p.id, Channel::Reliable, c.bytes);
    // A rejoin is announced in the same way as a first join. This record is built anew, so it
    // shows the user id only if the room publishes it.
    if (!created)
        Broadcast(room, proto::Encode(proto::PlayerJoined{Record(room, actor)}), actor.number);
    MarkDirty(room);
}

// No room is registered until every check has passed, so each early return leaves rooms_ as it
// was.
void RoomServer::Handle(Peer& p, proto::CreateRoom& m) {
    using proto::FailedOp;
    if (p.room) {
        Fail(p, FailedOp::Create, ErrorCode::InvalidOperation, "Already in a room.");
        return;
    }
    std::string name = m.name.empty() ? UniqueRoomName(p.region) : m.name;
    std::string key = RoomKey(p.region, name);
    if (rooms_.count(key)) {
        Fail(p, FailedOp::Create, ErrorCode::GameIdAlreadyExists,
             "A room with this name already exists.");
        return;
    }
    if (rooms_.size() >= options_.maxRooms) {
        Fail(p, FailedOp::Create, ErrorCode::ServerFull, "The server holds too many rooms.");
        return;
    }

    auto room = std::make_unique<ServerRoom>();
    room->key = key;
    room->name = name;
    room->region = p.region;
    RoomOptions& o = room->options;
    o = std::move(m.options);
    // Zero stays zero and means the server's cap when JoinRoom counts places. With a cap of 255, a
    // request for 400 becomes 255 and one for -3 becomes 0.
    o.maxPlayers = std::clamp(o.maxPlayers, 0, options_.maxPlayersCap);
    // Any value other than 0 lets a leaver stay on as an inactive member; see the LeaveRoom
    // handler.
    o.playerTtl = std::clamp(o.playerTtl, -1, kMaxTtlMs);
    // An empty room stays listed: how long it may stay is the server's to bound.
    o.emptyRoomTtl = std::clamp(o.emptyRoomTtl, 0, options_.maxEmptyRoomTtlMs);
    // The password is kept apart from everything that members or the lobby can see. A game
    // that passes it as the custom property "Password" gets the same protection.
    std::string password = std::move(o.password);
    // A moved-from string may still hold text, and these options stay with the room, so it is
    // emptied explicitly.
    o.password.clear();
    // The option wins over the property, which counts only when the option is empty and the value
    // is a string. The property is erased in either case.
    if (auto it = o.customRoomProperties.find(Keys::Password); it != o.customRoomProperties.end()) {
        if (password.empty())
            if (const auto* s = it->second.As<std::string>()) password = *s;
        o.customRoomProperties.erase(it);
    }
    if (password.size() > kMaxPasswordBytes) {
        Fail(p, FailedOp::Create, ErrorCode::InvalidOperation, "Room password too long.");
        return;
    }
    room->password = std::move(password);
    room->props = std::move(o.customRoomProperties);
    o.customRoomProperties.clear();
    room->props.erase(Keys::HasPassword);
    // The server's own answer replaces whatever the client sent under this key.
    room->props[Keys::HasPassword] = Value(!room->password.empty());
    // Keeps the first of each repeated key and leaves out the two password keys. A list of "map",
    // Password, "map" ends as "map" plus HasPassword, which is added once after the loop.
    for (auto& k : o.customRoomPropertiesForLobby) {
        if (k == Keys::Password || k == Keys::HasPassword) continue;
        if (std::find(room->lobbyKeys.begin(), room->lobbyKeys.end(), k) == room->lobbyKeys.end())
            room->lobbyKeys.push_back(k);
    }
    room->lobbyKeys.push_back(Keys::HasPassword);
    o.customRoomPropertiesForLobby.clear();

    StripSecretPlayerProps(p, m.playerProps, true);
    Actor a;
    // Numbers start at 1, which leaves 0 free to mean no actor, no master or no owner.
    a.number = room->nextActor++;
    a.userId = p.userId;
    a.token = p.token;
    a.nick = p.nick;
    MergeProperties(a.props, m.playerProps);
    // Taken before the pointer moves into the map. The room itself stays where it is on the heap,
    // so this reference and p.room hold even when rooms_ rehashes.
    ServerRoom& r = *room;
    rooms_.emplace(key, std::move(room));
    Actor& stored = r.actors.emplace(a.number, std::move(a)).first->second;
    // Set before EnterRoom so that it finds an active master and the snapshot names the creator.
    r.master = stored.number;
    EnterRoom(p, r, stored, true, false);
}

// The password is checked last, so a try at a closed or full room costs nothing from the password
// budgets.
void RoomServer::Handle(Peer& p, proto::JoinRoom& m) {
    using proto::FailedOp;
    if (p.room) {
        Fail(p, FailedOp::Join, ErrorCode::InvalidOperation, "Already in a room.");
        return;
    }
    auto it = rooms_.find(RoomKey(p.region, m.name));
    if (it == rooms_.end()) {
        Fail(p, FailedOp::Join, ErrorCode::GameDoesNotExist, "Game does not exist.");
        return;
    }
    ServerRoom& room = *it->second;
    // A user id may appear only once in a room, active or not. An inactive member is pointed to
    // rejoining, which keeps its number, properties and objects.
    for (const auto& [n, a] : room.actors) {
        if (a.userId != p.userId) continue;
        if (a.active)
            Fail(p, FailedOp::Join, ErrorCode::JoinFailedFoundActiveJoiner,
                 "This user is already active in the room.");
        else
            Fail(p, FailedOp::Join, ErrorCode::JoinFailedFoundInactiveJoiner,
                 "This user is an inactive member of the room; rejoin it.");
        return;
    }
    if (!room.options.isOpen) {
        Fail(p, FailedOp::Join, ErrorCode::GameClosed, "Game closed.");
        return;
    }
    // Inactive members are still in `actors` and so hold their places: a room for 4 with 3 active
    // and 1 inactive is full.
    int cap = room.options.maxPlayers > 0 ? room.options.maxPlayers : options_.maxPlayersCap;
    if (static_cast<int>(room.actors.size()) >= cap) {
        Fail(p, FailedOp::Join, ErrorCode::GameFull, "Game full.");
        return;
    }
    // Actor numbers are never given twice in a room, and each makes a range of view ids.
    if (room.nextActor > options_.maxActorNumber) {
        Fail(p, FailedOp::Join, ErrorCode::GameFull, "The room has given out all its numbers.");
        return;
    }
    // The password may come in its own field or as a player property. Taking the property out here
    // also means StripSecretPlayerProps finds none and reports no fault.
    std::string typed = std::move(m.password);
    if (auto pw = m.playerProps.find(Keys::Password); pw != m.playerProps.end()) {
        if (typed.empty())
            if (const auto* s = pw->second.As<std::string>()) typed = *s;
        m.playerProps.erase(pw);
    }
    if (!room.password.empty()) {
        // Guessing is slowed down per connection and per room; a try past either budget is
        // not even checked.
        if (!TryAvailable(p.passwordTries, options_.passwordBurst,
                          options_.passwordTriesPerSecond) ||
            !TryAvailable(room.passwordTries, options_.roomPasswordBurst,
                          options_.roomPasswordTriesPerSecond)) {
            LogRefusal(passwordLog_, "refused a password try for room \"" + room.name +
                                         "\": too many wrong ones of late");
            Fail(p, FailedOp::Join, ErrorCode::TooManyPasswordTries,
                 "Too many wrong passwords; try again in a few seconds.");
            return;
        }
        if (!SameSecret(typed, room.password)) {
            // Only a wrong guess is charged, and to both budgets. At the defaults, five quick
            // wrong tries use up a connection's burst, and the next one is refused above until
            // about a second has refilled a try.
            p.passwordTries.tokens -= 1;
            room.passwordTries.tokens -= 1;
            LogRefusal(passwordLog_, "refused a wrong password for room \"" + room.name + "\"");
            Fail(p, FailedOp::Join, ErrorCode::PasswordRefused, "Wrong password.");
            return;
        }
    }
    StripSecretPlayerProps(p, m.playerProps, true);
    Actor a;
    a.number = room.nextActor++;
    a.userId = p.userId;
    a.token = p.token;
    a.nick = p.nick;
    MergeProperties(a.props, m.playerProps);
    // Set after stripping and merging, so the value is the server's and not one the client sent.
    // Rooms without a password do not mark their members.
    if (!room.password.empty()) a.props[Keys::Admitted] = Value(true);
    Actor& stored = room.actors.emplace(a.number, std::move(a)).first->second;
    EnterRoom(p, room, stored, false, false);
}

// A returning member still holds its place, so whether the room is open, full or has a password is
// not asked again.
void RoomServer::Handle(Peer& p, proto::RejoinRoom& m) {
    using proto::FailedOp;
    if (p.room) {
        Fail(p, FailedOp::Rejoin, ErrorCode::InvalidOperation, "Already in a room.");
        return;
    }
    auto it = rooms_.find(RoomKey(p.region, m.name));
    if (it == rooms_.end()) {
        Fail(p, FailedOp::Rejoin, ErrorCode::GameDoesNotExist, "Game does not exist.");
        return;
    }
    ServerRoom& room = *it->second;
    // JoinRoom turns away a user id that is already present, so at most one member matches.
    Actor* found = nullptr;
    for (auto& [n, a] : room.actors)
        if (a.userId == p.userId) found = &a;
    if (!found) {
        Fail(p, FailedOp::Rejoin, ErrorCode::JoinFailedWithRejoinerNotFound,
             "No inactive member with this user id.");
        return;
    }
    if (found->active) {
        Fail(p, FailedOp::Rejoin, ErrorCode::JoinFailedFoundActiveJoiner,
             "This user is already active in the room.");
        return;
    }
    // The user id alone is not proof, since a room may publish it to the other members. The token
    // was stored when the actor first entered and must match this connection's.
    if (!SameSecret(found->token, p.token)) {
        log_.Warning(std::string(kTag) + "denied a rejoin of room \"" + room.name +
                     "\" to a connection without the member's identity");
        Fail(p, FailedOp::Rejoin, ErrorCode::RejoinDenied,
             "This connection does not hold the member's identity.");
        return;
    }
    // Updated before EnterRoom, which copies the nick into the records it sends out.
    found->nick = p.nick;
    EnterRoom(p, room, *found, false, true);
}

void RoomServer::Handle(Peer& p, proto::LeaveRoom& m) {
    if (!p.room) return;
    // With a playerTtl of 0 there is no time to wait for a return, so the member is removed for
    // good even if it asked to stay inactive.
    bool inactive = m.becomeInactive && p.room->options.playerTtl != 0;
    RemoveFromRoom(p, inactive);
    Send(p.id, proto::Left{false});
}

// The connection's link to the room is cut first, and the room's side is settled afterwards
// through a local pointer.
void RoomServer::RemoveFromRoom(Peer& p, bool inactive) {
    ServerRoom* room = p.room;
    int number = p.actor;
    p.room = nullptr;
    p.actor = 0;
    if (!room) return;
    auto it = room->actors.find(number);
    if (it == room->actors.end()) return;
    // An inactive member keeps its number, token, properties, objects and kept calls, and only
    // loses its connection.
    if (inactive) {
        it->second.active = false;
        it->second.conn = 0;
        it->second.inactiveSince = Now();
        Broadcast(*room, proto::Encode(proto::PlayerLeft{number, true}), number);
    } else {
        FinalRemove(*room, number);
    }
    MarkDirty(*room);
    // Must stay last: it may close the room, after which `room` points to freed memory.
    AfterDeparture(*room);
}

// Others hear of the destroyed objects before they hear that the player left. Without cleanup, the
// objects and their owner entries stay under the old number, which is not given out again in this
// room.
void RoomServer::FinalRemove(ServerRoom& room, int number) {
    if (room.options.cleanupCacheOnLeave) {
        // Collected first because DestroyObjects erases from room.objects, which would break a
        // loop running over it.
        std::vector<int> roots;
        for (const auto& [root, views] : room.objects)
            if (OwnerOf(room, root) == number) roots.push_back(root);
        DestroyObjects(room, roots, number);
        // Catches what DestroyObjects leaves behind, such as the leaver's kept calls on scene
        // views or on other players' objects.
        Uncache(room, [number](const Cached& c) { return c.sender == number; });
    }
    room.actors.erase(number);
    Broadcast(room, proto::Encode(proto::PlayerLeft{number, false}), number);
}

// Keeps the rule that the master is an active member, or 0 when there is none. The map is ordered,
// so the lowest active number follows: if master 1 leaves while 2 is inactive and 3 and 4 are
// active, 3 takes over.
void RoomServer::AfterDeparture(ServerRoom& room) {
    auto master = room.actors.find(room.master);
    if (master == room.actors.end() || !master->second.active) {
        int next = 0;
        for (const auto& [n, a] : room.actors)
            if (a.active) {
                next = n;
                break;
            }
        room.master = next;
        if (next != 0) Broadcast(room, proto::Encode(proto::MasterChanged{next}), 0);
    }
    // No active member is left, though inactive ones may be. With an emptyRoomTtl of 0 the room
    // closes even so, and their chance to rejoin goes with it. A timer that already runs is not
    // restarted.
    if (room.master == 0) {
        if (room.options.emptyRoomTtl <= 0)
            CloseRoom(room);
        else if (room.emptySince < 0)
            room.emptySince = Now();
    }
}

// The room is marked for the lobby while its name and region can still be read.
void RoomServer::CloseRoom(ServerRoom& room) {
    MarkDirty(room);
    // Peers hold plain pointers to the room, so each one has to be cleared before the room is
    // freed.
    for (auto& [id, peer] : peers_)
        if (peer.room == &room) {
            peer.room = nullptr;
            peer.actor = 0;
        }
    rooms_.erase(room.key);
}

bool RoomServer::RequireRoom(Peer& p, const char* what) {
    if (p.room) return true;
    Fault(p, std::string("dropped ") + what + " sent outside a room");
    return false;
}

// Any member may change room properties apart from the ones stripped here. The sender gets the
// resulting event too.
void RoomServer::Handle(Peer& p, proto::SetRoomProps& m) {
    if (!RequireRoom(p, "room properties")) return;
    StripServerRoomProps(p, m.props);
    ServerRoom& room = *p.room;
    // The lobby sees only the properties under lobbyKeys, and these have a smaller limit of their
    // own, so they are measured apart from the whole.
    Properties listedNow, listedChange;
    for (const auto& key : room.lobbyKeys) {
        if (auto it = room.props.find(key); it != room.props.end()) listedNow.insert(*it);
        if (auto it = m.props.find(key); it != m.props.end()) listedChange.insert(*it);
    }
    // Checked before the merge, so a change that is too large is refused whole and the room stays
    // as it was.
    if (GrowsPast(room.props, m.props, kMaxRoomPropertyBytes) ||
        GrowsPast(listedNow, listedChange, kMaxLobbyPropertyBytes)) {
        Fault(p, "refused room properties over the room's limit");
        Fail(p, proto::FailedOp::Other, ErrorCode::LimitExceeded,
             "The room's properties would be over " + std::to_string(kMaxRoomPropertyBytes) +
                 " bytes (" + std::to_string(kMaxLobbyPropertyBytes) + " listed in the lobby).");
        return;
    }
    Properties changed = MergeProperties(p.room->props, m.props);
    // A change that alters nothing costs no broadcast and no lobby update.
    if (changed.empty()) return;
    // Worked out before `changed` is moved into the message below.
    bool listed = std::any_of(changed.begin(), changed.end(), [&](const auto& kv) {
        return std::find(p.room->lobbyKeys.begin(), p.room->lobbyKeys.end(), kv.first) !=
               p.room->lobbyKeys.end();
    });
    Broadcast(*p.room, proto::Encode(proto::RoomPropsChanged{p.actor, std::move(changed)}), 0);
    if (listed) MarkDirty(*p.room);
}

// The target may be an inactive member, since only its presence in the room is checked.
void RoomServer::Handle(Peer& p, proto::SetPlayerProps& m) {
    if (!RequireRoom(p, "player properties")) return;
    auto it = p.room->actors.find(m.actor);
    if (it == p.room->actors.end()) {
        Fault(p, "dropped properties for actor " + std::to_string(m.actor) + ", not in the room");
        return;
    }
    bool self = m.actor == p.actor;
    if (!self && !IsMaster(p)) {
        Fault(p, "refused properties of another player from a client that is not the master");
        return;
    }
    StripSecretPlayerProps(p, m.props, self);
    if (GrowsPast(it->second.props, m.props, kMaxPlayerPropertyBytes)) {
        Fault(p, "refused player properties over a player's limit");
        Fail(p, proto::FailedOp::Other, ErrorCode::LimitExceeded,
             "The player's properties would be over " + std::to_string(kMaxPlayerPropertyBytes) +
                 " bytes.");
        return;
    }
    Properties changed = MergeProperties(it->second.props, m.props);
    if (changed.empty()) return;
    // Carries both who made the change and whose properties changed, as these differ when the
    // master edits another player.
    Broadcast(*p.room,
              proto::Encode(proto::PlayerPropsChanged{p.actor, m.actor, std::move(changed)}), 0);
}

void RoomServer::Handle(Peer& p, proto::SetRoomFlags& m) {
    if (!RequireRoom(p, "room flags")) return;
    if (!IsMaster(p)) {
        Fault(p, "refused room flags from a client that is not the master");
        return;
    }
    // Closing a room only stops new joins; inactive members can still rejoin.
    ServerRoom& room = *p.room;
    if (room.options.isOpen == m.isOpen && room.options.isVisible == m.isVisible) return;
    room.options.isOpen = m.isOpen;
    room.options.isVisible = m.isVisible;
    Broadcast(room, proto::Encode(proto::RoomFlagsChanged{m.isOpen, m.isVisible}), 0);
    MarkDirty(room);
}

void RoomServer::Handle(Peer& p, proto::SetMaster& m) {
    if (!RequireRoom(p, "a master switch")) return;
    auto it = p.room->actors.find(m.actor);
    // The new master must be active, or the rule that AfterDeparture keeps would be broken.
    if (!IsMaster(p) || it == p.room->actors.end() || !it->second.active) {
        Fault(p, "refused a master switch");
        return;
    }
    if (m.actor == p.room->master) return;
    p.room->master = m.actor;
    Broadcast(*p.room, proto::Encode(proto::MasterChanged{m.actor}), 0);
}

void RoomServer::Handle(Peer& p, proto::Kick& m) {
    if (!RequireRoom(p, "a removal")) return;
    auto it = p.room->actors.find(m.actor);
    // The master cannot remove itself this way, and an inactive member has no connection to remove
    // it through.
    if (!IsMaster(p) || m.actor == p.actor || it == p.room->actors.end() || !it->second.active) {
        Fault(p, "refused the removal of a player");
        return;
    }
    auto target = peers_.find(it->second.conn);
    if (target == peers_.end()) return;
    // Removed for good whatever the playerTtl, so a later rejoin finds no member. The master is
    // still active, so the room does not close here.
    RemoveFromRoom(target->second, false);
    Send(target->first, proto::Left{true});
}

// ---------------------------------------------------------------- relayed traffic

int RoomServer::OwnerOf(const ServerRoom& room, int viewId) const {
    // A recorded owner comes first, then the scene range, then 0, which matches no actor. If
    // kViewIdsPerActor were 1000, ids 1 to 999 would follow whoever is master at the moment.
    auto it = room.viewOwner.find(viewId);
    if (it != room.viewOwner.end()) return it->second;
    // Scene views belong to the room and are driven by its master client.
    if (viewId > 0 && viewId < kViewIdsPerActor) return room.master;
    return 0;
}

void RoomServer::Handle(Peer& p, proto::Rpc& m) {
    if (!RequireRoom(p, "a remote call")) return;
    ServerRoom& room = *p.room;
    proto::RpcEvent e{p.actor, Now(), m.viewId, std::move(m.method), std::move(m.args)};
    // Encoded once, so current members and later joiners get the same bytes with the same time.
    Bytes bytes = proto::Encode(e);
    if (!Relayable(p, bytes, "a remote call")) return;
    // Goes to one member and is not kept. A master calling itself gets nothing back, yet the call
    // is counted.
    if (m.target == RpcTarget::MasterClient) {
        if (room.master != p.actor) {
            auto it = room.actors.find(room.master);
            if (it != room.actors.end() && it->second.active)
                SendBytes(it->second.conn, Channel::Reliable, bytes);
        }
        ++stats_.callsRelayed;
        return;
    }
    bool kept = m.target == RpcTarget::OthersBuffered || m.target == RpcTarget::AllBuffered;
    // Checked before the broadcast; otherwise current members would get a call that later joiners
    // miss.
    if (kept && !Cacheable(p, room, bytes, "kept call")) return;
    Broadcast(room, bytes, p.actor);
    ++stats_.callsRelayed;
    if (!kept) return;
    // The size has to be added before the bytes are moved into the cache.
    room.cacheBytes += bytes.size();
    room.cache.push_back(Cached{false, p.actor, m.viewId, std::move(bytes)});
}

void RoomServer::Handle(Peer& p, proto::Stream& m) {
    if (!RequireRoom(p, "a stream record")) return;
    ServerRoom& room = *p.room;
    stats_.streamRecordsIn += m.records.size();
    // Records overtaken on the way here are stale; relaying them would stamp old state with a
    // newer time than the state that overtook it.
    auto self = room.actors.find(p.actor);
    if (self == room.actors.end()) return;
    std::uint32_t& last = self->second.lastStreamSeq[m.reliable ? 1 : 0];
    // Each channel has its own count, so reliable and unreliable streams do not make each other
    // stale. After 7, a late 6 or a second 7 is dropped. Counts start at 0, so a first message
    // must carry at least 1.
    if (m.seq <= last) return;
    last = m.seq;
    size_t before = m.records.size();
    // Only the offending records go; the rest of the message is still relayed. Records for scene
    // views pass only from the master.
    std::erase_if(m.records, [&](const proto::StreamRecord& r) {
        return OwnerOf(room, r.viewId) != p.actor || r.items.size() > kMaxArrayItems;
    });
    if (m.records.size() != before) {
        stats_.streamRecordsRefused += before - m.records.size();
        Fault(p, "dropped stream records for views that this client does not own");
    }
    if (m.records.empty()) return;
    // A record's age counts from when its sender wrote it, so that receivers extrapolate over
    // the whole way and not only the way down. The sender's stamp is its estimate of this
    // server's clock; it may be no later than now and no earlier than its previous record, so
    // no sender can make its state look newer than it is or step back in time.
    double& lastTime = self->second.lastStreamTime;
    // With a previous stamp of 10.0 and a clock at 10.5, a sent time of 10.3 is kept, 9.8 becomes
    // 10.0 and 12.0 becomes 10.5.
    const double stamp = std::min(std::max(m.sentTime, lastTime), Now());
    lastTime = stamp;
    // Counted before the records are moved away, for the relay statistics.
    size_t records = m.records.size();
    proto::StreamEvent e{p.actor, stamp, m.seq, m.reliable, std::move(m.records)};
    Bytes bytes = proto::Encode(e);
    if (!Relayable(p, bytes, "a stream message")) return;
    Channel ch = m.reliable ? Channel::Reliable : Channel::Unreliable;
    SendToMembers(room, bytes, p.actor, ch, &stats_.streamRecordsRelayed, records);
}

void RoomServer::Handle(Peer& p, proto::Instantiate& m) {
    if (!RequireRoom(p, "an instantiation")) return;
    ServerRoom& room = *p.room;
    // Wide enough that no actor number overflows it.
    std::int64_t lo = std::int64_t{p.actor} * kViewIdsPerActor + 1, hi = lo + kViewIdsPerActor - 2;
    // Checks every id before anything is stored, so a refused instantiation leaves no owner
    // entries behind. If kViewIdsPerActor were 1000, actor 2 could use 2001 to 2999.
    for (size_t i = 0; i < m.viewIds.size(); ++i) {
        int id = m.viewIds[i];
        bool dup = std::find(m.viewIds.begin(), m.viewIds.begin() + static_cast<long>(i), id) !=
                   m.viewIds.begin() + static_cast<long>(i);
        if (id < lo || id > hi || room.viewOwner.count(id) || dup) {
            Fault(p, "dropped an instantiation with view id " + std::to_string(id) +
                         " outside the sender's range or in use");
            return;
        }
    }
    proto::InstantiateEvt e{p.actor,    Now(),   std::move(m.path), m.position,
                            m.rotation, m.group, m.viewIds,         std::move(m.data)};
    Bytes bytes = proto::Encode(e);
    if (!Relayable(p, bytes, "an instantiation") || !Cacheable(p, room, bytes, "instantiation"))
        return;
    for (int id : m.viewIds)
        room.viewOwner[id] = p.actor;
    // The first view id names the whole object: it is the key here and the viewId of the kept
    // event, by which DestroyObjects finds it again.
    room.objects[m.viewIds[0]] = m.viewIds;
    Broadcast(room, bytes, p.actor);
    room.cacheBytes += bytes.size();
    room.cache.push_back(Cached{true, p.actor, m.viewIds[0], std::move(bytes)});
}

// The relayed event adds things like the sender and the time, so its size is measured rather than
// that of the request.
bool RoomServer::Relayable(Peer& p, const Bytes& event, const char* what) {
    if (event.size() <= kMaxMessageBytes) return true;
    Fault(p, std::string("refused ") + what + " that would be over the limit as relayed");
    Fail(p, proto::FailedOp::Other, ErrorCode::LimitExceeded,
         std::string("Refused ") + what + " over " + std::to_string(kMaxMessageBytes) +
             " bytes as relayed.");
    return false;
}

bool RoomServer::Cacheable(Peer& p, const ServerRoom& room, const Bytes& event, const char* what) {
    // Both bounds must hold with the new event included. At the default of 4096 events, the 4096th
    // is still kept and the next one refused.
    if (room.cache.size() < options_.maxCachedEventsPerRoom &&
        room.cacheBytes + event.size() <= options_.maxCachedBytesPerRoom)
        return true;
    Fault(p, std::string("refused a ") + what + ": the room keeps no more for later joiners");
    Fail(p, proto::FailedOp::Other, ErrorCode::LimitExceeded,
         std::string("Refused a ") + what + ": the room keeps no more for later joiners (" +
             std::to_string(options_.maxCachedEventsPerRoom) + " events, " +
             std::to_string(options_.maxCachedBytesPerRoom) + " bytes).");
    return false;
}

// What remains keeps its order, which joiners rely on, and the byte total is counted anew instead
// of being adjusted for each removal.
void RoomServer::Uncache(ServerRoom& room, const std::function<bool(const Cached&)>& pred) {
    std::erase_if(room.cache, pred);
    room.cacheBytes = 0;
    for (const auto& c : room.cache)
        room.cacheBytes += c.bytes.size();
}

// Takes the objects out of the cache, the owner table and the object list together, then tells
// members in a single event. Roots that are not found are skipped.
void RoomServer::DestroyObjects(ServerRoom& room, const std::vector<int>& roots, int exceptActor) {
    if (roots.empty()) return;
    proto::DestroyEvt e;
    for (int root : roots) {
        auto obj = room.objects.find(root);
        if (obj == room.objects.end()) continue;
        const std::vector<std::int32_t> views = obj->second;
        // Drops the object's instantiation and the kept calls on any of its views, whoever sent
        // them, so that no later joiner gets a call for a view that is gone.
        Uncache(room, [&](const Cached& c) {
            if (c.instantiation) return c.viewId == root;
            return std::find(views.begin(), views.end(), c.viewId) != views.end();
        });
        for (int v : views) {
            room.viewOwner.erase(v);
            e.viewIds.push_back(v);
        }
        room.objects.erase(obj);
    }
    if (!e.viewIds.empty()) Broadcast(room, proto::Encode(e), exceptActor);
}

void RoomServer::Handle(Peer& p, proto::Destroy& m) {
    if (!RequireRoom(p, "a destruction")) return;
    ServerRoom& room = *p.room;
    // Any view of an object leads to its root, and the whole object goes. Actor numbers start at
    // 1, so no root is 0. Scene views are not in room.objects, so a request for one ends here.
    int root = 0;
    for (const auto& [r, views] : room.objects)
        if (std::find(views.begin(), views.end(), m.viewId) != views.end()) root = r;
    if (root == 0) return;  // already gone
    int owner = OwnerOf(room, root);
    if (owner != p.actor && !IsMaster(p)) {
        Fault(p, "refused the destruction of another player's object");
        return;
    }
    DestroyObjects(room, {root}, p.actor);
}

void RoomServer::Handle(Peer& p, proto::DestroyPlayerObjects& m) {
    if (!RequireRoom(p, "a destruction")) return;
    // The number need not belong to a present member, so the master can also clear what a departed
    // player left in a room without cleanup.
    if (m.actor != p.actor && !IsMaster(p)) {
        Fault(p, "refused the destruction of another player's objects");
        return;
    }
    ServerRoom& room = *p.room;
    std::vector<int> roots;
    for (const auto& [root, views] : room.objects)
        if (OwnerOf(room, root) == m.actor) roots.push_back(root);
    // Kept calls this player made on other views stay, unlike in FinalRemove. The requester is
    // left out of the event.
    DestroyObjects(room, roots, p.actor);
}

}  // namespace net
