/*
 * Checks how a client behaves towards its own caller: how callback targets are run, how the
 * master's level reaches a joiner, and which states a connection passes through and which requests
 * it refuses meanwhile. Recorder turns callbacks into text lines that the tests compare. In
 * offline mode events arrive inside the call that causes them. Without a transport they wait for
 * Service, and with a NetSession a request completes only as the session is stepped.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "net/testing/harness.h"

namespace net {
namespace {

using testing::GameRoomOptions;
using testing::NetSession;
using testing::Recorder;
using testing::TestPlayer;

TEST(Callbacks, TargetsAddedOrRemovedInsideACallbackAreSafe) {
    engine::Log log;
    Client client(log);
    Recorder first, second;
    auto third = std::make_unique<Recorder>();
    // The first target removes (and frees) the third and adds the second while being called.
    first.onLine = [&](const std::string& line) {
        // The hook also sees later lines such as JoinedRoom, and by then `third` is null, so only
        // the first event may change the list.
        if (line != "ConnectedToMaster") return;
        client.RemoveCallbackTarget(third.get());
        third.reset();
        client.AddCallbackTarget(&second);
    };
    client.AddCallbackTarget(&first);
    // Added after `first`, so its turn in the same event is still to come when `first` frees it.
    // Calling it then would touch freed memory.
    client.AddCallbackTarget(third.get());
    client.SetOfflineMode(true);
    EXPECT_TRUE(first.Has("ConnectedToMaster"));
    EXPECT_TRUE(second.lines.empty());  // added during the event: called from the next one on
    // The second event shows the changed list in use: `second` is called now, and `first` still
    // exactly once.
    ASSERT_TRUE(client.CreateRoom("Offline", {}));
    EXPECT_TRUE(second.Has("JoinedRoom"));
    EXPECT_EQ(first.Count("JoinedRoom"), 1);
    client.AddCallbackTarget(&first);  // twice is once
    client.LeaveRoom();
    EXPECT_EQ(first.Count("LeftRoom"), 1);
}

TEST(Callbacks, AThrowingTargetIsLoggedAndTheOthersStillRun) {
    struct Thrower : IConnectionCallbacks {
        void OnConnectedToMaster() override { throw std::runtime_error("boom"); }
    } thrower;
    engine::Log log;
    engine::LogCapture cap(log);
    Client client(log);
    Recorder after;
    // The throwing target goes in first, so its exception comes up before `after` has had its
    // turn.
    client.AddCallbackTarget(&thrower);
    client.AddCallbackTarget(&after);
    client.SetOfflineMode(true);
    EXPECT_TRUE(after.Has("ConnectedToMaster"));
    EXPECT_TRUE(cap.Contains("boom"));
}

// Leaves `a` as master of "Alpha" with "City" loaded, and b connected but outside the room with
// its sync setting untouched, so each test chooses when b switches it on.
class SceneSync : public ::testing::Test {
protected:
    NetSession s;
    TestPlayer& a = s.Add("user-a");
    TestPlayer& b = s.Add("user-b");
    void SetUp() override {
        ASSERT_TRUE(s.Connect(a));
        ASSERT_TRUE(s.Connect(b));
        a.client->SetAutomaticallySyncScene(true);
        ASSERT_TRUE(a.client->CreateRoom("Alpha", GameRoomOptions()));
        ASSERT_TRUE(s.RunUntil([&] { return a.client->InRoom(); }));
        a.client->LoadLevel("City");
        EXPECT_EQ(a.events.lines.back(), "LoadLevel City");  // at once for the caller
    }
};

TEST_F(SceneSync, AJoinerWithSyncOnLoadsTheMastersLevel) {
    // Switched on before joining, so the level that was loaded before b came in has to reach it
    // with the join.
    b.client->SetAutomaticallySyncScene(true);
    ASSERT_TRUE(b.client->JoinRoom("Alpha"));
    ASSERT_TRUE(s.RunUntil([&] { return b.events.Has("LoadLevel City"); }));
    a.client->LoadLevel(4);
    ASSERT_TRUE(s.RunUntil([&] { return b.events.Has("LoadLevel 4"); }));
    // Keeps going after the first arrival, so that a second load of the same level would be
    // counted.
    s.Run(0.5);
    EXPECT_EQ(b.events.Count("LoadLevel 4"), 1);
    EXPECT_EQ(a.events.Count("LoadLevel 4"), 1);  // the master does not reload its own level
}

TEST_F(SceneSync, AJoinerWaitingWithSyncOffLoadsWhenItSwitchesSyncOn) {
    ASSERT_TRUE(b.client->JoinRoom("Alpha"));
    ASSERT_TRUE(s.RunUntil([&] { return b.client->InRoom(); }));
    s.Run(0.5);
    EXPECT_TRUE(b.events.levels.empty());
    // `a` does not call LoadLevel again: the level set before b joined must still be known when b
    // starts to follow it.
    b.client->SetAutomaticallySyncScene(true);
    s.Step();
    ASSERT_EQ(b.events.levels.size(), 1u);
    EXPECT_EQ(b.events.levels[0].name, "City");
}

TEST(Threads, ConnectionStateCanBeReadFromAWorkerThread) {
    NetSession s;
    TestPlayer& a = s.Add("user-a");
    std::atomic<bool> sawConnected{false}, sawReady{false}, stop{false};
    // The worker only reads the state; stepping the session stays on the test's thread. The flags
    // are atomic because both threads use them.
    std::thread worker([&] {
        while (!stop.load()) {
            if (a.client->IsConnected()) sawConnected = true;
            if (a.client->IsConnectedAndReady()) sawReady = true;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    ASSERT_TRUE(a.client->ConnectUsingSettings());
    // Gives up after 200 steps. Each pass sleeps a real millisecond, so the worker, which looks
    // about every 200 microseconds, gets a chance to see a state before the next step changes it.
    for (int i = 0; i < 200 && !sawReady.load(); ++i) {
        s.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The worker loops until this is set, so joining first would never return. The join in turn
    // has to come before the session goes away, as the worker reads its client.
    stop = true;
    worker.join();
    EXPECT_TRUE(sawConnected.load());
    EXPECT_TRUE(sawReady.load());
}

TEST(Connection, WithoutAServerTheConnectFailsThroughTheCallbackAtTheNextService) {
    engine::Log log;
    Client client(log);  // no transport
    Recorder r;
    client.AddCallbackTarget(&r);
    EXPECT_FALSE(client.ConnectUsingSettings());
    EXPECT_TRUE(r.lines.empty());
    client.Service(0.0);
    // Comparing the whole list also shows that the failure is reported once and that no Connected
    // line came before it.
    EXPECT_EQ(r.lines, std::vector<std::string>{"Disconnected ExceptionOnConnect"});
    EXPECT_EQ(client.State(), ClientState::Disconnected);
}

TEST(Connection, StatesFollowTheConnection) {
    NetSession s;
    TestPlayer& a = s.Add("user-a");
    ASSERT_TRUE(a.client->ConnectUsingSettings());
    // Checked before any step, so the state changes in the call itself and not with the server's
    // answer.
    EXPECT_EQ(a.client->State(), ClientState::ConnectingToMaster);
    EXPECT_FALSE(a.client->IsConnectedAndReady());
    EXPECT_FALSE(a.client->ConnectUsingSettings());  // one attempt at a time
    ASSERT_TRUE(s.RunUntil([&] { return a.client->IsConnectedAndReady(); }));
    // The refused second attempt left no line of its own.
    EXPECT_EQ(a.events.lines, (std::vector<std::string>{"Connected", "ConnectedToMaster"}));
    ASSERT_TRUE(a.client->JoinLobby());
    EXPECT_EQ(a.client->State(), ClientState::JoiningLobby);
    // Ready means that a new request may be made, so it is false while the lobby request is still
    // open.
    EXPECT_FALSE(a.client->IsConnectedAndReady());
    ASSERT_TRUE(s.RunUntil([&] { return a.client->InLobby(); }));
    ASSERT_TRUE(a.client->LeaveLobby());
    ASSERT_TRUE(s.RunUntil([&] { return a.events.Has("LeftLobby"); }));
    EXPECT_EQ(a.client->State(), ClientState::ConnectedToMaster);
    // Rooms cannot be created twice at once.
    ASSERT_TRUE(a.client->CreateRoom("X", {}));
    // Refused while "X" is still unanswered; the room name at the end shows that "Y" did not
    // replace it.
    EXPECT_FALSE(a.client->CreateRoom("Y", {}));
    ASSERT_TRUE(s.RunUntil([&] { return a.client->InRoom(); }));
    EXPECT_EQ(a.client->CurrentRoom()->name, "X");
}

TEST(Connection, AnEmptyRoomNameGetsOneFromTheServer) {
    NetSession s;
    TestPlayer& a = s.Add("user-a");
    ASSERT_TRUE(s.Connect(a));
    ASSERT_TRUE(a.client->CreateRoom("", {}));
    ASSERT_TRUE(s.RunUntil([&] { return a.client->InRoom(); }));
    EXPECT_FALSE(a.client->CurrentRoom()->name.empty());
}

}  // namespace
}  // namespace net
