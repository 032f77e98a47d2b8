/*
 * Follows a member that drops out of a room and tries to return, before and after its time to live
 * runs out. The fixture puts a in the room as actor 1 and b as actor 2 with one car, then lets the
 * tests cut b's network or make it leave. During the grace period b's entry stays in a's player
 * list, marked inactive, and a rejoin takes it over again. A plain join meets code 32749 while
 * that entry exists, and a rejoin meets 32748 once it is gone.
 */
#include <gtest/gtest.h>

#include "net/testing/harness.h"

namespace net {
namespace {

using testing::GameRoomOptions;
using testing::NetSession;
using testing::TestPlayer;

class Rejoin : public ::testing::Test {
protected:
    NetSession s;
    TestPlayer& a = s.Add("user-a");
    TestPlayer& b = s.Add("user-b");

    void SetUp() override {
        ASSERT_TRUE(s.Connect(a));
        ASSERT_TRUE(s.Connect(b));
        ASSERT_TRUE(a.client->CreateRoom("Alpha", GameRoomOptions()));  // player TTL 3000 ms
        ASSERT_TRUE(s.RunUntil([&] { return a.client->InRoom(); }));
        ASSERT_TRUE(b.client->JoinRoom("Alpha"));
        ASSERT_TRUE(s.RunUntil([&] { return b.client->InRoom(); }));
        ASSERT_TRUE(b.client->Instantiate("Cars/Car2", {}, engine::Quaternion::identity()));
        // Gives the car time to reach a before a test cuts the connection; the counts of a's
        // objects rely on it.
        s.Run(0.3);
    }
    // B's network goes away; A sees B become inactive.
    void LoseB() {
        // The two sides notice the cut separately, so both are waited for: a must see the place
        // become inactive, and b must know it is disconnected before it can connect again.
        s.net.Cut(b.client->Transport());
        ASSERT_TRUE(s.RunUntil([&] { return a.events.Has("PlayerLeft 2 inactive"); }));
        ASSERT_TRUE(s.RunUntil([&] { return !b.client->IsConnected(); }));
        // From here b's record holds only what happens after the loss, so an object found in it
        // later must have come from the replay.
        b.events.Clear();
    }
};

TEST_F(Rejoin, InsideTheTimeToLiveAJoinAnswers32749AndARejoinRestoresTheActor) {
    LoseB();
    EXPECT_TRUE(a.client->CurrentRoom()->players.at(2).isInactive);
    // Inactive members are kept in the map but not counted: the map still has an entry for actor 2
    // while the count is 1.
    EXPECT_EQ(a.client->CurrentRoom()->PlayerCount(), 1);
    EXPECT_EQ(a.events.instantiated.size(), 1u);
    EXPECT_TRUE(a.events.destroyed.empty());  // the car stays while B may come back

    ASSERT_TRUE(s.Connect(b));
    ASSERT_TRUE(b.client->JoinRoom("Alpha"));
    ASSERT_TRUE(s.RunUntil([&] { return b.events.Has("JoinRoomFailed 32749"); }));
    ASSERT_TRUE(b.client->RejoinRoom("Alpha"));
    ASSERT_TRUE(s.RunUntil([&] { return b.client->InRoom(); }));
    // The old actor number is what ties b to its car, since ownership is recorded by that number.
    EXPECT_EQ(b.client->LocalPlayer().actorNumber, 2);
    // Its own car comes back with the replay, owned by it.
    ASSERT_EQ(b.events.instantiated.size(), 1u);
    EXPECT_EQ(b.events.instantiated[0].owner, 2);
    EXPECT_TRUE(b.client->IsMine(b.events.instantiated[0].viewIds[0]));
    ASSERT_TRUE(s.RunUntil([&] { return a.events.Has("PlayerEntered 2"); }));
    EXPECT_FALSE(a.client->CurrentRoom()->players.at(2).isInactive);
}

TEST_F(Rejoin, ReconnectAndRejoinGoesBackIntoTheLastRoom) {
    LoseB();
    // A single call does both steps and takes no room name, because the client remembers the room
    // it was in.
    ASSERT_TRUE(b.client->ReconnectAndRejoin());
    ASSERT_TRUE(s.RunUntil([&] { return b.client->InRoom(); }));
    EXPECT_EQ(b.client->CurrentRoom()->name, "Alpha");
    EXPECT_EQ(b.client->LocalPlayer().actorNumber, 2);
}

TEST_F(Rejoin, AfterTheTimeToLiveTheMemberIsGoneAndARejoinIsRefused) {
    LoseB();
    // Just past the 3000 ms that the place is held.
    s.Run(3.1);
    EXPECT_TRUE(a.events.Has("PlayerLeft 2"));
    EXPECT_EQ(a.client->CurrentRoom()->players.count(2), 0u);
    EXPECT_EQ(a.events.destroyed.size(), 1u);  // its car is cleaned up now
    // The cached instantiation has to go with the member, or later joiners would be sent a car
    // whose owner no longer exists.
    EXPECT_EQ(s.net.Server().CachedEventCount("eu", "Alpha"), 0u);

    ASSERT_TRUE(s.Connect(b));
    ASSERT_TRUE(b.client->RejoinRoom("Alpha"));
    ASSERT_TRUE(s.RunUntil([&] { return b.events.Has("JoinRoomFailed 32748"); }));
    ASSERT_TRUE(b.client->JoinRoom("Alpha"));
    ASSERT_TRUE(s.RunUntil([&] { return b.client->InRoom(); }));
    // Numbers are not reused: a is 1, the lost place was 2, so the same user comes back as 3 and
    // has no claim on what 2 owned.
    EXPECT_EQ(b.client->LocalPlayer().actorNumber, 3);  // a new member
}

TEST_F(Rejoin, NamingAPublishedUserIdDoesNotGrantTheRejoin) {
    LoseB();
    std::string published = a.client->CurrentRoom()->players.at(2).userId;
    ASSERT_EQ(published, "user-b");
    // A second, separate client that gives the same user id as b. Members can read that id from
    // the room, so it cannot serve as proof of identity.
    TestPlayer& thief = s.Add(published);
    ASSERT_TRUE(s.Connect(thief));
    ASSERT_TRUE(thief.client->JoinRoom("Alpha"));
    ASSERT_TRUE(s.RunUntil([&] { return thief.events.Has("JoinRoomFailed 32749"); }));
    // The plain join was answered as if it came from b, but taking over the place needs more than
    // the id and is denied.
    ASSERT_TRUE(thief.client->RejoinRoom("Alpha"));
    ASSERT_TRUE(s.RunUntil([&] {
        return thief.events.Has("JoinRoomFailed " + std::to_string(ErrorCode::RejoinDenied));
    }));
    EXPECT_FALSE(thief.client->InRoom());
    // The failed attempt must not use up or remove the waiting place, as b still needs it below.
    EXPECT_TRUE(a.client->CurrentRoom()->players.at(2).isInactive);

    // The real owner of the identity still gets back in.
    ASSERT_TRUE(s.Connect(b));
    ASSERT_TRUE(b.client->RejoinRoom("Alpha"));
    ASSERT_TRUE(s.RunUntil([&] { return b.client->InRoom(); }));
}

TEST_F(Rejoin, LeavingAsAnInactiveMemberKeepsThePlaceLeavingForGoodDoesNot) {
    // The argument asks to keep the place, so a sees the same inactive state as after a lost
    // network, though b stays connected.
    ASSERT_TRUE(b.client->LeaveRoom(true));
    ASSERT_TRUE(s.RunUntil([&] { return a.events.Has("PlayerLeft 2 inactive"); }));
    ASSERT_TRUE(s.RunUntil([&] { return b.client->State() == ClientState::ConnectedToMaster; }));
    ASSERT_TRUE(b.client->RejoinRoom("Alpha"));
    ASSERT_TRUE(s.RunUntil([&] { return b.client->InRoom(); }));
    EXPECT_EQ(b.client->LocalPlayer().actorNumber, 2);

    // Without that request the entry disappears from a's map instead of being marked inactive.
    ASSERT_TRUE(b.client->LeaveRoom(false));
    ASSERT_TRUE(s.RunUntil([&] { return a.events.Has("PlayerLeft 2"); }));
    EXPECT_EQ(a.client->CurrentRoom()->players.count(2), 0u);
}

}  // namespace
}  // namespace net
