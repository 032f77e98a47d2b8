#pragma once
// Callback targets of the client. Every method has an empty default, so a target overrides only
// what it handles. Online, callbacks run inside Client::Service on the thread that calls it;
// in offline mode they run synchronously inside the API call that caused them.
#include <string>
#include <vector>

#include "net/errors.h"
#include "net/types.h"

namespace net {

class IConnectionCallbacks {
public:
    virtual ~IConnectionCallbacks() = default;
    // The transport connection stands (before the hello is answered).
    virtual void OnConnected() {}
    // On the master server: rooms can be created and joined, the lobby entered.
    virtual void OnConnectedToMaster() {}
    virtual void OnDisconnected(DisconnectCause cause) { (void)cause; }
};

class ILobbyCallbacks {
public:
    virtual ~ILobbyCallbacks() = default;
    virtual void OnJoinedLobby() {}
    virtual void OnLeftLobby() {}
    // The whole list on entering the lobby, then only the rooms that changed; a room that was
    // closed, hidden or removed comes with removedFromList set.
    virtual void OnRoomListUpdate(const std::vector<RoomInfo>& rooms) { (void)rooms; }
};

class IMatchmakingCallbacks {
public:
    virtual ~IMatchmakingCallbacks() = default;
    virtual void OnCreatedRoom() {}
    virtual void OnCreateRoomFailed(int code, const std::string& message) {
        (void)code;
        (void)message;
    }
    virtual void OnJoinedRoom() {}
    // A refused join or rejoin. IsPasswordRefusal(code) tells the wrong-password refusal apart.
    virtual void OnJoinRoomFailed(int code, const std::string& message) {
        (void)code;
        (void)message;
    }
    virtual void OnLeftRoom() {}
};

class IInRoomCallbacks {
public:
    virtual ~IInRoomCallbacks() = default;
    virtual void OnPlayerEnteredRoom(const Player& player) { (void)player; }
    // Also when the player only became inactive (player.isInactive is then set).
    virtual void OnPlayerLeftRoom(const Player& player) { (void)player; }
    virtual void OnRoomPropertiesUpdate(const Properties& changed) { (void)changed; }
    virtual void OnPlayerPropertiesUpdate(const Player& target, const Properties& changed) {
        (void)target;
        (void)changed;
    }
    virtual void OnMasterClientSwitched(const Player& newMaster) { (void)newMaster; }
};

// All four at once, for targets that want most of them.
class ICallbacks : public IConnectionCallbacks,
                   public ILobbyCallbacks,
                   public IMatchmakingCallbacks,
                   public IInRoomCallbacks {};

}  // namespace net
