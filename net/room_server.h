#pragma once
// The service side: connections, regions, the lobby, rooms and everything relayed inside them.
// It knows nothing of the transport: a transport feeds it connections and messages and gives it
// a ServerLink to answer through. Single-threaded: call everything from one thread.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "net/protocol.h"
#include "net/transport.h"

namespace net {

class RoomServer {
public:
    // What the server holds and how far it trusts a connection. The defaults let full rooms of
    // the game play (8 players, tuning records, chat and doors) with room to spare.
    struct Options {
        std::string defaultRegion = "eu";
        int maxPlayersCap = 255;  // a room's maximum players never exceeds this (0 asks for it)
        size_t maxRooms = 20000;
        // The full room list a lobby entry gets holds at most this many rooms (by name).
        size_t maxListedRooms = 500;
        // The longest a room may stay open without players (a client asks for less or none).
        int maxEmptyRoomTtlMs = 30000;
        // What a room keeps for later joiners (kept calls and instantiations); past either
        // bound, further ones are refused.
        size_t maxCachedEventsPerRoom = 4096;
        size_t maxCachedBytesPerRoom = 1024 * 1024;
        // A connection that leaves this much of what was sent to it unread is dropped.
        size_t maxQueuedBytesPerConnection = 4 * 1024 * 1024;
        // A connection that has not said hello within this many seconds is dropped.
        double helloTimeout = 5.0;
        // Actor numbers a room gives out (joins past it are refused); at most kMaxActorNumber.
        int maxActorNumber = kMaxActorNumber;
        // Wrong passwords: a connection may try `passwordBurst` at once and then one more per
        // 1 / passwordTriesPerSecond seconds; a room takes the same from all its guessers
        // together. A try past either is refused without being checked.
        double passwordBurst = 5;
        double passwordTriesPerSecond = 1;
        double roomPasswordBurst = 20;
        double roomPasswordTriesPerSecond = 5;
        size_t maxIssuedTokens = 200000;
        int maxLoggedFaultsPerConnection = 10;
        // Lines of each kind of refusal logged per 10 s window (the rest are counted).
        int maxLoggedRefusalsPerWindow = 5;
    };

    struct Stats {
        std::uint64_t messagesIn = 0;
        std::uint64_t malformedDropped = 0;
        std::uint64_t refused = 0;  // requests refused or trimmed by a rule (each logged)
        std::uint64_t streamRecordsIn = 0;
        std::uint64_t streamRecordsRelayed = 0;  // deliveries: one record to one member
        std::uint64_t streamRecordsRefused = 0;  // not from the view's owner
        std::uint64_t callsRelayed = 0;
        std::uint64_t bytesOut = 0;
    };

    // `clock` gives the server time in seconds; it stamps calls and stream records.
    RoomServer(engine::Log& log, std::function<double()> clock);
    RoomServer(engine::Log& log, std::function<double()> clock, Options options);
    ~RoomServer();
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    void SetLink(ServerLink* link) {
        link_ = link;
        arrivedSinceTick_ = true;
    }

    void OnConnect(ConnId conn);
    void OnMessage(ConnId conn, Channel channel, std::span<const std::uint8_t> bytes);
    void OnDisconnect(ConnId conn);
    // Expires inactive members and empty rooms and sends the lobby's changes. Call often
    // (every pump or service round).
    void Tick();

    double Now() const { return clock_(); }
    const Stats& stats() const { return stats_; }
    size_t ConnectionCount() const { return peers_.size(); }
    size_t RoomCount() const { return rooms_.size(); }
    bool HasRoom(const std::string& region, const std::string& name) const;
    // Kept calls and instantiations waiting for later joiners of a room (0 when no such room).
    size_t CachedEventCount(const std::string& region, const std::string& name) const;

private:
    // A budget of tries that refills over time.
    struct Bucket {
        double tokens = -1;  // not started
        double at = 0;
    };
    // A kind of log line that is written at most a few times per window, the rest counted.
    struct LogBudget {
        const char* what = "";
        double windowStart = -1;
        int logged = 0;
        int skipped = 0;
    };
    struct Actor {
        int number = 0;
        std::string userId;
        std::string token;
        std::string nick;
        Properties props;
        bool active = true;
        ConnId conn = 0;
        double inactiveSince = 0;
        std::uint32_t lastStreamSeq[2] = {0, 0};  // unreliable, reliable; per connection
        double lastStreamTime = 0;                // the stamp of its latest stream record
    };
    struct Cached {
        bool instantiation = false;
        int sender = 0;
        int viewId = 0;  // the call's view, or the root view of the instantiation
        Bytes bytes;     // the event as it is sent to a joiner
    };
    struct ServerRoom {
        std::string key, name, region;
        RoomOptions options;   // with the password removed
        std::string password;  // never sent anywhere
        Properties props;
        std::vector<std::string> lobbyKeys;
        std::map<int, Actor> actors;
        int nextActor = 1;
        int master = 0;
        std::vector<Cached> cache;
        size_t cacheBytes = 0;
        Bucket passwordTries;
        std::unordered_map<int, int> viewOwner;            // view id -> actor
        std::map<int, std::vector<std::int32_t>> objects;  // root view id -> its view ids
        double emptySince = -1;
    };
    struct Peer {
        ConnId id = 0;
        bool hello = false;
        bool closing = false;
        std::string userId, token, nick, region;
        bool inLobby = false;
        ServerRoom* room = nullptr;
        int actor = 0;
        int faultsLogged = 0;
        double connectedAt = 0;
        Bucket passwordTries;
    };

    template <class M>
    void Send(ConnId conn, const M& m, Channel ch = Channel::Reliable) {
        Bytes b = proto::Encode(m);
        SendBytes(conn, ch, b);
    }
    // Whether `bytes` more may go to `conn` now: not while it closes; one that leaves too much
    // unread is aborted instead. Counts what may go.
    bool Admit(ConnId conn, size_t bytes);
    void SendBytes(ConnId conn, Channel ch, const Bytes& bytes);
    void Broadcast(ServerRoom& room, const Bytes& bytes, int exceptActor,
                   Channel ch = Channel::Reliable);
    // To every active member but `exceptActor`, adding `count` to `*perMember` for each.
    void SendToMembers(ServerRoom& room, const Bytes& bytes, int exceptActor, Channel ch,
                       std::uint64_t* perMember, std::uint64_t count);
    void Fault(Peer& peer, const std::string& what);
    void Refuse(Peer& peer, DisconnectCause cause, const std::string& message);
    void Fail(Peer& peer, proto::FailedOp op, int code, const std::string& message);
    // Logs a refusal of a kind through its budget.
    void LogRefusal(LogBudget& budget, const std::string& line);
    bool TryAvailable(Bucket& b, double burst, double perSecond);
    void RefuseRequest(Peer& p, size_t kind, const std::string& why);
    // False (with a log line and a failure for the sender) when a relayed event would not fit.
    bool Relayable(Peer& p, const Bytes& event, const char* what);
    bool Cacheable(Peer& p, const ServerRoom& room, const Bytes& event, const char* what);
    void Uncache(ServerRoom& room, const std::function<bool(const Cached&)>& pred);
    // The room list in messages that each fit a client's limit; the first says `full`.
    void SendRoomList(const std::vector<ConnId>& to, bool full, std::vector<RoomInfo> rooms);
    void DropUnhelloed();

    void Handle(Peer& p, proto::Hello& m);
    void Handle(Peer& p, proto::Ping& m);
    void Handle(Peer& p, proto::JoinLobby& m);
    void Handle(Peer& p, proto::LeaveLobby& m);
    void Handle(Peer& p, proto::CreateRoom& m);
    void Handle(Peer& p, proto::JoinRoom& m);
    void Handle(Peer& p, proto::RejoinRoom& m);
    void Handle(Peer& p, proto::LeaveRoom& m);
    void Handle(Peer& p, proto::SetRoomProps& m);
    void Handle(Peer& p, proto::SetPlayerProps& m);
    void Handle(Peer& p, proto::SetNick& m);
    void Handle(Peer& p, proto::SetRoomFlags& m);
    void Handle(Peer& p, proto::SetMaster& m);
    void Handle(Peer& p, proto::Kick& m);
    void Handle(Peer& p, proto::Rpc& m);
    void Handle(Peer& p, proto::Stream& m);
    void Handle(Peer& p, proto::Instantiate& m);
    void Handle(Peer& p, proto::Destroy& m);
    void Handle(Peer& p, proto::DestroyPlayerObjects& m);

    bool RequireRoom(Peer& p, const char* what);
    bool IsMaster(const Peer& p) const { return p.room && p.room->master == p.actor; }
    void StripSecretPlayerProps(Peer& p, Properties& props, bool self);
    void StripServerRoomProps(Peer& p, Properties& props);
    void EnterRoom(Peer& p, ServerRoom& room, Actor& actor, bool created, bool rejoined);
    void LeaveLobbyQuietly(Peer& p);
    void RemoveFromRoom(Peer& p, bool inactive);
    void FinalRemove(ServerRoom& room, int actorNumber);
    void AfterDeparture(ServerRoom& room);
    void CloseRoom(ServerRoom& room);
    void DestroyObjects(ServerRoom& room, const std::vector<int>& roots, int exceptActor);
    int OwnerOf(const ServerRoom& room, int viewId) const;
    proto::RoomSnapshot Snapshot(const ServerRoom& room) const;
    proto::PlayerRecord Record(const ServerRoom& room, const Actor& a) const;
    RoomInfo Info(const ServerRoom& room) const;
    void MarkDirty(const ServerRoom& room);
    void FlushLobby();
    std::string IssueToken(const std::string& userId);
    std::string UniqueRoomName(const std::string& region);

    engine::Log& log_;
    std::function<double()> clock_;
    Options options_;
    ServerLink* link_ = nullptr;
    Stats stats_;
    std::vector<ConnId> fanOut_;          // the members a message goes to, kept between messages
    std::vector<ServerRoom*> tickRooms_;  // the rooms a tick walks, kept between ticks
    // What a tick finds to do depends on the clock and on what arrived; a tick at the time of
    // the last one with nothing arrived since would find nothing and is skipped.
    double lastTick_ = 0;
    bool arrivedSinceTick_ = true;
    std::unordered_map<ConnId, Peer> peers_;
    std::unordered_map<std::string, std::unique_ptr<ServerRoom>> rooms_;
    std::map<std::string, std::set<ConnId>> lobbies_;          // region -> peers in its lobby
    std::map<std::string, std::set<std::string>> dirtyRooms_;  // region -> room names
    std::unordered_map<std::string, std::string> issued_;      // token -> user id
    std::deque<std::string> issuedOrder_;
    std::uint64_t nameCounter_ = 0;
    LogBudget passwordLog_{"refused passwords"};
    LogBudget helloLog_{"connections dropped without a hello"};
    LogBudget queueLog_{"connections dropped for unread output"};
};

}  // namespace net
