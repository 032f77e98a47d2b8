// Rooms, the lobby and the server's memory stay bounded whatever a client sends, and every
// message the server builds fits a client's limit.
#include <gtest/gtest.h>

#include "hostile_fixture.h"
#include "net/request_check.h"

namespace net {
namespace {

using testing::GameRoomOptions;
using testing::NetSession;
using testing::NormalPlayStillWorks;
using testing::RawPeer;
using testing::TestPlayer;

// A property value of about `bytes` bytes as encoded.
Value Blob(size_t bytes) {
    StringArray parts;
    while (bytes > 0) {
        size_t n = std::min(bytes, kMaxStringBytes - 64);
        parts.push_back(std::string(n, 'x'));
        bytes -= n;
    }
    return Value(std::move(parts));
}

InProcessNetwork::Options WithServer(RoomServer::Options server) {
    InProcessNetwork::Options o;
    o.server = server;
    return o;
}

TEST(HostileLimits, OversizedRoomPropertiesAreRefusedAndAFullRoomStaysJoinable) {
    NetSession s;
    RawPeer raw(s, "attacker");
    raw.Send(proto::CreateRoom{"Heavy", GameRoomOptions(), {}});
    ASSERT_TRUE(raw.Await<proto::Joined>());
    // Three 32 KB properties: each one over the limit of a property.
    for (const char* key : {"A", "B", "C"}) {
        raw.Send(proto::SetRoomProps{{{key, Blob(32 * 1024)}}});
        auto refused = raw.Await<proto::OpFailed>();
        ASSERT_TRUE(refused) << key;
        EXPECT_EQ(refused->code, ErrorCode::LimitExceeded);
    }
    // Properties that fit one by one, up to the room's total.
    raw.Send(proto::SetRoomProps{{{"A", Blob(7 * 1024)}}});
    raw.Send(proto::SetRoomProps{{{"B", Blob(7 * 1024)}}});
    raw.Send(proto::SetRoomProps{{{"C", Blob(7 * 1024)}}});
    auto refused = raw.Await<proto::OpFailed>();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, ErrorCode::LimitExceeded);

    // Seven players with a full set of player properties each, and then an eighth: every join
    // answer fits, so each joiner gets the whole room.
    std::vector<TestPlayer*> players;
    for (int i = 0; i < 7; ++i) {
        TestPlayer& p = s.Add("heavy-" + std::to_string(i));
        ASSERT_TRUE(s.Connect(p));
        ASSERT_TRUE(p.client->SetLocalPlayerProperties({{"Tuning", Blob(7 * 1024)}}));
        EXPECT_FALSE(p.client->SetLocalPlayerProperties({{"More", Blob(2 * 1024)}}));
        ASSERT_TRUE(p.client->JoinRoom("Heavy"));
        ASSERT_TRUE(s.RunUntil([&] { return p.client->InRoom(); })) << i;
        players.push_back(&p);
    }
    const Room* room = players.back()->client->CurrentRoom();
    EXPECT_EQ(room->players.size(), 8u);
    EXPECT_EQ(room->customProperties.count("B"), 1u);
    for (const auto& [n, pl] : room->players) {
        if (n == 1) continue;
        EXPECT_EQ(pl.customProperties.count("Tuning"), 1u) << n;
    }
    EXPECT_EQ(raw.undecodable, 0);
    EXPECT_TRUE(NormalPlayStillWorks(s, "props"));
}

TEST(HostileLimits, ARoomCannotHideTheOthersInTheLobby) {
    NetSession s;
    RawPeer raw(s, "attacker");
    // Lobby-listed properties over the limit are refused with the creation.
    RoomOptions poisoned = GameRoomOptions();
    poisoned.customRoomProperties["Ad"] = Blob(6000);
    poisoned.customRoomPropertiesForLobby.push_back("Ad");
    raw.Send(proto::CreateRoom{"Poison", poisoned, {}});
    auto refused = raw.Await<proto::OpFailed>();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->op, proto::FailedOp::Create);
    EXPECT_EQ(refused->code, ErrorCode::LimitExceeded);

    // Rooms kept empty for a day, with as much listed as a room may have: together over the
    // limit of one message, so the list comes in parts, and the rooms go within the cap.
    const int rooms = 80;
    for (int i = 0; i < rooms; ++i) {
        RoomOptions o = GameRoomOptions();
        o.emptyRoomTtl = 24 * 3600 * 1000;
        o.customRoomProperties["Ad"] = Blob(900);
        o.customRoomPropertiesForLobby.push_back("Ad");
        raw.Send(proto::CreateRoom{"Empty " + std::to_string(i), o, {}});
        ASSERT_TRUE(raw.Await<proto::Joined>()) << i;
        raw.Send(proto::LeaveRoom{false});
        ASSERT_TRUE(raw.Await<proto::Left>()) << i;
    }
    EXPECT_EQ(s.net.Server().RoomCount(), static_cast<size_t>(rooms));
    TestPlayer& viewer = s.Add("viewer");
    ASSERT_TRUE(s.Connect(viewer));
    ASSERT_TRUE(viewer.client->JoinLobby());
    ASSERT_TRUE(s.RunUntil([&] { return viewer.events.roomLists.size() >= 2; }));
    size_t listed = 0;
    for (const auto& list : viewer.events.roomLists)
        listed += list.size();
    EXPECT_EQ(listed, static_cast<size_t>(rooms));
    // The day asked for is cut to the server's cap.
    s.Run(RoomServer::Options{}.maxEmptyRoomTtlMs / 1000.0 + 0.5, 0.05);
    EXPECT_EQ(s.net.Server().RoomCount(), 0u);
    EXPECT_TRUE(NormalPlayStillWorks(s, "lobby"));
}

TEST(HostileLimits, KeptCallsStopAtTheRoomsByteLimit) {
    NetSession s;
    RawPeer raw(s, "attacker");
    RoomOptions o = GameRoomOptions();
    o.cleanupCacheOnLeave = false;
    raw.Send(proto::CreateRoom{"Hoard", o, {}});
    ASSERT_TRUE(raw.Await<proto::Joined>());
    Args big;
    for (int i = 0; i < 3; ++i)
        big.push_back(Value(std::string(15000, 'k')));
    for (int i = 0; i < 40; ++i)
        raw.Send(proto::Rpc{5, "Hoard", big, RpcTarget::OthersBuffered});
    raw.Drain();
    int refusals = raw.SeenCount<proto::OpFailed>();
    size_t kept = s.net.Server().CachedEventCount("eu", "Hoard");
    EXPECT_GT(refusals, 0);
    EXPECT_EQ(kept + static_cast<size_t>(refusals), 40u);
    EXPECT_LE(kept * 45000, RoomServer::Options{}.maxCachedBytesPerRoom);
    EXPECT_TRUE(NormalPlayStillWorks(s, "kept"));
}

TEST(HostileLimits, AConnectionThatReadsNothingIsDropped) {
    RoomServer::Options server;
    server.maxQueuedBytesPerConnection = 256 * 1024;
    NetSession s(WithServer(server));
    engine::LogCapture cap(s.serverLog);
    RawPeer owner(s, "owner");
    RoomOptions o = GameRoomOptions();
    o.emptyRoomTtl = 20000;
    o.customRoomProperties["Ad"] = Blob(900);
    o.customRoomPropertiesForLobby.push_back("Ad");
    owner.Send(proto::CreateRoom{"Listed", o, {}});
    ASSERT_TRUE(owner.Await<proto::Joined>());

    RawPeer raw(s, "attacker");
    for (int i = 0; i < 1000; ++i)
        raw.Send(proto::JoinLobby{});
    s.Run(0.2);  // the attacker reads nothing meanwhile
    EXPECT_TRUE(cap.Contains("bytes sent to it are unread"));
    EXPECT_EQ(s.net.Server().ConnectionCount(), 1u);
    raw.Drain();
    EXPECT_TRUE(raw.disconnected);
    EXPECT_TRUE(NormalPlayStillWorks(s, "unread"));
}

}  // namespace
}  // namespace net
