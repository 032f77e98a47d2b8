#include "net/room_server.h"

#include <algorithm>
#include <cstdio>
#include <random>

namespace net {

namespace {

constexpr const char* kTag = "Room server: ";
constexpr size_t kMaxRegionBytes = 16;
constexpr size_t kMaxPathBytes = 256;
constexpr size_t kMaxViewsPerObject = 32;
constexpr size_t kMaxPasswordBytes = 128;
constexpr int kMaxTtlMs = 24 * 3600 * 1000;

std::string RoomKey(const std::string& region, const std::string& name) {
    return region + '\x1f' + name;
}

bool ValidRegion(const std::string& r) {
    if (r.empty() || r.size() > kMaxRegionBytes) return false;
    return std::all_of(r.begin(), r.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}

// Compares without an early exit, so the time taken tells nothing about the password.
bool SameSecret(const std::string& a, const std::string& b) {
    size_t n = std::max(a.size(), b.size());
    unsigned diff = a.size() == b.size() ? 0u : 1u;
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        diff |= static_cast<unsigned>(x ^ y);
    }
    return diff == 0;
}

std::string Truncated(std::string s, size_t max) {
    if (s.size() > max) s.resize(max);
    return s;
}

}  // namespace

RoomServer::RoomServer(engine::Log& log, std::function<double()> clock)
    : RoomServer(log, std::move(clock), Options{}) {}

RoomServer::RoomServer(engine::Log& log, std::function<double()> clock, Options options)
    : log_(log), clock_(std::move(clock)), options_(std::move(options)) {
    if (!clock_) clock_ = [] { return 0.0; };
    if (!ValidRegion(options_.defaultRegion)) {
        log_.Warning(std::string(kTag) +
                     "the default region must be 1 to 16 of a-z, 0-9 and -; "
                     "using eu");
        options_.defaultRegion = "eu";
    }
    options_.maxPlayersCap = std::clamp(options_.maxPlayersCap, 1, 255);
}

RoomServer::~RoomServer() = default;

// ---------------------------------------------------------------- plumbing

void RoomServer::SendBytes(ConnId conn, Channel ch, const Bytes& bytes) {
    if (!link_) return;
    stats_.bytesOut += bytes.size();
    link_->Send(conn, ch, bytes);
}

void RoomServer::Broadcast(ServerRoom& room, const Bytes& bytes, int exceptActor, Channel ch) {
    for (auto& [number, a] : room.actors)
        if (a.active && number != exceptActor) SendBytes(a.conn, ch, bytes);
}

void RoomServer::Fault(Peer& peer, const std::string& what) {
    ++stats_.refused;
    if (peer.faultsLogged < options_.maxLoggedFaultsPerConnection) {
        ++peer.faultsLogged;
        log_.Warning(std::string(kTag) + "connection " + std::to_string(peer.id) + ": " + what);
        if (peer.faultsLogged == options_.maxLoggedFaultsPerConnection)
            log_.Warning(std::string(kTag) + "connection " + std::to_string(peer.id) +
                         ": further faults are not logged");
    }
}

void RoomServer::Refuse(Peer& peer, DisconnectCause cause, const std::string& message) {
    log_.Warning(std::string(kTag) + "refused connection " + std::to_string(peer.id) + ": " +
                 message);
    Send(peer.id, proto::Refused{static_cast<std::uint8_t>(cause), message});
    peer.closing = true;
    if (link_) link_->Drop(peer.id);
}

void RoomServer::Fail(Peer& peer, proto::FailedOp op, int code, const std::string& message) {
    Send(peer.id, proto::OpFailed{op, code, message});
}

void RoomServer::OnConnect(ConnId conn) {
    Peer p;
    p.id = conn;
    peers_[conn] = p;
}

void RoomServer::OnDisconnect(ConnId conn) {
    auto it = peers_.find(conn);
    if (it == peers_.end()) return;
    Peer& p = it->second;
    if (p.room) RemoveFromRoom(p, p.room->options.playerTtl != 0);
    LeaveLobbyQuietly(p);
    peers_.erase(it);
}

void RoomServer::OnMessage(ConnId conn, Channel channel, std::span<const std::uint8_t> bytes) {
    (void)channel;
    auto it = peers_.find(conn);
    if (it == peers_.end()) return;
    Peer& p = it->second;
    if (p.closing) return;
    ++stats_.messagesIn;
    proto::ClientMessage msg;
    std::string error;
    if (!proto::Decode(bytes, msg, error)) {
        ++stats_.malformedDropped;
        Fault(p, "dropped a malformed message (" + error + ")");
        return;
    }
    if (!p.hello && !std::holds_alternative<proto::Hello>(msg)) {
        Fault(p, "dropped a message sent before the hello");
        return;
    }
    std::visit([this, &p](auto& m) { Handle(p, m); }, msg);
}

// ---------------------------------------------------------------- connection

std::string RoomServer::IssueToken(const std::string& userId) {
    std::random_device rd;
    char buf[33];
    for (int i = 0; i < 4; ++i)
        std::snprintf(buf + i * 8, 9, "%08x", static_cast<unsigned>(rd()));
    std::string token(buf, 32);
    issued_[token] = userId;
    issuedOrder_.push_back(token);
    while (issuedOrder_.size() > options_.maxIssuedTokens) {
        issued_.erase(issuedOrder_.front());
        issuedOrder_.pop_front();
    }
    return token;
}

void RoomServer::Handle(Peer& p, proto::Hello& m) {
    if (p.hello) {
        Fault(p, "dropped a second hello");
        return;
    }
    if (m.protocol != proto::kProtocolVersion) {
        Refuse(p, DisconnectCause::InvalidAuthentication, "unsupported protocol version");
        return;
    }
    if (m.userId.empty() || m.userId.size() > kMaxNameBytes) {
        Refuse(p, DisconnectCause::InvalidAuthentication, "no usable user id");
        return;
    }
    std::string region = m.region.empty() ? options_.defaultRegion : m.region;
    if (!ValidRegion(region)) {
        Refuse(p, DisconnectCause::InvalidRegion, "invalid region tag");
        return;
    }
    p.hello = true;
    p.userId = m.userId;
    p.nick = Truncated(m.nick, kMaxNameBytes);
    p.region = region;
    // An identity is kept only when this server issued it to this user id; anything else gets
    // a fresh one, so naming somebody's published user id gains nothing.
    auto it = m.token.empty() ? issued_.end() : issued_.find(m.token);
    p.token = (it != issued_.end() && it->second == m.userId) ? m.token : IssueToken(m.userId);
    Send(p.id, proto::Welcome{p.token, p.region, Now()});
}

void RoomServer::Handle(Peer& p, proto::Ping& m) {
    Send(p.id, proto::Pong{m.clientTime, Now()});
}

void RoomServer::Handle(Peer& p, proto::SetNick& m) {
    p.nick = Truncated(m.nick, kMaxNameBytes);
    if (!p.room) return;
    auto it = p.room->actors.find(p.actor);
    if (it == p.room->actors.end()) return;
    it->second.nick = p.nick;
    Broadcast(*p.room, proto::Encode(proto::NickChanged{p.actor, p.nick}), 0);
}

// ---------------------------------------------------------------- lobby

RoomInfo RoomServer::Info(const ServerRoom& room) const {
    RoomInfo info;
    info.name = room.name;
    info.maxPlayers = room.options.maxPlayers;
    info.isOpen = room.options.isOpen;
    info.isVisible = room.options.isVisible;
    info.removedFromList = !(room.options.isOpen && room.options.isVisible);
    for (const auto& [n, a] : room.actors)
        if (a.active) ++info.playerCount;
    for (const auto& key : room.lobbyKeys) {
        auto it = room.props.find(key);
        if (it != room.props.end()) info.customProperties.emplace(key, it->second);
    }
    return info;
}

void RoomServer::MarkDirty(const ServerRoom& room) {
    dirtyRooms_[room.region].insert(room.name);
}

void RoomServer::FlushLobby() {
    if (dirtyRooms_.empty()) return;
    for (auto& [region, names] : dirtyRooms_) {
        auto lobby = lobbies_.find(region);
        if (lobby == lobbies_.end() || lobby->second.empty()) continue;
        proto::RoomList list;
        for (const auto& name : names) {
            auto it = rooms_.find(RoomKey(region, name));
            if (it != rooms_.end()) {
                list.rooms.push_back(Info(*it->second));
            } else {
                RoomInfo gone;
                gone.name = name;
                gone.isOpen = false;
                gone.removedFromList = true;
                list.rooms.push_back(gone);
            }
        }
        Bytes bytes = proto::Encode(list);
        for (ConnId c : lobby->second)
            SendBytes(c, Channel::Reliable, bytes);
    }
    dirtyRooms_.clear();
}

void RoomServer::Handle(Peer& p, proto::JoinLobby&) {
    if (p.room) {
        Fail(p, proto::FailedOp::Other, ErrorCode::InvalidOperation,
             "Cannot join the lobby from inside a room.");
        return;
    }
    p.inLobby = true;
    lobbies_[p.region].insert(p.id);
    Send(p.id, proto::LobbyJoined{});
    proto::RoomList list;
    list.full = true;
    for (const auto& [key, room] : rooms_)
        if (room->region == p.region && room->options.isOpen && room->options.isVisible)
            list.rooms.push_back(Info(*room));
    std::sort(list.rooms.begin(), list.rooms.end(),
              [](const RoomInfo& a, const RoomInfo& b) { return a.name < b.name; });
    Send(p.id, list);
}

void RoomServer::LeaveLobbyQuietly(Peer& p) {
    if (!p.inLobby) return;
    p.inLobby = false;
    auto it = lobbies_.find(p.region);
    if (it != lobbies_.end()) it->second.erase(p.id);
}

void RoomServer::Handle(Peer& p, proto::LeaveLobby&) {
    if (!p.inLobby) return;
    LeaveLobbyQuietly(p);
    Send(p.id, proto::LobbyLeft{});
}

// ---------------------------------------------------------------- rooms

std::string RoomServer::UniqueRoomName(const std::string& region) {
    for (;;) {
        std::string name = "room-" + std::to_string(++nameCounter_);
        if (!rooms_.count(RoomKey(region, name))) return name;
    }
}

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
        props.erase(it);
        Fault(p, "refused a player's own admission property");
    }
}

void RoomServer::StripServerRoomProps(Peer& p, Properties& props) {
    if (props.erase(Keys::Password)) Fault(p, "refused to store a room password as a property");
    if (props.erase(Keys::HasPassword)) Fault(p, "ignored a change of the server's HasPassword");
}

proto::PlayerRecord RoomServer::Record(const ServerRoom& room, const Actor& a) const {
    proto::PlayerRecord r;
    r.actor = a.number;
    r.nick = a.nick;
    r.userId = room.options.publishUserId ? a.userId : std::string();
    r.inactive = !a.active;
    r.props = a.props;
    return r;
}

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

void RoomServer::EnterRoom(Peer& p, ServerRoom& room, Actor& actor, bool created, bool rejoined) {
    LeaveLobbyQuietly(p);
    p.room = &room;
    p.actor = actor.number;
    actor.active = true;
    actor.conn = p.id;
    actor.lastStreamSeq[0] = actor.lastStreamSeq[1] = 0;  // a new connection counts anew
    actor.lastStreamTime = Now();
    room.emptySince = -1;
    if (room.master == 0 || !room.actors.count(room.master) ||
        !room.actors.at(room.master).active) {
        room.master = actor.number;
        if (!created)
            Broadcast(room, proto::Encode(proto::MasterChanged{room.master}), actor.number);
    }

    proto::Joined j;
    j.created = created;
    j.rejoined = rejoined;
    j.actor = actor.number;
    j.room = Snapshot(room);
    for (const auto& [n, a] : room.actors) {
        proto::PlayerRecord r = Record(room, a);
        if (n == actor.number) r.userId = a.userId;  // one always knows one's own id
        j.players.push_back(std::move(r));
    }
    j.serverTime = Now();
    Send(p.id, j);
    // Kept calls and instantiations, in the order they were made.
    for (const auto& c : room.cache)
        SendBytes(p.id, Channel::Reliable, c.bytes);
    if (!created)
        Broadcast(room, proto::Encode(proto::PlayerJoined{Record(room, actor)}), actor.number);
    MarkDirty(room);
}

void RoomServer::Handle(Peer& p, proto::CreateRoom& m) {
    using proto::FailedOp;
    if (p.room) {
        Fail(p, FailedOp::Create, ErrorCode::InvalidOperation, "Already in a room.");
        return;
    }
    if (m.name.size() > kMaxNameBytes) {
        Fail(p, FailedOp::Create, ErrorCode::InvalidOperation, "Room name too long.");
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
    o.maxPlayers = std::clamp(o.maxPlayers, 0, options_.maxPlayersCap);
    o.playerTtl = std::clamp(o.playerTtl, -1, kMaxTtlMs);
    o.emptyRoomTtl = std::clamp(o.emptyRoomTtl, 0, kMaxTtlMs);
    // The password is kept apart from everything that members or the lobby can see. A game
    // that passes it as the custom property "Password" gets the same protection.
    std::string password = std::move(o.password);
    o.password.clear();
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
    room->props[Keys::HasPassword] = Value(!room->password.empty());
    for (auto& k : o.customRoomPropertiesForLobby) {
        if (k == Keys::Password || k == Keys::HasPassword) continue;
        if (std::find(room->lobbyKeys.begin(), room->lobbyKeys.end(), k) == room->lobbyKeys.end())
            room->lobbyKeys.push_back(k);
    }
    room->lobbyKeys.push_back(Keys::HasPassword);
    o.customRoomPropertiesForLobby.clear();

    StripSecretPlayerProps(p, m.playerProps, true);
    Actor a;
    a.number = room->nextActor++;
    a.userId = p.userId;
    a.token = p.token;
    a.nick = p.nick;
    MergeProperties(a.props, m.playerProps);
    ServerRoom& r = *room;
    rooms_.emplace(key, std::move(room));
    Actor& stored = r.actors.emplace(a.number, std::move(a)).first->second;
    r.master = stored.number;
    EnterRoom(p, r, stored, true, false);
}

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
    int cap = room.options.maxPlayers > 0 ? room.options.maxPlayers : options_.maxPlayersCap;
    if (static_cast<int>(room.actors.size()) >= cap) {
        Fail(p, FailedOp::Join, ErrorCode::GameFull, "Game full.");
        return;
    }
    std::string typed = std::move(m.password);
    if (auto pw = m.playerProps.find(Keys::Password); pw != m.playerProps.end()) {
        if (typed.empty())
            if (const auto* s = pw->second.As<std::string>()) typed = *s;
        m.playerProps.erase(pw);
    }
    if (!room.password.empty() && !SameSecret(typed, room.password)) {
        log_.Info(std::string(kTag) + "refused a wrong password for room \"" + room.name + "\"");
        Fail(p, FailedOp::Join, ErrorCode::PasswordRefused, "Wrong password.");
        return;
    }
    StripSecretPlayerProps(p, m.playerProps, true);
    Actor a;
    a.number = room.nextActor++;
    a.userId = p.userId;
    a.token = p.token;
    a.nick = p.nick;
    MergeProperties(a.props, m.playerProps);
    if (!room.password.empty()) a.props[Keys::Admitted] = Value(true);
    Actor& stored = room.actors.emplace(a.number, std::move(a)).first->second;
    EnterRoom(p, room, stored, false, false);
}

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
    if (!SameSecret(found->token, p.token)) {
        log_.Warning(std::string(kTag) + "denied a rejoin of room \"" + room.name +
                     "\" to a connection without the member's identity");
        Fail(p, FailedOp::Rejoin, ErrorCode::RejoinDenied,
             "This connection does not hold the member's identity.");
        return;
    }
    found->nick = p.nick;
    EnterRoom(p, room, *found, false, true);
}

void RoomServer::Handle(Peer& p, proto::LeaveRoom& m) {
    if (!p.room) return;
    bool inactive = m.becomeInactive && p.room->options.playerTtl != 0;
    RemoveFromRoom(p, inactive);
    Send(p.id, proto::Left{false});
}

void RoomServer::RemoveFromRoom(Peer& p, bool inactive) {
    ServerRoom* room = p.room;
    int number = p.actor;
    p.room = nullptr;
    p.actor = 0;
    if (!room) return;
    auto it = room->actors.find(number);
    if (it == room->actors.end()) return;
    if (inactive) {
        it->second.active = false;
        it->second.conn = 0;
        it->second.inactiveSince = Now();
        Broadcast(*room, proto::Encode(proto::PlayerLeft{number, true}), number);
    } else {
        FinalRemove(*room, number);
    }
    MarkDirty(*room);
    AfterDeparture(*room);
}

void RoomServer::FinalRemove(ServerRoom& room, int number) {
    if (room.options.cleanupCacheOnLeave) {
        std::vector<int> roots;
        for (const auto& [root, views] : room.objects)
            if (OwnerOf(room, root) == number) roots.push_back(root);
        DestroyObjects(room, roots, number);
        std::erase_if(room.cache, [number](const Cached& c) { return c.sender == number; });
    }
    room.actors.erase(number);
    Broadcast(room, proto::Encode(proto::PlayerLeft{number, false}), number);
}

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
    if (room.master == 0) {
        if (room.options.emptyRoomTtl <= 0)
            CloseRoom(room);
        else if (room.emptySince < 0)
            room.emptySince = Now();
    }
}

void RoomServer::CloseRoom(ServerRoom& room) {
    MarkDirty(room);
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

void RoomServer::Handle(Peer& p, proto::SetRoomProps& m) {
    if (!RequireRoom(p, "room properties")) return;
    StripServerRoomProps(p, m.props);
    Properties changed = MergeProperties(p.room->props, m.props);
    if (changed.empty()) return;
    bool listed = std::any_of(changed.begin(), changed.end(), [&](const auto& kv) {
        return std::find(p.room->lobbyKeys.begin(), p.room->lobbyKeys.end(), kv.first) !=
               p.room->lobbyKeys.end();
    });
    Broadcast(*p.room, proto::Encode(proto::RoomPropsChanged{p.actor, std::move(changed)}), 0);
    if (listed) MarkDirty(*p.room);
}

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
    Properties changed = MergeProperties(it->second.props, m.props);
    if (changed.empty()) return;
    Broadcast(*p.room,
              proto::Encode(proto::PlayerPropsChanged{p.actor, m.actor, std::move(changed)}), 0);
}

void RoomServer::Handle(Peer& p, proto::SetRoomFlags& m) {
    if (!RequireRoom(p, "room flags")) return;
    if (!IsMaster(p)) {
        Fault(p, "refused room flags from a client that is not the master");
        return;
    }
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
    if (!IsMaster(p) || m.actor == p.actor || it == p.room->actors.end() || !it->second.active) {
        Fault(p, "refused the removal of a player");
        return;
    }
    auto target = peers_.find(it->second.conn);
    if (target == peers_.end()) return;
    RemoveFromRoom(target->second, false);
    Send(target->first, proto::Left{true});
}

// ---------------------------------------------------------------- relayed traffic

int RoomServer::OwnerOf(const ServerRoom& room, int viewId) const {
    auto it = room.viewOwner.find(viewId);
    if (it != room.viewOwner.end()) return it->second;
    // Scene views belong to the room and are driven by its master client.
    if (viewId > 0 && viewId < kViewIdsPerActor) return room.master;
    return 0;
}

void RoomServer::Handle(Peer& p, proto::Rpc& m) {
    if (!RequireRoom(p, "a remote call")) return;
    if (m.method.empty() || m.method.size() > kMaxNameBytes || m.viewId <= 0 ||
        m.args.size() > kMaxArgs) {
        Fault(p, "dropped a remote call with a bad view id, method name or argument count");
        return;
    }
    ServerRoom& room = *p.room;
    proto::RpcEvent e{p.actor, Now(), m.viewId, std::move(m.method), std::move(m.args)};
    Bytes bytes = proto::Encode(e);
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
    Broadcast(room, bytes, p.actor);
    ++stats_.callsRelayed;
    if (!kept) return;
    if (room.cache.size() >= options_.maxCachedEventsPerRoom) {
        Fault(p, "room cache full: a kept call was relayed but not kept");
        return;
    }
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
    if (m.seq <= last) return;
    last = m.seq;
    size_t before = m.records.size();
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
    const double stamp = std::min(std::max(m.sentTime, lastTime), Now());
    lastTime = stamp;
    size_t records = m.records.size();
    proto::StreamEvent e{p.actor, stamp, m.seq, m.reliable, std::move(m.records)};
    Bytes bytes = proto::Encode(e);
    Channel ch = m.reliable ? Channel::Reliable : Channel::Unreliable;
    for (auto& [number, a] : room.actors)
        if (a.active && number != p.actor) {
            SendBytes(a.conn, ch, bytes);
            stats_.streamRecordsRelayed += records;
        }
}

void RoomServer::Handle(Peer& p, proto::Instantiate& m) {
    if (!RequireRoom(p, "an instantiation")) return;
    ServerRoom& room = *p.room;
    if (m.path.empty() || m.path.size() > kMaxPathBytes || m.viewIds.empty() ||
        m.viewIds.size() > kMaxViewsPerObject || m.data.size() > kMaxArgs) {
        Fault(p, "dropped an instantiation with a bad path, view list or data");
        return;
    }
    int lo = p.actor * kViewIdsPerActor + 1, hi = p.actor * kViewIdsPerActor + 999;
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
    for (int id : m.viewIds)
        room.viewOwner[id] = p.actor;
    room.objects[m.viewIds[0]] = m.viewIds;
    proto::InstantiateEvt e{p.actor,    Now(),   std::move(m.path), m.position,
                            m.rotation, m.group, m.viewIds,         std::move(m.data)};
    Bytes bytes = proto::Encode(e);
    Broadcast(room, bytes, p.actor);
    if (room.cache.size() >= options_.maxCachedEventsPerRoom) {
        Fault(p, "room cache full: an instantiation was relayed but not kept");
        return;
    }
    room.cache.push_back(Cached{true, p.actor, m.viewIds[0], std::move(bytes)});
}

void RoomServer::DestroyObjects(ServerRoom& room, const std::vector<int>& roots, int exceptActor) {
    if (roots.empty()) return;
    proto::DestroyEvt e;
    for (int root : roots) {
        auto obj = room.objects.find(root);
        if (obj == room.objects.end()) continue;
        const std::vector<std::int32_t> views = obj->second;
        std::erase_if(room.cache, [&](const Cached& c) {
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
    if (m.actor != p.actor && !IsMaster(p)) {
        Fault(p, "refused the destruction of another player's objects");
        return;
    }
    ServerRoom& room = *p.room;
    std::vector<int> roots;
    for (const auto& [root, views] : room.objects)
        if (OwnerOf(room, root) == m.actor) roots.push_back(root);
    DestroyObjects(room, roots, p.actor);
}

// ---------------------------------------------------------------- time

void RoomServer::Tick() {
    double now = Now();
    std::vector<ServerRoom*> rooms;
    rooms.reserve(rooms_.size());
    for (auto& [key, room] : rooms_)
        rooms.push_back(room.get());
    for (ServerRoom* room : rooms) {
        if (room->options.playerTtl > 0) {
            std::vector<int> expired;
            for (const auto& [n, a] : room->actors)
                if (!a.active && now - a.inactiveSince >= room->options.playerTtl / 1000.0)
                    expired.push_back(n);
            for (int n : expired) {
                FinalRemove(*room, n);
                MarkDirty(*room);
            }
        }
        if (room->master == 0 && room->emptySince >= 0 &&
            now - room->emptySince >= room->options.emptyRoomTtl / 1000.0)
            CloseRoom(*room);  // erases the room; nothing of it is touched after this
    }
    FlushLobby();
}

bool RoomServer::HasRoom(const std::string& region, const std::string& name) const {
    return rooms_.count(RoomKey(region, name)) > 0;
}

size_t RoomServer::CachedEventCount(const std::string& region, const std::string& name) const {
    auto it = rooms_.find(RoomKey(region, name));
    return it == rooms_.end() ? 0 : it->second->cache.size();
}

}  // namespace net
