// The room server over UDP with a send tick: what a service call takes in and what the rooms
// relay, seen by raw ENet players that speak the protocol message by message. Every loop is
// bounded in real time; everything is closed when a test ends.
#include <arpa/inet.h>
#include <enet/enet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/enet_transport.h"
#include "net/protocol.h"
#include "net/testing/harness.h"

namespace net {
namespace {

double Seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// One player: an ENet host of its own and what it received, decoded, in order of arrival.
struct RawPlayer {
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    bool connected = false, disconnected = false;
    bool pumped = true;  // false: never serviced, so it acknowledges nothing
    int actor = 0;
    std::vector<proto::ServerMessage> got;
    std::vector<int> channels;  // of each message in `got`

    explicit RawPlayer(std::uint16_t port) {
        host = enet_host_create(nullptr, 1, 2, 0, 0);
        ENetAddress a{};
        enet_address_set_host_ip(&a, "127.0.0.1");
        a.port = port;
        if (host) peer = enet_host_connect(host, &a, 2, 0);
    }
    ~RawPlayer() {
        if (host) enet_host_destroy(host);
    }
    RawPlayer(const RawPlayer&) = delete;
    RawPlayer& operator=(const RawPlayer&) = delete;

    template <class M>
    void Send(const M& m, bool reliable = true) {
        Bytes b = proto::Encode(m);
        ENetPacket* p =
            enet_packet_create(b.data(), b.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        enet_peer_send(peer, reliable ? 0 : 1, p);
        enet_host_flush(host);
    }
    void Pump() {
        if (!pumped || !host) return;
        ENetEvent ev;
        while (enet_host_service(host, &ev, 0) > 0) {
            if (ev.type == ENET_EVENT_TYPE_CONNECT) connected = true;
            if (ev.type == ENET_EVENT_TYPE_DISCONNECT) disconnected = true;
            if (ev.type != ENET_EVENT_TYPE_RECEIVE) continue;
            proto::ServerMessage m;
            std::string error;
            if (proto::Decode({ev.packet->data, ev.packet->dataLength}, m, error)) {
                if (auto* j = std::get_if<proto::Joined>(&m)) actor = j->actor;
                got.push_back(std::move(m));
                channels.push_back(ev.channelID);
            }
            enet_packet_destroy(ev.packet);
        }
    }
    template <class M>
    std::vector<const M*> All() const {
        std::vector<const M*> out;
        for (const auto& m : got)
            if (auto* x = std::get_if<M>(&m)) out.push_back(x);
        return out;
    }
    int View() const { return actor * kViewIdsPerActor + 1; }
};

// A room server behind an ENet host with a send tick, and its players.
class SendTick : public ::testing::Test {
protected:
    void StartServer(double tick, RoomServer::Options options = {}) {
        const double start = Seconds();
        server = std::make_unique<RoomServer>(
            log, [start] { return Seconds() - start; }, options);
        host = std::make_unique<EnetServerHost>(log);
        ASSERT_TRUE(host->Start(0, "127.0.0.1", 16));
        host->SetFlushInterval(tick);
        host->Attach(server.get());
    }
    void TearDown() override {
        players.clear();
        if (host) host->Stop();
    }
    bool RunUntil(const std::function<bool()>& done, double limit = 5.0) {
        const double until = Seconds() + limit;
        while (Seconds() < until) {
            if (done()) return true;
            host->Service(5);
            for (auto& p : players)
                p->Pump();
        }
        return done();
    }
    // Connects, says hello and enters room "R" (the first player creates it), one at a time
    // so that connection ids follow the order of the players.
    RawPlayer& Join() {
        players.push_back(std::make_unique<RawPlayer>(host->Port()));
        RawPlayer& p = *players.back();
        EXPECT_TRUE(RunUntil([&] { return p.connected; }));
        proto::Hello h;
        h.userId = "tick-" + std::to_string(players.size());
        p.Send(h);
        EXPECT_TRUE(RunUntil([&] { return !p.All<proto::Welcome>().empty(); }));
        if (players.size() == 1)
            p.Send(proto::CreateRoom{"R", testing::GameRoomOptions(), {}});
        else
            p.Send(proto::JoinRoom{"R", "", {}});
        EXPECT_TRUE(RunUntil([&] { return p.actor != 0; }));
        p.Send(proto::Instantiate{"Cars/Car0", {}, {}, 0, {p.View()}, {}});
        return p;
    }
    static proto::Stream StreamOf(const RawPlayer& p, std::uint32_t seq, bool reliable) {
        proto::Stream s;
        s.seq = seq;
        s.reliable = reliable;
        s.records.push_back(proto::StreamRecord{p.View(), {Value(static_cast<std::int32_t>(seq))}});
        return s;
    }

    engine::Log log;
    std::unique_ptr<RoomServer> server;
    std::unique_ptr<EnetServerHost> host;
    std::vector<std::unique_ptr<RawPlayer>> players;
};

// The sequence numbers of what `to` received from actor `from` on the stream of one kind.
std::vector<std::uint32_t> SeqsFrom(const RawPlayer& to, int from, bool reliable) {
    std::vector<std::uint32_t> seqs;
    for (size_t i = 0; i < to.got.size(); ++i) {
        auto* e = std::get_if<proto::StreamEvent>(&to.got[i]);
        if (!e || e->sender != from || e->reliable != reliable) continue;
        EXPECT_EQ(to.channels[i], reliable ? 0 : 1) << "the stream keeps its channel";
        seqs.push_back(e->seq);
    }
    return seqs;
}

TEST_F(SendTick, EveryRecordReachesEachOtherMemberOnceInOrderOnItsChannel) {
    StartServer(0.02);
    for (int i = 0; i < 4; ++i)
        Join();
    ASSERT_TRUE(RunUntil([&] {
        for (auto& p : players)
            if (p->All<proto::InstantiateEvt>().size() < 3) return false;
        return true;
    }));
    constexpr std::uint32_t kMessages = 40;
    for (bool reliable : {false, true}) {
        // Several messages of every player within each tick, so that they share datagrams.
        for (std::uint32_t seq = 1; seq <= kMessages; ++seq) {
            for (auto& p : players)
                p->Send(StreamOf(*p, seq, reliable), reliable);
            if (seq % 4 == 0) host->Service(5);
            for (auto& p : players)
                p->Pump();
        }
        auto complete = [&] {
            for (auto& to : players)
                for (auto& from : players)
                    if (to != from && SeqsFrom(*to, from->actor, reliable).size() < kMessages)
                        return false;
            return true;
        };
        RunUntil(complete, 2.0);
        for (auto& to : players)
            for (auto& from : players) {
                const auto seqs = SeqsFrom(*to, from->actor, reliable);
                if (to == from) {
                    EXPECT_TRUE(seqs.empty()) << "nobody gets its own records back";
                    continue;
                }
                // Once each and in order; the unreliable kind may lose one on the way.
                for (size_t i = 1; i < seqs.size(); ++i)
                    EXPECT_LT(seqs[i - 1], seqs[i]) << to->actor << " from " << from->actor;
                if (reliable)
                    EXPECT_EQ(seqs.size(), kMessages) << to->actor << " from " << from->actor;
                else
                    EXPECT_GE(seqs.size(), kMessages * 9 / 10)
                        << to->actor << " from " << from->actor;
            }
    }
    EXPECT_EQ(server->stats().streamRecordsRelayed, 2u * kMessages * 4 * 3);
}

TEST_F(SendTick, ARefusedConnectionGetsItsAnswerBeforeTheDisconnect) {
    StartServer(0.05);
    players.push_back(std::make_unique<RawPlayer>(host->Port()));
    RawPlayer& p = *players.back();
    ASSERT_TRUE(RunUntil([&] { return p.connected; }));
    proto::Hello h;
    h.protocol = proto::kProtocolVersion + 1;
    h.userId = "old";
    p.Send(h);
    ASSERT_TRUE(RunUntil([&] { return p.disconnected; }));
    ASSERT_EQ(p.All<proto::Refused>().size(), 1u);
    EXPECT_EQ(p.All<proto::Refused>()[0]->cause,
              static_cast<std::uint8_t>(DisconnectCause::InvalidAuthentication));
}

// Datagrams that bring nothing (here, junk from another socket) must not hold back a message
// that arrived behind them until the next tick: one service call takes in the whole batch.
TEST_F(SendTick, OneCallTakesInMoreThanOneRoundOfDatagrams) {
    StartServer(0.02);
    RawPlayer& p = Join();
    ASSERT_TRUE(RunUntil([&] { return server->stats().messagesIn == 3; }));  // and instantiated
    int junk = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(junk, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(host->Port());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const std::uint8_t byte = 0;
    for (int i = 0; i < 1000; ++i)
        sendto(junk, &byte, 1, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    close(junk);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto before = server->stats().messagesIn;
    p.Send(proto::Ping{42.0});
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // the tick is due
    host->Service(0);
    EXPECT_EQ(server->stats().messagesIn, before + 1);
    // The answer went out in the same call: the player gets it with no more service calls.
    const double until = Seconds() + 1.0;
    while (p.All<proto::Pong>().empty() && Seconds() < until)
        p.Pump();
    ASSERT_EQ(p.All<proto::Pong>().size(), 1u);
    EXPECT_EQ(p.All<proto::Pong>()[0]->clientTime, 42.0);
}

// A record for several members is held as one packet until the tick. Handing over one
// member's share early (its drop) must neither free the packet under the others nor lose it.
TEST_F(SendTick, ADroppedMemberGetsItsShareBeforeLeavingAndTheOthersAtTheTick) {
    StartServer(0.2);
    RawPlayer& a = Join();
    RawPlayer& b = Join();
    RawPlayer& c = Join();
    ASSERT_TRUE(RunUntil([&] { return c.All<proto::InstantiateEvt>().size() == 2; }));
    host->Service(1000);  // a tick went out just now; the next is 0.2 s away
    a.Send(StreamOf(a, 1, false), false);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    host->Service(0);  // takes the record in and holds it
    ASSERT_EQ(server->stats().streamRecordsRelayed, 2u);
    host->Drop(2);  // b, the second to connect
    ASSERT_TRUE(RunUntil([&] { return b.disconnected && !SeqsFrom(c, a.actor, false).empty(); }));
    EXPECT_EQ(SeqsFrom(b, a.actor, false), std::vector<std::uint32_t>{1});
    EXPECT_EQ(SeqsFrom(c, a.actor, false), std::vector<std::uint32_t>{1});
}

// A member that reads nothing is aborted for its unread output while a record for it and for
// another member is held: the other still gets the record and every call, in order, and what
// was counted against it goes back to nothing.
TEST_F(SendTick, AnAbortedReaderFreesItsShareAndTheOthersStillGetTheirs) {
    RoomServer::Options o;
    o.maxQueuedBytesPerConnection = 8000;
    StartServer(0.02, o);
    RawPlayer& a = Join();
    RawPlayer& b = Join();
    RawPlayer& c = Join();
    ASSERT_TRUE(RunUntil([&] { return c.All<proto::InstantiateEvt>().size() == 2; }));
    c.pumped = false;  // from now on it acknowledges nothing
    constexpr std::uint32_t kRounds = 20;
    for (std::uint32_t i = 1; i <= kRounds; ++i) {
        a.Send(StreamOf(a, i, false), false);
        a.Send(proto::Rpc{a.View(),
                          "Big",
                          {Value(std::string(1000, 'x')), Value(std::int32_t(i))},
                          RpcTarget::Others});
        host->Service(30);  // one tick per round
        a.Pump();
        b.Pump();
    }
    EXPECT_TRUE(RunUntil([&] {
        return server->ConnectionCount() == 2 && b.All<proto::RpcEvent>().size() == kRounds;
    }));
    const auto calls = b.All<proto::RpcEvent>();
    ASSERT_EQ(calls.size(), kRounds);
    for (std::uint32_t i = 0; i < kRounds; ++i)
        EXPECT_EQ(calls[i]->args.at(1).Or<std::int32_t>(0), static_cast<std::int32_t>(i + 1));
    const auto seqs = SeqsFrom(b, a.actor, false);
    EXPECT_GE(seqs.size(), kRounds * 9 / 10);
    for (size_t i = 1; i < seqs.size(); ++i)
        EXPECT_LT(seqs[i - 1], seqs[i]);
    EXPECT_TRUE(RunUntil([&] { return host->QueuedBytes(2) == 0; }));
    EXPECT_EQ(host->QueuedBytes(3), 0u);
}

}  // namespace
}  // namespace net
