// The server's tick is skipped when it is at the time of the last one and nothing arrived
// since; each case here is something a tick must still do after an earlier tick.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/net/server_on_clock.h"

namespace net {
namespace {

class ServerTick : public testing::ServerOnClock {
protected:
    ServerTick() : ServerOnClock(50.0) {}

    // How many messages of kind M connection `c` was sent since the last Clear.
    template <class M>
    int Count(ConnId c, M* last = nullptr) {
        int n = 0;
        for (const Bytes& b : link.sent[c]) {
            proto::ServerMessage msg;
            std::string error;
            if (!proto::Decode(b, msg, error)) continue;
            if (auto* m = std::get_if<M>(&msg)) {
                ++n;
                if (last) *last = *m;
            }
        }
        return n;
    }
};

TEST_F(ServerTick, ARoomMadeAtTheTimeOfTheLastTickIsListedAtTheNextTick) {
    Connect(1, "watcher");
    Feed(1, proto::Encode(proto::JoinLobby{}));
    Connect(2, "host");
    server.Tick();
    link.sent.clear();
    server.Tick();  // nothing new, same time
    EXPECT_EQ(Count<proto::RoomList>(1), 0);

    RoomOptions o;
    o.maxPlayers = 4;
    Feed(2, proto::Encode(proto::CreateRoom{"R", o, {}}));
    EXPECT_EQ(Count<proto::RoomList>(1), 0);  // lobby changes go out with the tick
    server.Tick();
    proto::RoomList list;
    ASSERT_EQ(Count<proto::RoomList>(1, &list), 1);
    ASSERT_EQ(list.rooms.size(), 1u);
    EXPECT_EQ(list.rooms[0].name, "R");
}

TEST_F(ServerTick, AnInactiveMemberExpiresAtTheFirstTickPastItsTimeWithNothingArrived) {
    Connect(1, "a");
    Connect(2, "b");
    RoomOptions o;
    o.maxPlayers = 4;
    o.playerTtl = 1000;
    Feed(1, proto::Encode(proto::CreateRoom{"R", o, {}}));
    Feed(2, proto::Encode(proto::JoinRoom{"R", "", {}}));
    server.OnDisconnect(2);
    server.Tick();
    link.sent.clear();
    struct Step {
        double at;
        int leftForGood;
    };
    for (const Step& k : {Step{50.5, 0}, Step{50.5, 0}, Step{51.0, 1}, Step{51.0, 0}}) {
        now = k.at;
        link.sent.clear();
        server.Tick();
        proto::PlayerLeft left;
        EXPECT_EQ(Count<proto::PlayerLeft>(1, &left), k.leftForGood) << k.at;
        if (k.leftForGood) {
            EXPECT_EQ(left.actor, 2);
            EXPECT_FALSE(left.inactive);
        }
    }
}

TEST_F(ServerTick, AConnectionWithoutHelloIsDroppedWhenTheClockPassesItsDeadline) {
    server.OnConnect(7);
    server.Tick();
    now += RoomServer::Options{}.helloTimeout / 2;
    server.Tick();
    server.Tick();
    EXPECT_TRUE(link.dropped.empty());
    now += RoomServer::Options{}.helloTimeout / 2;
    server.Tick();
    EXPECT_EQ(link.dropped, std::vector<ConnId>{7});
    server.Tick();
    EXPECT_EQ(link.dropped.size(), 1u);  // once
}

}  // namespace
}  // namespace net
