/*
 * Plays out the life of a room between several clients of one NetSession and checks what each of
 * them observes: creation, joining, refusals, a change of master, removal, regions and
 * disconnection. The fixture connects three players before a test body starts, so a test can
 * create or join rooms at once. A request only starts an operation; the session has to run, mostly
 * through RunUntil, before the outcome shows in client state or recorded events. Recorded room
 * lists pile up during a test, so a step that expects a new one compares the count with that taken
 * before.
 */
#include <gtest/gtest.h>

#include "net/testing/harness.h"

namespace net {
namespace {

using testing::GameRoomOptions;
using testing::NetSession;
using testing::TestPlayer;

// The result points into `list`, so it is usable only while that vector lives unchanged. Null
// means no room has that name.
const RoomInfo* Find(const std::vector<RoomInfo>& list, const std::string& name) {
    for (const auto& r : list)
        if (r.name == name) return &r;
    return nullptr;
}

class Rooms : public ::testing::Test {
protected:
    // Has to stay declared before a, b and c: members are initialised in declaration order, and
    // those references are bound to what s.Add returns.
    NetSession s;
    TestPlayer& a = s.Add("user-a");
    TestPlayer& b = s.Add("user-b");
    TestPlayer& c = s.Add("user-c");

    void SetUp() override {
        ASSERT_TRUE(s.Connect(a));
        ASSERT_TRUE(s.Connect(b));
        ASSERT_TRUE(s.Connect(c));
    }
    // False means either that the client turned the request down at once or that the room was not
    // entered before RunUntil gave up. The wait proves entry only if `p` was outside a room
    // beforehand.
    bool Create(TestPlayer& p, const std::string& name, RoomOptions o = GameRoomOptions()) {
        if (!p.client->CreateRoom(name, o)) return false;
        return s.RunUntil([&] { return p.client->InRoom(); });
    }
    bool Join(TestPlayer& p, const std::string& name) {
        if (!p.client->JoinRoom(name)) return false;
        return s.RunUntil([&] { return p.client->InRoom(); });
    }
};

TEST_F(Rooms, CreateJoinAndTheLobbyListsOnlyListedProperties) {
    // The watcher enters the lobby before the room exists, so the creation has to reach it as an
    // update.
    ASSERT_TRUE(c.client->JoinLobby());
    ASSERT_TRUE(s.RunUntil([&] { return c.client->InLobby(); }));
    EXPECT_TRUE(c.events.Has("JoinedLobby"));

    RoomOptions o = GameRoomOptions(4);
    o.customRoomProperties["Secret"] = Value("unlisted");
    ASSERT_TRUE(Create(a, "Alpha", o));
    EXPECT_TRUE(a.events.Has("CreatedRoom"));
    EXPECT_TRUE(a.events.Has("JoinedRoom"));
    EXPECT_TRUE(a.client->IsMasterClient());
    EXPECT_EQ(a.client->LocalPlayer().actorNumber, 1);
    EXPECT_EQ(a.client->CurrentRoom()->customProperties.at("Secret").Or<std::string>(""),
              "unlisted");

    // The emptiness test must come first, as back() on an empty vector is undefined. Lists that
    // arrive without Alpha are waited past.
    ASSERT_TRUE(s.RunUntil(
        [&] { return !c.events.roomLists.empty() && Find(c.events.roomLists.back(), "Alpha"); }));
    const RoomInfo* info = Find(c.events.roomLists.back(), "Alpha");
    EXPECT_EQ(info->playerCount, 1);
    EXPECT_EQ(info->maxPlayers, 8);
    EXPECT_TRUE(info->isOpen);
    EXPECT_FALSE(info->removedFromList);
    // The 4 was given to GameRoomOptions above. The fallback handed to Or differs from the
    // expected value, here -1 against 4, so a fallback cannot pass for the real property.
    EXPECT_EQ(info->customProperties.at("MapIndex").Or<std::int32_t>(-1), 4);
    EXPECT_EQ(info->customProperties.at("HasPassword").Or(true), false);
    EXPECT_EQ(info->customProperties.count("Secret"), 0u);
    EXPECT_EQ(info->customProperties.size(), 2u);

    // The list comes as changes: a joiner changes the player count of that room only.
    size_t before = c.events.roomLists.size();
    b.client->SetLocalPlayerProperties({{"CarID", Value(3)}});  // travels with the join
    ASSERT_TRUE(Join(b, "Alpha"));
    EXPECT_EQ(b.client->LocalPlayer().customProperties.at("CarID").Or(0), 3);
    EXPECT_TRUE(b.events.Has("JoinedRoom"));
    EXPECT_FALSE(b.events.Has("CreatedRoom"));
    EXPECT_EQ(b.client->LocalPlayer().actorNumber, 2);
    EXPECT_FALSE(b.client->IsMasterClient());
    EXPECT_EQ(b.client->CurrentRoom()->PlayerCount(), 2);
    EXPECT_EQ(b.client->MasterClient()->actorNumber, 1);
    EXPECT_EQ(b.client->CurrentRoom()->players.at(1).userId, "user-a");  // ids published
    // b being in the room does not mean that a has heard of it yet, so a's own event is awaited
    // before its player list is read.
    ASSERT_TRUE(s.RunUntil([&] { return a.events.Has("PlayerEntered 2"); }));
    EXPECT_EQ(a.client->CurrentRoom()->players.at(2).customProperties.at("CarID").Or(0), 3);
    EXPECT_EQ(a.client->CurrentRoom()->players.at(2).nickName, "user-b");
    ASSERT_TRUE(s.RunUntil([&] { return c.events.roomLists.size() > before; }));
    const auto& delta = c.events.roomLists.back();
    ASSERT_EQ(delta.size(), 1u);
    EXPECT_EQ(delta[0].name, "Alpha");
    EXPECT_EQ(delta[0].playerCount, 2);

    // A listed property change reaches the lobby; an unlisted one does not.
    before = c.events.roomLists.size();
    a.client->SetRoomProperties({{"Secret", Value("changed")}});
    // That nothing arrives cannot be awaited as a condition, so the session runs for a fixed time.
    // b's event below shows that the change did go through in that time, which gives the unchanged
    // list count its meaning.
    s.Run(0.5);
    EXPECT_EQ(c.events.roomLists.size(), before);
    EXPECT_TRUE(b.events.Has("RoomProps Secret"));
    a.client->SetRoomProperties({{"MapIndex", Value(2)}});
    ASSERT_TRUE(s.RunUntil([&] { return c.events.roomLists.size() > before; }));
    EXPECT_EQ(c.events.roomLists.back()[0].customProperties.at("MapIndex").Or<std::int32_t>(0), 2);

    // Closed to joining: it leaves the list, and a join is refused.
    before = c.events.roomLists.size();
    ASSERT_TRUE(a.client->SetRoomOpen(false));
    ASSERT_TRUE(s.RunUntil([&] { return c.events.roomLists.size() > before; }));
    // The closed room arrives as an entry flagged as removed, so a reader of these lists has to
    // check the flag rather than look for a missing name.
    EXPECT_TRUE(c.events.roomLists.back()[0].removedFromList);
    // True says only that the request was started; the refusal follows as an event.
    EXPECT_TRUE(c.client->JoinRoom("Alpha"));
    ASSERT_TRUE(s.RunUntil([&] { return c.events.Has("JoinRoomFailed 32764"); }));
    EXPECT_TRUE(c.client->InLobby());  // a refused join leaves the client where it was
}

TEST_F(Rooms, RefusalsCarryTheirCodes) {
    ASSERT_TRUE(Create(a, "Alpha"));
    ASSERT_TRUE(b.client->CreateRoom("Alpha", GameRoomOptions()));
    ASSERT_TRUE(s.RunUntil([&] { return b.events.Has("CreateRoomFailed 32766"); }));
    // The refusal leaves b in the state from which it makes its next requests below.
    EXPECT_EQ(b.client->State(), ClientState::ConnectedToMaster);

    ASSERT_TRUE(b.client->JoinRoom("Nowhere"));
    ASSERT_TRUE(s.RunUntil([&] { return b.events.Has("JoinRoomFailed 32758"); }));

    RoomOptions two = GameRoomOptions();
    // b and c take both places, which makes d the one too many.
    two.maxPlayers = 2;
    ASSERT_TRUE(Create(b, "Pair", two));
    ASSERT_TRUE(Join(c, "Pair"));
    TestPlayer& d = s.Add("user-d");
    ASSERT_TRUE(s.Connect(d));
    ASSERT_TRUE(d.client->JoinRoom("Pair"));
    ASSERT_TRUE(s.RunUntil([&] { return d.events.Has("JoinRoomFailed 32765"); }));
    EXPECT_FALSE(d.client->InRoom());
}

TEST_F(Rooms, TheMasterSwitchesWhenTheMasterLeaves) {
    // The order of entry fixes the actor numbers used below: a is 1, b is 2 and c is 3.
    ASSERT_TRUE(Create(a, "Alpha"));
    ASSERT_TRUE(Join(b, "Alpha"));
    ASSERT_TRUE(Join(c, "Alpha"));
    // Only the master may set another player's properties or remove a player.
    EXPECT_FALSE(b.client->SetPlayerProperties(3, {{"k", Value(1)}}));
    EXPECT_FALSE(b.client->CloseConnection(3));

    ASSERT_TRUE(a.client->LeaveRoom(false));
    ASSERT_TRUE(s.RunUntil([&] { return a.events.Has("LeftRoom"); }));
    // Back on the master server after leaving.
    EXPECT_EQ(a.events.lines.back(), "ConnectedToMaster");
    ASSERT_TRUE(s.RunUntil([&] { return c.events.Has("MasterSwitched 2"); }));
    EXPECT_TRUE(b.events.Has("MasterSwitched 2"));
    EXPECT_TRUE(b.events.Has("PlayerLeft 1"));
    EXPECT_TRUE(b.client->IsMasterClient());
    EXPECT_EQ(c.client->MasterClient()->actorNumber, 2);

    // The master hands the role on explicitly.
    ASSERT_TRUE(b.client->SetMasterClient(3));
    // Each client learns of the change by itself, so the wait covers both the new master and the
    // old one.
    ASSERT_TRUE(
        s.RunUntil([&] { return c.client->IsMasterClient() && !b.client->IsMasterClient(); }));
    EXPECT_TRUE(b.events.Has("MasterSwitched 3"));
    EXPECT_FALSE(b.client->IsMasterClient());
}

TEST_F(Rooms, TheMasterRemovesAPlayerWhoLandsBackOnTheMasterServer) {
    ASSERT_TRUE(Create(a, "Alpha"));
    ASSERT_TRUE(Join(b, "Alpha"));
    ASSERT_TRUE(a.client->CloseConnection(2));
    // Leaving the room and reaching the master server are separate steps, so they are awaited one
    // after the other.
    ASSERT_TRUE(s.RunUntil([&] { return b.events.Has("LeftRoom"); }));
    ASSERT_TRUE(s.RunUntil([&] { return b.client->State() == ClientState::ConnectedToMaster; }));
    EXPECT_EQ(b.events.lines.back(), "ConnectedToMaster");
    EXPECT_TRUE(b.client->IsConnected());
    ASSERT_TRUE(s.RunUntil([&] { return a.events.Has("PlayerLeft 2"); }));
    EXPECT_EQ(a.client->CurrentRoom()->players.count(2), 0u);  // removed, not inactive
}

TEST_F(Rooms, EmptyRoomsCloseAtOnce) {
    ASSERT_TRUE(Create(a, "Alpha"));
    ASSERT_TRUE(s.net.Server().HasRoom("eu", "Alpha"));
    ASSERT_TRUE(a.client->LeaveRoom(true));  // inactive, but nobody active is left
    ASSERT_TRUE(s.RunUntil([&] { return !a.client->InRoom(); }));
    EXPECT_FALSE(s.net.Server().HasRoom("eu", "Alpha"));
    // The request is accepted, then fails with the same code as a join to a room that never
    // existed.
    ASSERT_TRUE(a.client->RejoinRoom("Alpha"));
    ASSERT_TRUE(s.RunUntil([&] { return a.events.Has("JoinRoomFailed 32758"); }));
}

TEST_F(Rooms, RegionsAreSeparateTagsOnOneServer) {
    TestPlayer& us = s.Add("user-us");
    // The region has to be set before Connect, which is why this player is added here and not in
    // the fixture.
    us.client->Settings().fixedRegion = "us";
    ASSERT_TRUE(s.Connect(us));
    EXPECT_EQ(us.client->CurrentRegion(), "us");
    EXPECT_EQ(a.client->CurrentRegion(), "eu");
    ASSERT_TRUE(Create(a, "Alpha"));
    // Alpha exists in "eu" only, so from "us" the answer is the one for an unknown room.
    ASSERT_TRUE(us.client->JoinRoom("Alpha"));
    ASSERT_TRUE(s.RunUntil([&] { return us.events.Has("JoinRoomFailed 32758"); }));

    TestPlayer& bad = s.Add("user-bad");
    bad.client->Settings().fixedRegion = "EU WEST!";
    // Called directly instead of through s.Connect because this connection is meant to fail. The
    // malformed region does not make the call return false; it shows up later as the disconnect
    // cause.
    ASSERT_TRUE(bad.client->ConnectUsingSettings());
    ASSERT_TRUE(s.RunUntil([&] { return bad.client->State() == ClientState::Disconnected; }));
    EXPECT_TRUE(bad.events.Has("Disconnected InvalidRegion"));
}

TEST_F(Rooms, DisconnectCausesTellARequestedDisconnectionApart) {
    a.client->Disconnect();
    EXPECT_TRUE(a.client->IsConnected());  // until the disconnection has happened
    ASSERT_TRUE(s.RunUntil([&] { return !a.client->IsConnected(); }));
    EXPECT_TRUE(a.events.Has("Disconnected DisconnectByClientLogic"));
    EXPECT_TRUE(IsClientRequested(a.client->LastDisconnectCause()));

    // Cutting the transport without any request from b is the counterpart of the Disconnect call
    // above: the cause must then not count as requested by the client.
    s.net.Cut(b.client->Transport());
    ASSERT_TRUE(s.RunUntil([&] { return !b.client->IsConnected(); }));
    EXPECT_TRUE(b.events.Has("Disconnected ClientTimeout"));
    EXPECT_FALSE(IsClientRequested(b.client->LastDisconnectCause()));
    EXPECT_EQ(b.client->NetworkPeerState(), PeerState::Disconnected);
}

}  // namespace
}  // namespace net
