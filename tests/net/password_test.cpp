/*
 * Checks that a room password admits those who know it and is shown to nobody else, in the lobby,
 * in the room or in the server log. The fixture connects three players; a creates the room
 * "Locked" while c watches the lobby and b stays free to join. Tests then send passwords and
 * admission flags through joins and property changes, and read the outcome from what another
 * player sees. Refused joins are recognised by code 32700, and admission by the player property
 * "Admitted".
 */
#include <gtest/gtest.h>

#include "net/testing/harness.h"

namespace net {
namespace {

using testing::GameRoomOptions;
using testing::NetSession;
using testing::TestPlayer;

constexpr const char* kSecret = "s3cr3t-pw";

// Looks for the text anywhere within a line, so a secret embedded in a longer message is found
// too.
bool LogMentions(const engine::LogCapture& cap, const std::string& text) {
    for (const auto& l : cap.lines())
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

class Password : public ::testing::Test {
protected:
    // The session comes first because the capture and the three references below are all
    // initialised from it.
    NetSession s;
    engine::LogCapture serverLines{s.serverLog};
    TestPlayer& a = s.Add("user-a");
    TestPlayer& b = s.Add("user-b");
    TestPlayer& c = s.Add("user-c");

    void SetUp() override {
        for (TestPlayer* p : {&a, &b, &c})
            ASSERT_TRUE(s.Connect(*p));
        // c enters the lobby before the room exists, so the room reaches it through the room lists
        // it is sent.
        ASSERT_TRUE(c.client->JoinLobby());
        // The room as the game's creation form makes it: the typed password goes into the
        // room's secret, "HasPassword" is what the lobby may show.
        RoomOptions o = GameRoomOptions(1);
        o.password = kSecret;
        o.customRoomProperties["HasPassword"] = Value(true);
        // Being a room property is not enough for the lobby to show it; its name must also be
        // listed here.
        o.customRoomPropertiesForLobby.push_back("HasPassword");
        ASSERT_TRUE(a.client->CreateRoom("Locked", o));
        ASSERT_TRUE(s.RunUntil([&] { return a.client->InRoom(); }));
    }
};

TEST_F(Password, TheLobbyAndTheMembersSeeOnlyThatThereIsAPassword) {
    // The lists arrive from the server, so the test waits for one before it reads the first room
    // in it.
    ASSERT_TRUE(s.RunUntil([&] { return !c.events.roomLists.empty(); }));
    const RoomInfo& info = c.events.roomLists.back().at(0);
    EXPECT_EQ(info.customProperties.at("HasPassword").Or(false), true);
    EXPECT_EQ(info.customProperties.count("Password"), 0u);
    EXPECT_TRUE(a.client->CurrentRoom()->hasPassword);
    EXPECT_EQ(a.client->CurrentRoom()->customProperties.count("Password"), 0u);
    EXPECT_EQ(a.client->CurrentRoom()->customProperties.at("HasPassword").Or(false), true);
}

TEST_F(Password, AWrongPasswordIsRefusedWithItsOwnCodeAndARightOneAdmits) {
    ASSERT_TRUE(b.client->JoinRoom("Locked", "guess"));
    ASSERT_TRUE(s.RunUntil([&] { return b.events.Has("JoinRoomFailed 32700"); }));
    EXPECT_TRUE(IsPasswordRefusal(ErrorCode::PasswordRefused));
    EXPECT_FALSE(IsPasswordRefusal(ErrorCode::GameFull));
    EXPECT_FALSE(b.client->InRoom());
    // The refused attempt must leave no trace for the members: the count stays at 1 and no arrival
    // is announced.
    EXPECT_EQ(a.client->CurrentRoom()->PlayerCount(), 1);
    EXPECT_FALSE(a.events.Has("PlayerEntered 2"));

    // The same client tries again without reconnecting, so a wrong password costs it neither its
    // connection nor its right to ask.
    ASSERT_TRUE(b.client->JoinRoom("Locked", kSecret));
    ASSERT_TRUE(s.RunUntil([&] { return b.client->InRoom(); }));
    // b did not set this flag; it comes with the join that the server accepted. The master sees
    // the same value below.
    EXPECT_EQ(b.client->LocalPlayer().customProperties.at("Admitted").Or(false), true);
    ASSERT_TRUE(s.RunUntil([&] { return a.events.Has("PlayerEntered 2"); }));
    EXPECT_EQ(a.client->CurrentRoom()->players.at(2).customProperties.at("Admitted").Or(false),
              true);
    // The typed password is not kept among the player's properties either.
    EXPECT_EQ(a.client->CurrentRoom()->players.at(2).customProperties.count("Password"), 0u);
    // The capture has been listening since before the players connected, so this covers the
    // creation of the room as well as both joins.
    EXPECT_FALSE(LogMentions(serverLines, kSecret));
}

TEST_F(Password, APasswordGivenTheOldWayAsPropertiesIsProtectedTheSameWay) {
    // Room password as the custom property "Password", typed password as the player's own.
    RoomOptions o = GameRoomOptions(2);
    o.customRoomProperties["Password"] = Value("old-way");
    ASSERT_TRUE(c.client->CreateRoom("OldWay", o));
    ASSERT_TRUE(s.RunUntil([&] { return c.client->InRoom(); }));
    EXPECT_EQ(c.client->CurrentRoom()->customProperties.count("Password"), 0u);
    EXPECT_TRUE(c.client->CurrentRoom()->hasPassword);

    b.client->SetLocalPlayerProperties({{"Password", Value("nope")}, {"Admitted", Value()}});
    ASSERT_TRUE(b.client->JoinRoom("OldWay"));
    ASSERT_TRUE(s.RunUntil([&] { return b.events.Has("JoinRoomFailed 32700"); }));
    // Replaces the wrong password among the player's own properties. The join call stays the same,
    // so the changed property is what decides the answer.
    b.client->SetLocalPlayerProperties({{"Password", Value("old-way")}});
    ASSERT_TRUE(b.client->JoinRoom("OldWay"));
    ASSERT_TRUE(s.RunUntil([&] { return b.client->InRoom(); }));
    EXPECT_EQ(c.client->CurrentRoom()->players.at(2).customProperties.count("Password"), 0u);
}

TEST_F(Password, APlayerCannotAdmitItselfButTheMasterCan) {
    // This room has no password, so a flag seen in it cannot come from a password check.
    RoomOptions open = GameRoomOptions();
    ASSERT_TRUE(b.client->CreateRoom("Open", open));
    ASSERT_TRUE(s.RunUntil([&] { return b.client->InRoom(); }));
    // Set before joining, it is stripped from the join.
    c.client->LeaveLobby();
    c.client->SetLocalPlayerProperties({{"Admitted", Value(true)}});
    s.Run(0.2);
    ASSERT_TRUE(c.client->JoinRoom("Open"));
    ASSERT_TRUE(s.RunUntil([&] { return c.client->InRoom(); }));
    EXPECT_EQ(c.client->LocalPlayer().customProperties.count("Admitted"), 0u);
    // Set inside the room, it is refused.
    c.client->SetLocalPlayerProperties({{"Admitted", Value(true)}, {"Car", Value(3)}});
    // The change carried two keys, and b is told of "Car". Waiting for that event proves the
    // request was handled before the absence of "Admitted" is checked.
    ASSERT_TRUE(s.RunUntil([&] { return b.events.Has("PlayerProps 2 Car"); }));
    EXPECT_EQ(b.client->CurrentRoom()->players.at(2).customProperties.count("Admitted"), 0u);
    EXPECT_TRUE(LogMentions(serverLines, "refused a player's own admission"));

    // b created the room and is its master, so the very key that player 2 could not set for itself
    // goes through when b sets it.
    ASSERT_TRUE(b.client->SetPlayerProperties(2, {{"Admitted", Value(true)}}));
    ASSERT_TRUE(s.RunUntil([&] { return c.events.Has("PlayerProps 2 Admitted"); }));
    EXPECT_EQ(c.client->LocalPlayer().customProperties.at("Admitted").Or(false), true);
}

TEST_F(Password, MembersCannotWriteThePasswordOrItsFlag) {
    ASSERT_TRUE(b.client->JoinRoom("Locked", kSecret));
    ASSERT_TRUE(s.RunUntil([&] { return b.client->InRoom(); }));
    // Three keys are sent by an ordinary member and only "MapIndex" gets through. Its arrival at a
    // shows that the request has been processed, so the two checks after it are not merely early.
    b.client->SetRoomProperties(
        {{"Password", Value("mine")}, {"HasPassword", Value(false)}, {"MapIndex", Value(5)}});
    ASSERT_TRUE(s.RunUntil([&] { return a.events.Has("RoomProps MapIndex"); }));
    EXPECT_EQ(a.client->CurrentRoom()->customProperties.count("Password"), 0u);
    EXPECT_EQ(a.client->CurrentRoom()->customProperties.at("HasPassword").Or(false), true);
    // And the old password still holds.
    ASSERT_TRUE(c.client->JoinRoom("Locked", "mine"));
    ASSERT_TRUE(s.RunUntil([&] { return c.events.Has("JoinRoomFailed 32700"); }));
}

}  // namespace
}  // namespace net
