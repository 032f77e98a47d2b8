/*
 * Drives the ENet transport over real UDP on loopback, with the room server, its host and the
 * clients in one process. The tests advance both ends by calling Service in turn, so each wait is
 * a polling loop that ends on a condition or a real-time limit. Hosts start on port 0, and clients
 * build their address from the port the host reports. The tests cover address parsing, an exchange
 * between two clients, a client that stops polling, and a connect with nobody listening.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "net/enet_transport.h"
#include "net/testing/harness.h"

namespace net {
namespace {

using testing::GameRoomOptions;
using testing::Recorder;
using testing::ViewProbe;

// The steady clock cannot jump when the system time is set, so the time limits hold. Its origin is
// arbitrary, which is why callers subtract a start value before handing times to the server or
// clients.
double Seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

TEST(HostPort, ParsesOnlyWellFormedAddresses) {
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        int port;
    };
    // 65536 is one past the largest 16-bit port, so narrowing before the range check would turn it
    // into 0. Port 0 is refused too, although a host may be started with it. The outputs are
    // compared just for accepted addresses, so nothing is promised about them after a refusal.
    for (const Case& c :
         {Case{"127.0.0.1:5055", true, "127.0.0.1", 5055},
          Case{"localhost:1", true, "localhost", 1}, Case{"127.0.0.1", false, "", 0},
          Case{":5055", false, "", 0}, Case{"h:0", false, "", 0}, Case{"h:65536", false, "", 0},
          Case{"h:12a", false, "", 0}, Case{"h:", false, "", 0}}) {
        std::string host;
        std::uint16_t port = 0;
        EXPECT_EQ(ParseHostPort(c.text, host, port), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(host, c.host);
            EXPECT_EQ(port, c.port);
        }
    }
}

// A room server and two clients over UDP on loopback, all serviced from this thread. Every
// loop is bounded in real time, and everything is closed when the test ends.
TEST(Udp, TwoClientsExchangeAKeptCallAndAStreamRecordThroughTheServer) {
    // Locals are destroyed in reverse order, so this log outlives the server and the host it is
    // passed to, and the host goes before the server attached to it.
    engine::Log serverLog;
    double start = Seconds();
    RoomServer server(serverLog, [start] { return Seconds() - start; });
    EnetServerHost host(serverLog);
    ASSERT_TRUE(host.Start(0, "127.0.0.1", 16));  // a free port, chosen now
    ASSERT_NE(host.Port(), 0);
    host.Attach(&server);

    engine::Log logA, logB;
    Client a(logA, std::make_unique<EnetClientLink>(logA));
    Client b(logB, std::make_unique<EnetClientLink>(logB));
    Recorder ra, rb;
    std::string address = "127.0.0.1:" + std::to_string(host.Port());
    for (auto [c, r, id] : {std::tuple{&a, &ra, "udp-a"}, std::tuple{&b, &rb, "udp-b"}}) {
        c->Settings().address = address;
        c->SetAuthUserId(id);
        c->SetSendRate(15);
        c->SetSerializationRate(15);
        c->AddCallbackTarget(r);
        c->SetObjectHandler(r);
    }
    // The condition is tested before any servicing and once more after the limit, so a result
    // produced by the last pass still counts. Server and clients get times measured from the same
    // start.
    auto runUntil = [&](const std::function<bool()>& done, double limit = 5.0) {
        double until = Seconds() + limit;
        while (Seconds() < until) {
            if (done()) return true;
            host.Service(1);
            a.Service(Seconds() - start);
            b.Service(Seconds() - start);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    };

    ASSERT_TRUE(a.ConnectUsingSettings());
    ASSERT_TRUE(b.ConnectUsingSettings());
    ASSERT_TRUE(runUntil([&] {
        return a.State() == ClientState::ConnectedToMaster &&
               b.State() == ClientState::ConnectedToMaster;
    }));
    ASSERT_TRUE(a.CreateRoom("Udp", GameRoomOptions()));
    ASSERT_TRUE(runUntil([&] { return a.InRoom(); }));
    auto car = a.Instantiate("Cars/Car0", {1, 2, 3}, engine::Quaternion::identity());
    ASSERT_TRUE(car);
    int view = car->viewIds[0];
    ViewProbe writer;
    std::int32_t n = 0;
    // The counter is incremented before it is sent, so the first record carries 1 and a received 0
    // can only mean a missing or wrong value.
    writer.toWrite = [&n] { return Args{Value(static_cast<std::uint8_t>(128)), Value(++n)}; };
    a.RegisterView(view, &writer, ViewSynchronization::Unreliable);
    a.Rpc(view, "SetTuningRPC", RpcTarget::OthersBuffered, {Value("{\"rims\":2}"), Value(0)});

    // B joins after the call was made: it must arrive with the replay.
    ViewProbe reader;
    // Registering inside the callback gives the view its reader as soon as the car appears, before
    // the replayed call for that view is handled. The rfind at position 0 is a starts-with test.
    rb.onLine = [&](const std::string& line) {
        if (line.rfind("Instantiate Cars/Car0", 0) == 0) b.RegisterView(view, &reader);
    };
    // The two cached events are the instantiation and the buffered call. Joining before both are
    // stored could deliver the call live and leave the replay untested.
    ASSERT_TRUE(runUntil([&] { return server.CachedEventCount("eu", "Udp") == 2; }));
    ASSERT_TRUE(b.JoinRoom("Udp"));
    ASSERT_TRUE(runUntil([&] { return !reader.calls.empty() && !reader.records.empty(); }));
    EXPECT_EQ(reader.calls[0].method, "SetTuningRPC");
    EXPECT_EQ(reader.calls[0].args[0].Or<std::string>(""), "{\"rims\":2}");
    EXPECT_EQ(reader.calls[0].sender, 1);
    EXPECT_EQ(reader.records[0].second.sender, 1);
    EXPECT_EQ(reader.records[0].first.at(0).Or<std::uint8_t>(0), 128);
    // Records are unreliable and B joins late, so the first one to arrive may carry any count from
    // 1 upwards.
    EXPECT_GT(reader.records[0].first.at(1).Or<std::int32_t>(0), 0);

    a.Disconnect();
    b.Disconnect();
    EXPECT_TRUE(runUntil([&] { return !a.IsConnected() && !b.IsConnected(); }));
    EXPECT_TRUE(ra.Has("Disconnected DisconnectByClientLogic"));
    // The server is waited for separately, because it may notice the departures later than the
    // clients do.
    EXPECT_TRUE(runUntil([&] { return server.ConnectionCount() == 0; }, 2.0));
    host.Stop();
}

// While the owner stops polling (the app in the background), the link's helper keeps the
// connection alive for the keep-alive time; without it the server drops the silent client.
TEST(Udp, TheKeepAliveHoldsAConnectionWhileTheOwnerDoesNotPoll) {
    for (double keepAlive : {10.0, 0.0}) {
        engine::Log log;
        double start = Seconds();
        RoomServer server(log, [start] { return Seconds() - start; });
        EnetServerHost host(log);
        ASSERT_TRUE(host.Start(0, "127.0.0.1", 4));
        // The limits must run out well within the 2 s silence below, or the pass without
        // keep-alive would still find its client connected.
        host.SetPeerTimeout(500, 1000);
        host.Attach(&server);
        Client c(log, std::make_unique<EnetClientLink>(log));
        c.Settings().address = "127.0.0.1:" + std::to_string(host.Port());
        c.SetAuthUserId("background");
        c.SetKeepAliveInBackground(keepAlive);
        ASSERT_TRUE(c.ConnectUsingSettings());
        double until = Seconds() + 5.0;
        while (Seconds() < until && c.State() != ClientState::ConnectedToMaster) {
            host.Service(1);
            c.Service(Seconds() - start);
        }
        ASSERT_EQ(c.State(), ClientState::ConnectedToMaster);
        // 2 s without a single poll of the client, the server serviced all along.
        until = Seconds() + 2.0;
        // Only the host is serviced here. A keep-alive of 10 s outlasts the 2 s gap and the
        // connection stays; with 0 nothing answers for the client and the count falls to 0.
        while (Seconds() < until)
            host.Service(5);
        if (keepAlive > 0)
            EXPECT_EQ(server.ConnectionCount(), 1u) << "keep-alive " << keepAlive;
        else
            EXPECT_EQ(server.ConnectionCount(), 0u) << "keep-alive " << keepAlive;
        host.Stop();
    }
}

TEST(Udp, NoServerMeansTheConnectFailsInBoundedTime) {
    // Take a free port and close it again, so nothing listens there.
    engine::Log log;
    std::uint16_t port;
    {
        EnetServerHost probe(log);
        ASSERT_TRUE(probe.Start(0, "127.0.0.1", 1));
        port = probe.Port();
    }
    Client c(log, std::make_unique<EnetClientLink>(log));
    c.Settings().address = "127.0.0.1:" + std::to_string(port);
    c.SetAuthUserId("lonely");
    Recorder r;
    c.AddCallbackTarget(&r);
    ASSERT_TRUE(c.ConnectUsingSettings());
    c.Disconnect();  // give up at once rather than wait for the time-out
    double until = Seconds() + 3.0;
    while (Seconds() < until && c.State() != ClientState::Disconnected) {
        // The client's clock stays at 0, so reaching Disconnected cannot depend on time passed to
        // Service.
        c.Service(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(c.State(), ClientState::Disconnected);
    EXPECT_TRUE(r.Has("Disconnected DisconnectByClientLogic"));
}

}  // namespace
}  // namespace net
