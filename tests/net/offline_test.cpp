/*
 * Runs a client in offline mode, where calls that normally go to a server are answered by the
 * client itself before they return. The fixture wires one recorder to the client as callback
 * target, object handler and scene handler, so a single list holds the events in the order they
 * happened. Tests switch the mode on first, then act, and compare the list without running any
 * network loop in between. The last test instead uses a networked session, to show that the switch
 * is refused while connected.
 */
#include <gtest/gtest.h>

#include "net/testing/harness.h"

namespace net {
namespace {

using testing::Recorder;
using testing::ViewProbe;

class Offline : public ::testing::Test {
protected:
    // Declared before the client because members are initialised in declaration order and the
    // client is constructed from this log.
    engine::Log log;
    Client client{log};  // no transport at all: offline mode needs none
    Recorder events;

    void SetUp() override {
        client.AddCallbackTarget(&events);
        client.SetObjectHandler(&events);
        client.SetSceneHandler(&events);
    }
};

TEST_F(Offline, EveryCallbackRunsInsideTheCallThatCausedIt) {
    EXPECT_FALSE(client.IsConnected());
    client.SetOfflineMode(true);
    EXPECT_EQ(events.lines, std::vector<std::string>{"ConnectedToMaster"});
    EXPECT_TRUE(client.IsConnected());
    EXPECT_TRUE(client.IsConnectedAndReady());
    EXPECT_TRUE(client.OfflineMode());

    RoomOptions o;
    o.maxPlayers = 1;
    ASSERT_TRUE(client.CreateRoom("Offline", o));
    // The whole list is compared, so an extra, missing or reordered event fails the test. Creating
    // a room reports the creation first and the join second.
    EXPECT_EQ(events.lines,
              (std::vector<std::string>{"ConnectedToMaster", "CreatedRoom", "JoinedRoom"}));
    ASSERT_TRUE(client.InRoom());
    EXPECT_EQ(client.CurrentRoom()->name, "Offline");
    EXPECT_TRUE(client.IsMasterClient());
    EXPECT_EQ(client.LocalPlayer().actorNumber, 1);

    auto car = client.Instantiate("Cars/Car0", {0, 1, 0}, engine::Quaternion::identity());
    ASSERT_TRUE(car);
    // The recorded line carries the view id and the owner: actor 1 gets 1001 as the id of its
    // first object.
    EXPECT_EQ(events.lines.back(), "Instantiate Cars/Car0 1001 by 1");
    EXPECT_TRUE(client.IsMine(car->viewIds[0]));

    ViewProbe probe;
    client.RegisterView(car->viewIds[0], &probe);
    // Two calls with different targets: the first includes the caller and reaches the probe at
    // once, while the second goes to the others, and an offline room has none. The probe therefore
    // holds one method name, not two.
    client.Rpc(car->viewIds[0], "SetPartRPC", RpcTarget::AllBuffered, {Value(0), Value(1)});
    client.Rpc(car->viewIds[0], "NotHere", RpcTarget::Others, {});
    ASSERT_EQ(probe.Methods(), std::vector<std::string>{"SetPartRPC"});
    EXPECT_EQ(probe.calls[0].sender, 1);

    client.LoadLevel("Day_Car 1");
    EXPECT_EQ(events.lines.back(), "LoadLevel Day_Car 1");
    client.SetLocalPlayerProperties({{"k", Value(1)}});
    EXPECT_EQ(events.lines.back(), "PlayerProps 1 k");
    client.SetRoomProperties({{"r", Value(2)}});
    EXPECT_EQ(events.lines.back(), "RoomProps r");

    // No stream leaves an offline client and nothing waits for a Service call.
    events.Clear();
    client.Disconnect();
    // The order matters to handlers: objects are destroyed while the room still counts as joined,
    // then the room is left, then the connection ends.
    EXPECT_EQ(events.lines, (std::vector<std::string>{"Destroy 1", "LeftRoom",
                                                      "Disconnected DisconnectByClientLogic"}));
    EXPECT_FALSE(client.OfflineMode());
    EXPECT_FALSE(client.IsConnected());
    EXPECT_FALSE(client.InRoom());
}

TEST_F(Offline, LeavingTheOfflineRoomStaysOnTheMasterServer) {
    client.SetOfflineMode(true);
    ASSERT_TRUE(client.CreateRoom("Offline", {}));
    // Forget the events of connecting and creating, so the comparison covers the leave alone.
    events.Clear();
    ASSERT_TRUE(client.LeaveRoom());
    // Leaving does not end offline mode. The client reports itself back on the master server, from
    // where another room can be created.
    EXPECT_EQ(events.lines, (std::vector<std::string>{"LeftRoom", "ConnectedToMaster"}));
    EXPECT_TRUE(client.IsConnectedAndReady());
    // Switching offline mode off ends it as a requested disconnection.
    events.Clear();
    client.SetOfflineMode(false);
    EXPECT_EQ(events.lines, std::vector<std::string>{"Disconnected DisconnectByClientLogic"});
}

TEST_F(Offline, WhatOfflineModeCannotDoIsRefusedWithoutCallbacks) {
    client.SetOfflineMode(true);
    events.Clear();
    // Unlike CreateRoom, these calls need something an offline client lacks. They report it
    // through the return value alone, so a caller waiting for a failure callback would wait
    // forever.
    EXPECT_FALSE(client.JoinLobby());
    EXPECT_FALSE(client.JoinRoom("Anything"));
    EXPECT_FALSE(client.ConnectUsingSettings());
    EXPECT_FALSE(client.Rpc(1, "X", RpcTarget::All));  // not in a room
    EXPECT_TRUE(events.lines.empty());
}

TEST(OfflineSwitch, IsRefusedWhileOnline) {
    testing::NetSession s;
    auto& p = s.Add("user-a");
    ASSERT_TRUE(s.Connect(p));
    // The capture listens to the player's own log, not the server's, because the client itself
    // refuses the switch.
    engine::LogCapture cap(p.log);
    p.client->SetOfflineMode(true);
    EXPECT_FALSE(p.client->OfflineMode());
    EXPECT_TRUE(cap.Contains("offline mode can only be switched on while disconnected"));
    EXPECT_EQ(p.client->State(), ClientState::ConnectedToMaster);
}

}  // namespace
}  // namespace net
