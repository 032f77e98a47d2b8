#pragma once
// The one table of what a message and a room may hold, shared by the client (which refuses a
// request at the call) and the room server (which answers a request that breaks it with a
// failure). The server's own resource limits, which an operator may change, are its Options.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

namespace net {

// ---- the wire
inline constexpr size_t kMaxMessageBytes = 64 * 1024;
inline constexpr size_t kMaxStringBytes = 16 * 1024;
inline constexpr size_t kMaxArrayItems = 4096;
inline constexpr size_t kMaxProperties = 256;
inline constexpr size_t kMaxArgs = 64;
inline constexpr size_t kMaxNameBytes = 128;  // room names, user ids, method names, keys

// ---- requests
inline constexpr size_t kMaxNickBytes = 128;
inline constexpr size_t kMaxPasswordBytes = 128;
inline constexpr size_t kMaxRegionBytes = 16;
inline constexpr size_t kMaxPathBytes = 256;
inline constexpr size_t kMaxTokenBytes = 64;
inline constexpr size_t kMaxViewsPerObject = 32;

// ---- properties, counted as they are encoded (key and value)
inline constexpr size_t kMaxPropertyBytes = 8 * 1024;        // one property
inline constexpr size_t kMaxRoomPropertyBytes = 16 * 1024;   // all of a room's
inline constexpr size_t kMaxPlayerPropertyBytes = 8 * 1024;  // all of one player's
inline constexpr size_t kMaxLobbyPropertyBytes = 1024;       // a room's lobby-listed ones
inline constexpr size_t kMaxLobbyKeys = 16;

// ---- view ids: each actor's instantiated views take ids actor * 1000 + 1 .. + 999, so the
// highest actor number is the one whose last id still fits an int.
inline constexpr int kViewIdsPerActor = 1000;
inline constexpr int kMaxActorNumber = (INT_MAX - (kViewIdsPerActor - 1)) / kViewIdsPerActor;

// The first `maxBytes` bytes of `text`, shortened further so that no UTF-8 character is cut.
std::string CutUtf8(std::string text, size_t maxBytes);

}  // namespace net
