/*
 * Gives fixed text for connection states and disconnect causes, and answers two lookups on a
 * room's member map. The name functions return string literals, so a caller neither frees nor
 * copies them. The two room lookups treat inactive members differently: the count leaves them out,
 * while the search by actor number still finds them.
 */
#include "net/types.h"

#include "net/errors.h"

namespace net {

const char* ClientStateName(ClientState state) {
    switch (state) {
        case ClientState::Disconnected:
            return "Disconnected";
        case ClientState::ConnectingToMaster:
            return "ConnectingToMaster";
        case ClientState::Authenticating:
            return "Authenticating";
        case ClientState::ConnectedToMaster:
            return "ConnectedToMaster";
        case ClientState::JoiningLobby:
            return "JoiningLobby";
        case ClientState::JoinedLobby:
            return "JoinedLobby";
        case ClientState::Joining:
            return "Joining";
        case ClientState::Joined:
            return "Joined";
        case ClientState::Leaving:
            return "Leaving";
        case ClientState::Disconnecting:
            return "Disconnecting";
    }
    // Only a number outside the enumerators, such as a cast byte, gets here. The switch has no
    // default label, so a compiler can warn when a new state lacks a case.
    return "Unknown";
}

const char* DisconnectCauseName(DisconnectCause cause) {
    switch (cause) {
        case DisconnectCause::None:
            return "None";
        case DisconnectCause::DisconnectByClientLogic:
            return "DisconnectByClientLogic";
        case DisconnectCause::DisconnectByServerLogic:
            return "DisconnectByServerLogic";
        case DisconnectCause::ClientTimeout:
            return "ClientTimeout";
        case DisconnectCause::ServerTimeout:
            return "ServerTimeout";
        case DisconnectCause::ExceptionOnConnect:
            return "ExceptionOnConnect";
        case DisconnectCause::Exception:
            return "Exception";
        case DisconnectCause::InvalidRegion:
            return "InvalidRegion";
        case DisconnectCause::InvalidAuthentication:
            return "InvalidAuthentication";
    }
    return "Unknown";
}

int Room::PlayerCount() const {
    int n = 0;
    // No running count is stored, so each call walks the map: three members with one inactive give
    // 2, while players.size() is 3.
    for (const auto& [actor, p] : players)
        if (!p.isInactive) ++n;
    return n;
}

// The pointer leads into the map's own node: it stays valid while other players come and go, and
// dangles once this one is erased.
const Player* Room::GetPlayer(int actorNumber) const {
    auto it = players.find(actorNumber);
    return it == players.end() ? nullptr : &it->second;
}

}  // namespace net
