/*
 * Takes connections and messages from the transport, decodes and checks each message, and passes
 * it to the Handle overload for its record. Connecting, disconnecting and messages change the
 * state at once, while timeouts, the closing of empty rooms and lobby updates wait for Tick. Rooms
 * that change are only noted in dirtyRooms_, and FlushLobby tells the lobby about them at the end
 * of a tick. What goes out passes Admit, which holds each connection to a quota of unread bytes. A
 * peer marked as closing stays in peers_ until OnDisconnect, but is neither sent to nor listened
 * to any more.
 */
#include "net/room_server.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "net/room_server_shared.h"

namespace net {

RoomServer::RoomServer(engine::Log& log, std::function<double()> clock)
    : RoomServer(log, std::move(clock), Options{}) {}

RoomServer::RoomServer(engine::Log& log, std::function<double()> clock, Options options)
    : log_(log), clock_(std::move(clock)), options_(std::move(options)) {
    // Without a clock, time stands still at 0, so timeouts longer than 0 do not run out.
    if (!clock_) clock_ = [] { return 0.0; };
    if (!ValidRegion(options_.defaultRegion)) {
        log_.Warning(std::string(kTag) +
                     "the default region must be 1 to 16 of a-z, 0-9 and -; "
                     "using eu");
        options_.defaultRegion = "eu";
    }
    options_.maxPlayersCap = std::clamp(options_.maxPlayersCap, 1, 255);
    // kMaxActorNumber is 2147482: its last view id, 2147482999, still fits an int, while that of
    // the next actor would not.
    options_.maxActorNumber = std::clamp(options_.maxActorNumber, 1, kMaxActorNumber);
    options_.maxEmptyRoomTtlMs = std::clamp(options_.maxEmptyRoomTtlMs, 0, kMaxTtlMs);
}

RoomServer::~RoomServer() = default;

// ---------------------------------------------------------------- plumbing

bool RoomServer::Admit(ConnId conn, size_t bytes) {
    // Uses link_ unchecked, so callers test it first. A connection without an entry in peers_
    // skips the quota.
    auto peer = peers_.find(conn);
    if (peer != peers_.end()) {
        if (peer->second.closing) return false;
        // A peer that does not read what it asks for must not make the server hold it all.
        if (link_->QueuedBytes(conn) + bytes > options_.maxQueuedBytesPerConnection) {
            LogRefusal(queueLog_, "dropped connection " + std::to_string(conn) + ": over " +
                                      std::to_string(options_.maxQueuedBytesPerConnection) +
                                      " bytes sent to it are unread");
            // Marked before the abort, so that whatever is still sent to this peer is turned away
            // at the top.
            peer->second.closing = true;
            link_->Abort(conn);
            return false;
        }
    }
    stats_.bytesOut += bytes;
    return true;
}

void RoomServer::SendBytes(ConnId conn, Channel ch, const Bytes& bytes) {
    if (link_ && Admit(conn, bytes.size())) link_->Send(conn, ch, bytes);
}

void RoomServer::SendToMembers(ServerRoom& room, const Bytes& bytes, int exceptActor, Channel ch,
                               std::uint64_t* perMember, std::uint64_t count) {
    fanOut_.clear();
    for (auto& [number, a] : room.actors)
        if (a.active && number != exceptActor) {
            if (link_ && Admit(a.conn, bytes.size())) fanOut_.push_back(a.conn);
            // Counts each active member except `exceptActor`, even one that Admit has just turned
            // away: with 4 active members, one of them excepted, and a count of 5, the total grows
            // by 15.
            if (perMember) *perMember += count;
        }
    // Handed over together, so that the transport may keep one copy for all of them.
    if (!fanOut_.empty()) link_->SendToMany(fanOut_, ch, bytes);
}

void RoomServer::LogRefusal(LogBudget& b, const std::string& line) {
    double now = Now();
    // A negative start means that no window has begun. With a limit of 5, 8 refusals in one window
    // log 5 lines and skip 3; the 3 are reported by the first refusal after the window, not by a
    // timer.
    if (b.windowStart < 0 || now - b.windowStart >= kLogWindow) {
        if (b.skipped > 0)
            log_.Warning(std::string(kTag) + std::to_string(b.skipped) + " more " + b.what +
                         " were not logged");
        b.windowStart = now;
        b.logged = 0;
        b.skipped = 0;
    }
    if (b.logged < options_.maxLoggedRefusalsPerWindow) {
        ++b.logged;
        log_.Warning(std::string(kTag) + line);
    } else {
        ++b.skipped;
    }
}

bool RoomServer::TryAvailable(Bucket& b, double burst, double perSecond) {
    double now = Now();
    // Negative tokens mark a bucket not used yet, which starts full. Whoever spends tokens must
    // therefore not take them below 0, or the bucket would be filled again.
    if (b.tokens < 0) {
        b.tokens = burst;
        b.at = now;
    }
    // Refills by the time passed but takes no token; that is left to the caller. With 0.5 tokens,
    // 2 per second and 0.25 s passed there is exactly 1, which is enough. A clock that was set
    // back adds nothing and drains nothing.
    b.tokens = std::min(burst, b.tokens + std::max(0.0, now - b.at) * perSecond);
    b.at = now;
    return b.tokens >= 1;
}

void RoomServer::RefuseRequest(Peer& p, size_t kind, const std::string& why) {
    using proto::FailedOp;
    // Counted and logged for a stream as well, although the stream gets no answer.
    Fault(p, "refused a request: " + why);
    FailedOp op = kind == KindOf<proto::CreateRoom>()   ? FailedOp::Create
                  : kind == KindOf<proto::JoinRoom>()   ? FailedOp::Join
                  : kind == KindOf<proto::RejoinRoom>() ? FailedOp::Rejoin
                                                        : FailedOp::Other;
    // The stream is lossy and frequent: a refused record is not worth an answer.
    if (kind == KindOf<proto::Stream>()) return;
    Fail(p, op, ErrorCode::LimitExceeded, "Request refused: " + why + ".");
}

void RoomServer::Broadcast(ServerRoom& room, const Bytes& bytes, int exceptActor, Channel ch) {
    SendToMembers(room, bytes, exceptActor, ch, nullptr, 0);
}

void RoomServer::Fault(Peer& peer, const std::string& what) {
    ++stats_.refused;
    // With a maximum of 3, the third fault is logged along with the closing notice, and later ones
    // only raise the counter.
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
    // Has to be sent before `closing` is set, since Admit lets nothing through to a closing peer.
    Send(peer.id, proto::Refused{static_cast<std::uint8_t>(cause), message});
    peer.closing = true;
    if (link_) link_->Drop(peer.id);
}

void RoomServer::Fail(Peer& peer, proto::FailedOp op, int code, const std::string& message) {
    Send(peer.id, proto::OpFailed{op, code, message});
}

void RoomServer::OnConnect(ConnId conn) {
    // Makes the next Tick do its work even if the clock has not moved.
    arrivedSinceTick_ = true;
    Peer p;
    p.id = conn;
    p.connectedAt = Now();
    peers_[conn] = p;
}

void RoomServer::OnDisconnect(ConnId conn) {
    arrivedSinceTick_ = true;
    auto it = peers_.find(conn);
    if (it == peers_.end()) return;
    Peer& p = it->second;
    // Any playerTtl but 0 passes true here. Tick later expires inactive players only for a
    // positive one, so under a negative one they do not time out. The peer's entry is erased last,
    // as `p` refers into it.
    if (p.room) RemoveFromRoom(p, p.room->options.playerTtl != 0);
    LeaveLobbyQuietly(p);
    peers_.erase(it);
}

void RoomServer::OnMessage(ConnId conn, Channel channel, std::span<const std::uint8_t> bytes) {
    (void)channel;
    arrivedSinceTick_ = true;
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
        // A room request is answered all the same, so that its sender does not wait for ever.
        size_t kind = bytes.empty() ? 0 : bytes[0];
        // The first byte is the record's index in ClientMessage, the same number that KindOf is
        // compared with. An empty message counts as 0, the hello, and so gets no answer.
        if (p.hello && (kind == KindOf<proto::CreateRoom>() || kind == KindOf<proto::JoinRoom>() ||
                        kind == KindOf<proto::RejoinRoom>()))
            RefuseRequest(p, kind, "malformed request");
        return;
    }
    if (!p.hello && !std::holds_alternative<proto::Hello>(msg)) {
        Fault(p, "dropped a message sent before the hello");
        return;
    }
    std::string why;
    // The record's type picks the CheckRequest overload. Decode has already dropped messages over
    // kMaxMessageBytes, so what is found here are the finer limits and the size as relayed.
    std::visit([&](const auto& m) { why = CheckRequest(m, bytes.size()); }, msg);
    if (!why.empty() && !std::holds_alternative<proto::Hello>(msg)) {
        RefuseRequest(p, msg.index(), why);
        return;
    }
    std::visit([this, &p](auto& m) { Handle(p, m); }, msg);
}

// ---------------------------------------------------------------- connection

std::string RoomServer::IssueToken(const std::string& userId) {
    std::random_device rd;
    char buf[33];
    // Four times 8 hex digits make the 32 characters. Each round writes its terminator where the
    // next one begins, and the last lands in buf[32].
    for (int i = 0; i < 4; ++i)
        std::snprintf(buf + i * 8, 9, "%08x", static_cast<unsigned>(rd()));
    std::string token(buf, 32);
    issued_[token] = userId;
    issuedOrder_.push_back(token);
    // The oldest tokens are forgotten first, from the map and the queue together, so that the two
    // stay in step. A hello that brings a forgotten token gets a new one.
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
    // Set only after all the checks, so a refused peer never counts as greeted.
    p.hello = true;
    p.userId = m.userId;
    p.nick = CutUtf8(m.nick, kMaxNickBytes);
    p.region = region;
    // An identity is kept only when this server issued it to this user id; anything else gets
    // a fresh one, so naming somebody's published user id gains nothing.
    auto it = m.token.empty() ? issued_.end() : issued_.find(m.token);
    // A token that is kept does not move up in issuedOrder_: it ages from when it was issued, not
    // from its last use.
    p.token = (it != issued_.end() && it->second == m.userId) ? m.token : IssueToken(m.userId);
    Send(p.id, proto::Welcome{p.token, p.region, Now()});
}

void RoomServer::Handle(Peer& p, proto::Ping& m) {
    Send(p.id, proto::Pong{m.clientTime, Now()});
}

void RoomServer::Handle(Peer& p, proto::SetNick& m) {
    p.nick = CutUtf8(m.nick, kMaxNickBytes);
    if (!p.room) return;
    auto it = p.room->actors.find(p.actor);
    if (it == p.room->actors.end()) return;
    it->second.nick = p.nick;
    // Exception 0 leaves nobody out, so the sender hears of its own change too.
    Broadcast(*p.room, proto::Encode(proto::NickChanged{p.actor, p.nick}), 0);
}

// ---------------------------------------------------------------- lobby

RoomInfo RoomServer::Info(const ServerRoom& room) const {
    RoomInfo info;
    info.name = room.name;
    info.maxPlayers = room.options.maxPlayers;
    info.isOpen = room.options.isOpen;
    info.isVisible = room.options.isVisible;
    // A closed or hidden room is reported as removed although it still exists.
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
    // Kept by name and not by pointer, because the room may be gone by the time FlushLobby runs.
    dirtyRooms_[room.region].insert(room.name);
}

void RoomServer::FlushLobby() {
    if (dirtyRooms_.empty()) return;
    for (auto& [region, names] : dirtyRooms_) {
        auto lobby = lobbies_.find(region);
        // Changes for a region with nobody in its lobby can be forgotten, as whoever enters later
        // is sent a full list.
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
        SendRoomList({lobby->second.begin(), lobby->second.end()}, false, std::move(list.rooms));
    }
    dirtyRooms_.clear();
}

void RoomServer::SendRoomList(const std::vector<ConnId>& to, bool full,
                              std::vector<RoomInfo> rooms) {
    // What is left for the rooms once the kind byte and the fields of an empty list are taken off.
    static const size_t budget = kMaxMessageBytes - proto::Encode(proto::RoomList{}).size();
    bool first = true;
    for (auto& group : SplitBySize(std::move(rooms), budget)) {
        // Only the first part of a full list says `full`: three parts go out as true, false,
        // false, so the later ones add to the first instead of replacing it.
        Bytes bytes = proto::Encode(proto::RoomList{full && first, std::move(group)});
        first = false;
        for (ConnId c : to)
            SendBytes(c, Channel::Reliable, bytes);
    }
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
    std::vector<RoomInfo> rooms;
    for (const auto& [key, room] : rooms_)
        if (room->region == p.region && room->options.isOpen && room->options.isVisible)
            rooms.push_back(Info(*room));
    // Sorted before the cut, so that the names decide which rooms stay: with a cap of 500, the
    // first 500 by name.
    std::sort(rooms.begin(), rooms.end(),
              [](const RoomInfo& a, const RoomInfo& b) { return a.name < b.name; });
    // Bounded, so that a lobby entry costs the server and the client a bounded amount; the
    // changes that follow still name every room that changes.
    if (rooms.size() > options_.maxListedRooms) rooms.resize(options_.maxListedRooms);
    SendRoomList({p.id}, true, std::move(rooms));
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

// ---------------------------------------------------------------- time

void RoomServer::DropUnhelloed() {
    double now = Now();
    // Collected first, so that peers_ is not walked while connections are being dropped.
    std::vector<ConnId> late;
    for (const auto& [id, peer] : peers_)
        if (!peer.hello && !peer.closing && now - peer.connectedAt >= options_.helloTimeout)
            late.push_back(id);
    for (ConnId id : late) {
        LogRefusal(helloLog_, "dropped connection " + std::to_string(id) + ": no hello within " +
                                  std::to_string(options_.helloTimeout) + " s");
        peers_[id].closing = true;
        if (link_) link_->Drop(id);
    }
}

void RoomServer::Tick() {
    double now = Now();
    // Every pump may call this, so a tick at the same time with nothing new costs next to nothing.
    if (!arrivedSinceTick_ && now == lastTick_) return;
    arrivedSinceTick_ = false;
    lastTick_ = now;
    DropUnhelloed();
    // The rooms as they stand now (closing one erases it), in a buffer kept between ticks.
    std::vector<ServerRoom*> rooms;
    rooms.swap(tickRooms_);
    rooms.clear();
    for (auto& [key, room] : rooms_)
        rooms.push_back(room.get());
    for (ServerRoom* room : rooms) {
        // Times to live are in milliseconds, the clock in seconds: 1500 means 1.5 s. The expired
        // actors are gathered before FinalRemove, so that room->actors is not changed while it is
        // walked.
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
        // Needs a room without a master and with emptySince set, negative meaning unset. A ttl of
        // 0 closes it at the first tick that sees it so.
        if (room->master == 0 && room->emptySince >= 0 &&
            now - room->emptySince >= room->options.emptyRoomTtl / 1000.0)
            CloseRoom(*room);  // erases the room; nothing of it is touched after this
    }
    // Emptied before it is handed back, so that no pointer to a closed room is kept; the capacity
    // stays for the next tick.
    rooms.clear();
    rooms.swap(tickRooms_);
    // Last, so that this tick's expired players and closed rooms are already in the update.
    FlushLobby();
}

bool RoomServer::HasRoom(const std::string& region, const std::string& name) const {
    return rooms_.count(RoomKey(region, name)) > 0;
}

size_t RoomServer::CachedEventCount(const std::string& region, const std::string& name) const {
    auto it = rooms_.find(RoomKey(region, name));
    // 0 stands for an unknown room as well as for an empty cache; HasRoom tells them apart.
    return it == rooms_.end() ? 0 : it->second->cache.size();
}

}  // namespace net
