#pragma once
// Plain records shared by the client library, the room server and the wire format.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "net/limits.h"
#include "net/value.h"

namespace net {

// Well-known property keys.
namespace Keys {
// The room's password. The server keeps it to itself: it is never stored among the room's or a
// player's properties, so no member and no lobby ever sees it.
inline constexpr const char* Password = "Password";
// Listed room property, kept by the server: whether the room has a password.
inline constexpr const char* HasPassword = "HasPassword";
// Player property: the server (or the room's master client) let this player into a room with
// a password. A player can never set it on itself.
inline constexpr const char* Admitted = "Admitted";
// Room property holding the master client's level for automatic scene sync.
inline constexpr const char* Level = "curScn";
}  // namespace Keys

// Connection states of the client. Joined means inside a room.
enum class ClientState : std::uint8_t {
    Disconnected,
    ConnectingToMaster,
    Authenticating,
    ConnectedToMaster,
    JoiningLobby,
    JoinedLobby,
    Joining,
    Joined,
    Leaving,
    Disconnecting,
};
const char* ClientStateName(ClientState state);

// State of the transport connection underneath.
enum class PeerState : std::uint8_t { Disconnected, Connecting, Connected, Disconnecting };

enum class RpcTarget : std::uint8_t { All, Others, MasterClient, AllBuffered, OthersBuffered };

enum class ViewSynchronization : std::uint8_t {
    Off,
    ReliableDeltaCompressed,
    Unreliable,
    UnreliableOnChange,
};

enum class OwnershipOption : std::uint8_t { Fixed, Takeover, Request };

// Stored server settings of the connection.
struct ServerSettings {
    std::string address = "127.0.0.1:5055";  // host:port of the room server
    std::string fixedRegion;                 // region tag; empty: the server's default
    std::string appVersion = "1";
};

struct RoomOptions {
    bool isVisible = true;
    bool isOpen = true;
    int maxPlayers = 0;    // 0: no limit (the server caps it)
    int playerTtl = 0;     // ms an inactive member stays rejoinable; < 0: as long as the room
    int emptyRoomTtl = 0;  // ms a room without active members lives on
    bool cleanupCacheOnLeave = true;
    bool publishUserId = false;
    Properties customRoomProperties;
    std::vector<std::string> customRoomPropertiesForLobby;
    // Checked by the server against the password of each join; never shown to anyone.
    std::string password;
};

// One entry of the lobby's room list.
struct RoomInfo {
    std::string name;
    int playerCount = 0;
    int maxPlayers = 0;
    bool isOpen = true;
    bool isVisible = true;
    bool removedFromList = false;
    Properties customProperties;  // only the lobby-listed ones
};

struct Player {
    int actorNumber = 0;
    std::string nickName;
    std::string userId;  // empty unless the room publishes user ids (always known for oneself)
    bool isLocal = false;
    bool isInactive = false;
    Properties customProperties;
};

struct Room {
    std::string name;
    bool isOpen = true;
    bool isVisible = true;
    int maxPlayers = 0;
    int playerTtl = 0;
    int emptyRoomTtl = 0;
    bool cleanupCacheOnLeave = true;
    bool publishUserId = false;
    bool hasPassword = false;
    int masterClientId = 0;
    Properties customProperties;
    std::vector<std::string> propertiesListedInLobby;
    std::map<int, Player> players;  // by actor number, inactive members included

    // Active members.
    int PlayerCount() const;
    const Player* GetPlayer(int actorNumber) const;
};

// Who sent a delivered call or stream record, and when the server saw it.
struct MessageInfo {
    int sender = 0;        // actor number stamped by the server
    double timestamp = 0;  // server time in seconds
    int viewId = 0;
};

struct RemoteCall {
    int viewId = 0;
    std::string method;
    Args args;
    int sender = 0;
    double timestamp = 0;
};

// A networked object to create: the bridge makes the object of `resourcePath` and registers its
// views under `viewIds` (the first is the root's).
struct InstantiateEvent {
    std::string resourcePath;
    engine::Vector3 position;
    engine::Quaternion rotation;
    std::uint8_t group = 0;
    std::vector<int> viewIds;
    int owner = 0;
    Args data;
    double timestamp = 0;
};

// A level for automatic scene sync: by name, or by build index when the name is empty.
struct LevelRef {
    std::string name;
    int index = -1;
    bool IsByName() const { return !name.empty(); }
    bool operator==(const LevelRef&) const = default;
};

// View ids below kViewIdsPerActor (limits.h) belong to scene objects (owned by the room,
// driven by its master client); each actor's instantiated views take ids
// actor * kViewIdsPerActor + 1 .. + 999.

}  // namespace net
