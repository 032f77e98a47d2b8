#pragma once
// The messages between client and room server. A message is one byte of kind (the index of the
// record in ClientMessage or ServerMessage) followed by the record's fields in order, with the
// encoding of wire.h; a message must be consumed exactly, or it is malformed.
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "net/types.h"
#include "net/value.h"
#include "net/wire.h"

namespace net::proto {

inline constexpr std::uint16_t kProtocolVersion = 2;

// ---- records inside messages ----

struct StreamRecord {
    std::int32_t viewId = 0;
    Args items;
};

struct PlayerRecord {
    std::int32_t actor = 0;
    std::string nick;
    std::string userId;
    bool inactive = false;
    Properties props;
};

// What a member sees of its room: everything but the password.
struct RoomSnapshot {
    std::string name;
    bool isOpen = true;
    bool isVisible = true;
    std::int32_t maxPlayers = 0;
    std::int32_t playerTtl = 0;
    std::int32_t emptyRoomTtl = 0;
    bool cleanupCacheOnLeave = true;
    bool publishUserId = false;
    bool hasPassword = false;
    std::int32_t master = 0;
    Properties props;
    std::vector<std::string> lobbyKeys;
};

// ---- client to server ----

struct Hello {
    std::uint16_t protocol = kProtocolVersion;
    std::string userId;
    std::string token;  // the identity the server issued at an earlier connection, if any
    std::string nick;
    std::string region;
    std::string appVersion;
};
struct Ping {
    double clientTime = 0;
};
struct JoinLobby {};
struct LeaveLobby {};
struct CreateRoom {
    std::string name;
    RoomOptions options;
    Properties playerProps;
};
struct JoinRoom {
    std::string name;
    std::string password;
    Properties playerProps;
};
struct RejoinRoom {
    std::string name;
};
struct LeaveRoom {
    bool becomeInactive = false;
};
struct SetRoomProps {
    Properties props;
};
struct SetPlayerProps {
    std::int32_t actor = 0;
    Properties props;
};
struct SetNick {
    std::string nick;
};
struct SetRoomFlags {
    bool isOpen = true;
    bool isVisible = true;
};
struct SetMaster {
    std::int32_t actor = 0;
};
struct Kick {
    std::int32_t actor = 0;
};
struct Rpc {
    std::int32_t viewId = 0;
    std::string method;
    Args args;
    RpcTarget target = RpcTarget::Others;  // Others, OthersBuffered or MasterClient
};
struct Stream {
    std::uint32_t seq = 0;
    bool reliable = false;
    // When the sender wrote the records, on the server's clock as the sender estimates it.
    double sentTime = 0;
    std::vector<StreamRecord> records;
};
struct Instantiate {
    std::string path;
    engine::Vector3 position;
    engine::Quaternion rotation;
    std::uint8_t group = 0;
    std::vector<std::int32_t> viewIds;
    Args data;
};
struct Destroy {
    std::int32_t viewId = 0;
};
struct DestroyPlayerObjects {
    std::int32_t actor = 0;
};

using ClientMessage =
    std::variant<Hello, Ping, JoinLobby, LeaveLobby, CreateRoom, JoinRoom, RejoinRoom, LeaveRoom,
                 SetRoomProps, SetPlayerProps, SetNick, SetRoomFlags, SetMaster, Kick, Rpc, Stream,
                 Instantiate, Destroy, DestroyPlayerObjects>;

// ---- server to client ----

struct Welcome {
    std::string token;
    std::string region;
    double serverTime = 0;
};
struct Refused {
    std::uint8_t cause = 0;  // a DisconnectCause
    std::string message;
};
struct Pong {
    double clientTime = 0;
    double serverTime = 0;
};
struct LobbyJoined {};
struct LobbyLeft {};
struct RoomList {
    bool full = false;  // the whole list (on entering the lobby) rather than changes
    std::vector<RoomInfo> rooms;
};
struct Joined {
    bool created = false;
    bool rejoined = false;
    std::int32_t actor = 0;
    RoomSnapshot room;
    std::vector<PlayerRecord> players;
    double serverTime = 0;
};
enum class FailedOp : std::uint8_t { Create, Join, Rejoin, Other };
}  // namespace net::proto
namespace net {
template <>
struct EnumLimit<proto::FailedOp> {
    static constexpr std::uint8_t max = static_cast<std::uint8_t>(proto::FailedOp::Other);
};
}  // namespace net
namespace net::proto {
struct OpFailed {
    FailedOp op = FailedOp::Other;
    std::int32_t code = 0;
    std::string message;
};
struct Left {
    bool kicked = false;
};
struct PlayerJoined {
    PlayerRecord player;
};
struct PlayerLeft {
    std::int32_t actor = 0;
    bool inactive = false;
};
struct MasterChanged {
    std::int32_t actor = 0;
};
struct RoomPropsChanged {
    std::int32_t sender = 0;
    Properties changed;
};
struct PlayerPropsChanged {
    std::int32_t sender = 0;
    std::int32_t actor = 0;
    Properties changed;
};
struct NickChanged {
    std::int32_t actor = 0;
    std::string nick;
};
struct RoomFlagsChanged {
    bool isOpen = true;
    bool isVisible = true;
};
struct RpcEvent {
    std::int32_t sender = 0;
    double serverTime = 0;
    std::int32_t viewId = 0;
    std::string method;
    Args args;
};
struct StreamEvent {
    std::int32_t sender = 0;
    double serverTime = 0;
    std::uint32_t seq = 0;
    bool reliable = false;
    std::vector<StreamRecord> records;
};
struct InstantiateEvt {
    std::int32_t sender = 0;
    double serverTime = 0;
    std::string path;
    engine::Vector3 position;
    engine::Quaternion rotation;
    std::uint8_t group = 0;
    std::vector<std::int32_t> viewIds;
    Args data;
};
struct DestroyEvt {
    std::vector<std::int32_t> viewIds;
};
// Players of the room being joined that did not fit into the join answer; sent just before it.
struct RoomPlayers {
    std::vector<PlayerRecord> players;
};

using ServerMessage =
    std::variant<Welcome, Refused, Pong, LobbyJoined, LobbyLeft, RoomList, Joined, OpFailed, Left,
                 PlayerJoined, PlayerLeft, MasterChanged, RoomPropsChanged, PlayerPropsChanged,
                 NickChanged, RoomFlagsChanged, RpcEvent, StreamEvent, InstantiateEvt, DestroyEvt,
                 RoomPlayers>;

// ---- field lists ----

template <class A>
void Fields(A& a, StreamRecord& r) {
    a(r.viewId, r.items);
}
template <class A>
void Fields(A& a, PlayerRecord& r) {
    a(r.actor, r.nick, r.userId, r.inactive, r.props);
}
template <class A>
void Fields(A& a, RoomSnapshot& r) {
    a(r.name, r.isOpen, r.isVisible, r.maxPlayers, r.playerTtl, r.emptyRoomTtl);
    a(r.cleanupCacheOnLeave, r.publishUserId, r.hasPassword, r.master, r.props, r.lobbyKeys);
}
template <class A>
void Fields(A& a, Hello& m) {
    a(m.protocol, m.userId, m.token, m.nick, m.region, m.appVersion);
}
template <class A>
void Fields(A& a, Ping& m) {
    a(m.clientTime);
}
template <class A>
void Fields(A&, JoinLobby&) {}
template <class A>
void Fields(A&, LeaveLobby&) {}
template <class A>
void Fields(A& a, CreateRoom& m) {
    a(m.name, m.options, m.playerProps);
}
template <class A>
void Fields(A& a, JoinRoom& m) {
    a(m.name, m.password, m.playerProps);
}
template <class A>
void Fields(A& a, RejoinRoom& m) {
    a(m.name);
}
template <class A>
void Fields(A& a, LeaveRoom& m) {
    a(m.becomeInactive);
}
template <class A>
void Fields(A& a, SetRoomProps& m) {
    a(m.props);
}
template <class A>
void Fields(A& a, SetPlayerProps& m) {
    a(m.actor, m.props);
}
template <class A>
void Fields(A& a, SetNick& m) {
    a(m.nick);
}
template <class A>
void Fields(A& a, SetRoomFlags& m) {
    a(m.isOpen, m.isVisible);
}
template <class A>
void Fields(A& a, SetMaster& m) {
    a(m.actor);
}
template <class A>
void Fields(A& a, Kick& m) {
    a(m.actor);
}
template <class A>
void Fields(A& a, Rpc& m) {
    a(m.viewId, m.method, m.args, m.target);
}
template <class A>
void Fields(A& a, Stream& m) {
    a(m.seq, m.reliable, m.sentTime, m.records);
}
template <class A>
void Fields(A& a, Instantiate& m) {
    a(m.path, m.position, m.rotation, m.group, m.viewIds, m.data);
}
template <class A>
void Fields(A& a, Destroy& m) {
    a(m.viewId);
}
template <class A>
void Fields(A& a, DestroyPlayerObjects& m) {
    a(m.actor);
}
template <class A>
void Fields(A& a, Welcome& m) {
    a(m.token, m.region, m.serverTime);
}
template <class A>
void Fields(A& a, Refused& m) {
    a(m.cause, m.message);
}
template <class A>
void Fields(A& a, Pong& m) {
    a(m.clientTime, m.serverTime);
}
template <class A>
void Fields(A&, LobbyJoined&) {}
template <class A>
void Fields(A&, LobbyLeft&) {}
template <class A>
void Fields(A& a, RoomList& m) {
    a(m.full, m.rooms);
}
template <class A>
void Fields(A& a, Joined& m) {
    a(m.created, m.rejoined, m.actor, m.room, m.players, m.serverTime);
}
template <class A>
void Fields(A& a, OpFailed& m) {
    a(m.op, m.code, m.message);
}
template <class A>
void Fields(A& a, Left& m) {
    a(m.kicked);
}
template <class A>
void Fields(A& a, PlayerJoined& m) {
    a(m.player);
}
template <class A>
void Fields(A& a, PlayerLeft& m) {
    a(m.actor, m.inactive);
}
template <class A>
void Fields(A& a, MasterChanged& m) {
    a(m.actor);
}
template <class A>
void Fields(A& a, RoomPropsChanged& m) {
    a(m.sender, m.changed);
}
template <class A>
void Fields(A& a, PlayerPropsChanged& m) {
    a(m.sender, m.actor, m.changed);
}
template <class A>
void Fields(A& a, NickChanged& m) {
    a(m.actor, m.nick);
}
template <class A>
void Fields(A& a, RoomFlagsChanged& m) {
    a(m.isOpen, m.isVisible);
}
template <class A>
void Fields(A& a, RpcEvent& m) {
    a(m.sender, m.serverTime, m.viewId, m.method, m.args);
}
template <class A>
void Fields(A& a, StreamEvent& m) {
    a(m.sender, m.serverTime, m.seq, m.reliable, m.records);
}
template <class A>
void Fields(A& a, InstantiateEvt& m) {
    a(m.sender, m.serverTime, m.path, m.position, m.rotation, m.group, m.viewIds, m.data);
}
template <class A>
void Fields(A& a, DestroyEvt& m) {
    a(m.viewIds);
}
template <class A>
void Fields(A& a, RoomPlayers& m) {
    a(m.players);
}

}  // namespace net::proto

namespace net {

template <class A>
void Fields(A& a, RoomOptions& o) {
    a(o.isVisible, o.isOpen, o.maxPlayers, o.playerTtl, o.emptyRoomTtl, o.cleanupCacheOnLeave);
    a(o.publishUserId, o.customRoomProperties, o.customRoomPropertiesForLobby, o.password);
}
template <class A>
void Fields(A& a, RoomInfo& r) {
    a(r.name, r.playerCount, r.maxPlayers, r.isOpen, r.isVisible, r.removedFromList);
    a(r.customProperties);
}

}  // namespace net

namespace net::proto {

template <class M, class V>
struct IndexOf;
template <class M, class... T>
struct IndexOf<M, std::variant<T...>> {
    static constexpr size_t value = [] {
        size_t i = 0;
        (void)((std::is_same_v<M, T> ? false : (++i, true)) && ...);
        return i;
    }();
};

// What Encode reserves up front: most messages (a stream tick, a call, a ping) fit in it.
inline constexpr size_t kEncodeReserveBytes = 256;

// Encodes one record as the message of its kind (no variant needed).
template <class M>
Bytes Encode(const M& m) {
    static_assert(IndexOf<M, ClientMessage>::value < std::variant_size_v<ClientMessage> ||
                      IndexOf<M, ServerMessage>::value < std::variant_size_v<ServerMessage>,
                  "not a message record");
    Writer w(kEncodeReserveBytes);
    if constexpr (IndexOf<M, ClientMessage>::value < std::variant_size_v<ClientMessage>)
        w.U8(static_cast<std::uint8_t>(IndexOf<M, ClientMessage>::value));
    else
        w.U8(static_cast<std::uint8_t>(IndexOf<M, ServerMessage>::value));
    w(m);
    return w.Take();
}

// Decode a message; on failure `error` says why (for the log line) and false is returned.
// `out` may hold an earlier message: a stream event read over a stream event reuses its
// buffers, and the result is the same as a read into a fresh message.
bool Decode(std::span<const std::uint8_t> bytes, ClientMessage& out, std::string& error);
bool Decode(std::span<const std::uint8_t> bytes, ServerMessage& out, std::string& error);

}  // namespace net::proto
