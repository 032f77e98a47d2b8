#pragma once
// Error codes of refused room operations and causes of disconnection.
//
// A refused create, join or rejoin reaches the game as OnCreateRoomFailed / OnJoinRoomFailed
// with one of these codes and a short English message. The positive codes near the top of the
// 16-bit range follow the multiplayer service's own convention; 32749 in particular is what the
// game reacts to with a rejoin. PasswordRefused and RejoinDenied are this server's own.
#include <cstdint>

namespace net {

namespace ErrorCode {
inline constexpr int Ok = 0;
// The client is not in a state in which the operation can be sent (not connected, already
// joining, not in a room, ...). Reported locally, never by the server.
inline constexpr int OperationNotAllowedInCurrentState = -3;
// The server refused a request that breaks a rule (not the master client, bad argument).
inline constexpr int InvalidOperation = -2;
// A room with this name already exists in the region.
inline constexpr int GameIdAlreadyExists = 32766;
// The room holds its maximum number of players (inactive ones keep their place).
inline constexpr int GameFull = 32765;
// The room is closed to joining.
inline constexpr int GameClosed = 32764;
// No room of that name in the region (never existed, or closed because it became empty).
inline constexpr int GameDoesNotExist = 32758;
// The user id is held in the room as an inactive member: rejoin instead of joining.
inline constexpr int JoinFailedFoundInactiveJoiner = 32749;
// A rejoin found no inactive member with the user id (its time-to-live has run out).
inline constexpr int JoinFailedWithRejoinerNotFound = 32748;
// The user id is already an active member of the room.
inline constexpr int JoinFailedFoundActiveJoiner = 32746;
// The password given with the join does not match the room's. This is the only code that
// means "wrong password"; the game shows its wrong-password notice on it and on nothing else.
inline constexpr int PasswordRefused = 32700;
// A rejoin was asked for by a connection that does not hold the identity the server issued to
// the inactive member (someone naming a published user id).
inline constexpr int RejoinDenied = 32701;
// The server holds too many rooms to create another.
inline constexpr int ServerFull = 32702;
// The request breaks one of the service's limits (too long, too big, too many; limits.h), or
// the room keeps no more for later joiners.
inline constexpr int LimitExceeded = 32703;
// Too many wrong passwords were tried from this connection or for this room of late; the
// password was not checked. Try again in a few seconds.
inline constexpr int TooManyPasswordTries = 32704;
}  // namespace ErrorCode

// True exactly for the server's refusal of a wrong room password.
inline bool IsPasswordRefusal(int code) {
    return code == ErrorCode::PasswordRefused;
}

enum class DisconnectCause : std::uint8_t {
    None,
    // The game asked for the disconnection (Disconnect, a reconnect, or the end of offline mode).
    DisconnectByClientLogic,
    // The server closed the connection (refused hello, shut down).
    DisconnectByServerLogic,
    // Nothing was heard from the server for too long.
    ClientTimeout,
    // The server stopped hearing from this client.
    ServerTimeout,
    // The connection could not be made (no server, no transport, bad address).
    ExceptionOnConnect,
    // The transport failed while connected.
    Exception,
    // The hello named a region tag that is not valid.
    InvalidRegion,
    // The hello carried no usable user id or a protocol version the server does not speak.
    InvalidAuthentication,
};

// The service's name of the cause, as the game logs it ("Disconnected: {0}").
const char* DisconnectCauseName(DisconnectCause cause);

inline bool IsClientRequested(DisconnectCause cause) {
    return cause == DisconnectCause::DisconnectByClientLogic;
}

}  // namespace net
