// Over UDP on loopback: idle connections from one address neither fill the server nor keep
// anybody else out. Every loop is bounded in real time; everything is closed at the end.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "net/enet_transport.h"
#include "net/testing/harness.h"

namespace net {
namespace {

using testing::GameRoomOptions;

double Seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

TEST(UdpHostile, IdleConnectionsFromOneAddressDoNotKeepOthersOut) {
    engine::Log serverLog;
    engine::LogCapture cap(serverLog);
    double start = Seconds();
    RoomServer::Options options;
    options.helloTimeout = 1.0;
    RoomServer server(
        serverLog, [start] { return Seconds() - start; }, options);
    EnetServerHost host(serverLog);
    ASSERT_TRUE(host.Start(0, "127.0.0.1", 16));
    host.SetMaxConnectionsPerAddress(4);
    host.Attach(&server);

    // Twenty connections from another loopback address that never say hello.
    ENetAddress local{};
    ASSERT_EQ(enet_address_set_host_ip(&local, "127.0.0.2"), 0);
    ENetHost* attacker = enet_host_create(&local, 32, 2, 0, 0);
    ASSERT_NE(attacker, nullptr);
    ENetAddress target{};
    enet_address_set_host_ip(&target, "127.0.0.1");
    target.port = host.Port();
    for (int i = 0; i < 20; ++i)
        ASSERT_NE(enet_host_connect(attacker, &target, 2, 0), nullptr);
    size_t most = 0;
    auto serviceAll = [&](const std::function<void()>& more) {
        host.Service(1);
        ENetEvent ev;
        while (enet_host_service(attacker, &ev, 0) > 0)
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
        if (more) more();
        most = std::max(most, server.ConnectionCount());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    double until = Seconds() + 0.5;
    while (Seconds() < until)
        serviceAll(nullptr);
    EXPECT_LE(most, 4u);
    EXPECT_TRUE(cap.Contains("per address"));

    // Meanwhile two players connect, one makes a room with a password and the other joins it.
    engine::Log logA, logB;
    Client a(logA, std::make_unique<EnetClientLink>(logA));
    Client b(logB, std::make_unique<EnetClientLink>(logB));
    for (auto [c, id] : {std::pair{&a, "udp-host"}, std::pair{&b, "udp-guest"}}) {
        c->Settings().address = "127.0.0.1:" + std::to_string(host.Port());
        c->SetAuthUserId(id);
    }
    auto runUntil = [&](const std::function<bool()>& done, double limit = 5.0) {
        double end = Seconds() + limit;
        while (Seconds() < end && !done())
            serviceAll([&] {
                a.Service(Seconds() - start);
                b.Service(Seconds() - start);
            });
        return done();
    };
    ASSERT_TRUE(a.ConnectUsingSettings());
    ASSERT_TRUE(b.ConnectUsingSettings());
    ASSERT_TRUE(runUntil([&] {
        return a.State() == ClientState::ConnectedToMaster &&
               b.State() == ClientState::ConnectedToMaster;
    }));
    RoomOptions o = GameRoomOptions();
    o.password = "secret";
    ASSERT_TRUE(a.CreateRoom("Locked", o));
    ASSERT_TRUE(runUntil([&] { return a.InRoom(); }));
    ASSERT_TRUE(b.JoinRoom("Locked", "secret"));
    EXPECT_TRUE(runUntil([&] { return b.InRoom(); }));

    // The idle ones are dropped once their time to say hello is over.
    EXPECT_TRUE(runUntil([&] { return server.ConnectionCount() == 2; }, 3.0));
    EXPECT_TRUE(cap.Contains("no hello within"));

    a.Disconnect();
    b.Disconnect();
    runUntil([&] { return server.ConnectionCount() == 0; }, 2.0);
    enet_host_destroy(attacker);
    host.Stop();
}

}  // namespace
}  // namespace net
