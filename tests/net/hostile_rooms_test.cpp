// A member who is not the master, or a request the server never answers, must not move or hold
// up anybody else.
#include <gtest/gtest.h>

#include "hostile_fixture.h"

namespace net {
namespace {

using testing::GameRoomOptions;
using testing::NetSession;
using testing::NormalPlayStillWorks;
using testing::RawPeer;
using testing::ScriptedClient;
using testing::TestPlayer;

TEST(HostileRoom, OnlyTheMasterMovesTheRoomToAnotherLevel) {
    NetSession s;
    engine::LogCapture cap(s.serverLog);
    TestPlayer& host = s.Add("host");
    TestPlayer& member = s.Add("member");
    ASSERT_TRUE(s.Connect(host) && s.Connect(member));
    host.client->SetAutomaticallySyncScene(true);
    member.client->SetAutomaticallySyncScene(true);
    ASSERT_TRUE(host.client->CreateRoom("Room", GameRoomOptions()));
    ASSERT_TRUE(s.RunUntil([&] { return host.client->InRoom(); }));
    host.client->LoadLevel("City");
    ASSERT_TRUE(member.client->JoinRoom("Room"));
    // Wait until the member has followed the first level, so the later checks compare against a
    // settled "City".
    ASSERT_TRUE(s.RunUntil([&] { return member.events.Has("LoadLevel City"); }));

    // The raw peer writes protocol messages itself, so the refusal it meets comes from the server
    // and not from a client's own checks.
    RawPeer raw(s, "attacker");
    raw.Send(proto::JoinRoom{"Room", "", {}});
    ASSERT_TRUE(raw.Await<proto::Joined>());
    // One request carries a key reserved to the master and a harmless one. The reply reports a
    // failure for the level, yet "Other" is still applied, so a refusal here does not mean that
    // nothing changed.
    raw.Send(proto::SetRoomProps{{{Keys::Level, Value("Garage")}, {"Other", Value(1)}}});
    auto refused = raw.Await<proto::OpFailed>();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, ErrorCode::InvalidOperation);
    // The checks below are for events that must not come, so they mean something only after a
    // wrong broadcast has had time to arrive.
    s.Run(0.3);
    EXPECT_FALSE(member.events.Has("LoadLevel Garage"));
    EXPECT_FALSE(host.events.Has("LoadLevel Garage"));
    const Value& level = member.client->CurrentRoom()->customProperties.at(Keys::Level);
    EXPECT_EQ(*level.As<std::string>(), "City");
    // The rest of the change is the member's to make.
    EXPECT_EQ(member.client->CurrentRoom()->customProperties.count("Other"), 1u);
    EXPECT_TRUE(cap.Contains("refused the room's level"));

    // The master still moves the room.
    host.client->LoadLevel("Hotel");
    EXPECT_TRUE(s.RunUntil([&] { return member.events.Has("LoadLevel Hotel"); }));
    EXPECT_TRUE(NormalPlayStillWorks(s, "level"));
}

TEST(HostileRoom, TheClientFollowsOnlyALevelThatTheMasterSet) {
    ScriptedClient c;
    c.client.SetAutomaticallySyncScene(true);
    ASSERT_TRUE(c.client.JoinRoom("Scripted"));
    c.Step();
    // The scripted server seats this client as actor 2 in a room of actors 1, 2 and 3 whose master
    // is actor 1.
    c.Joined(2, 1, {1, 2, 3}, {{Keys::Level, Value("City")}});
    ASSERT_TRUE(c.events.Has("LoadLevel City"));
    // The change names actor 3 as its sender. Actor 3 is not the master, so the client must ignore
    // the level even though the server passed it on.
    c.wire->Push(proto::RoomPropsChanged{3, {{Keys::Level, Value("Garage")}}});
    c.Step();
    EXPECT_FALSE(c.events.Has("LoadLevel Garage"));
    // The stored property has to stay as well as the scene, or the room state would name a level
    // that nobody was told to load.
    EXPECT_EQ(*c.client.CurrentRoom()->customProperties.at(Keys::Level).As<std::string>(), "City");
    c.wire->Push(proto::RoomPropsChanged{1, {{Keys::Level, Value("Hotel")}}});
    c.Step();
    EXPECT_TRUE(c.events.Has("LoadLevel Hotel"));
}

TEST(HostileRoom, AJoinGivenUpLeavesTheRoomThatIsGrantedLate) {
    ScriptedClient c;
    ASSERT_TRUE(c.client.JoinRoom("Slow"));
    c.Step();
    EXPECT_FALSE(c.client.JoinRoom("Other"));  // one request at a time
    // Giving up takes effect at once, without waiting for the server. A second call returns false
    // because no join is pending any more.
    ASSERT_TRUE(c.client.AbandonJoin());
    EXPECT_EQ(c.client.State(), ClientState::ConnectedToMaster);
    EXPECT_FALSE(c.client.AbandonJoin());
    // The late answer is left again at once, and the next request's answer is its own.
    c.Joined(2, 1, {1, 2});
    EXPECT_FALSE(c.client.InRoom());
    EXPECT_FALSE(c.events.Has("JoinedRoom"));
    c.Step();
    // The late grant is answered with exactly one leave, so the server does not keep a place for a
    // client that has moved on.
    EXPECT_EQ(c.wire->SentCount<proto::LeaveRoom>(), 1);
    ASSERT_TRUE(c.client.JoinRoom("Other"));
    c.Step();
    c.Joined(3, 1, {1, 3});
    EXPECT_TRUE(c.client.InRoom());
    EXPECT_TRUE(c.events.Has("JoinedRoom"));
}

}  // namespace
}  // namespace net
