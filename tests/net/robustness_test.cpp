/*
 * Sends the server input that the normal client would not produce and checks that it is dropped
 * without harming the room or the connection. Broken, oversized and premature messages come first,
 * followed by well-formed messages that claim rights the sender lacks. Because a dropped message
 * often gets no reply, the tests let the session run for a while and then read the server's log
 * and counters along with the state of an honest player.
 */
#include <gtest/gtest.h>

#include "hostile_fixture.h"

namespace net {
namespace {

using testing::GameRoomOptions;
using testing::NetSession;
using testing::RawPeer;
using testing::TestPlayer;
using testing::ViewProbe;

TEST(Robustness, MalformedAndOversizedMessagesAreDroppedAndTheConnectionSurvives) {
    NetSession s;
    engine::LogCapture cap(s.serverLog);
    RawPeer raw(s, "user-raw");
    ASSERT_TRUE(raw.welcome);
    // Four bad messages follow: an empty one, a short one starting with 0xee, one that is 10 bytes
    // over the limit, and a creation request cut in half. They account for the 4 in both the log
    // and the statistics below.
    raw.SendBytes({});
    raw.SendBytes({0xee, 1, 2});
    raw.SendBytes(Bytes(kMaxMessageBytes + 10, 4));
    Bytes shortCreate = proto::Encode(proto::CreateRoom{"Room", GameRoomOptions(), {}});
    shortCreate.resize(shortCreate.size() / 2);
    raw.SendBytes(shortCreate);
    // A valid request on the same connection; the echoed 3.0 shows that the server still reads and
    // answers this peer.
    raw.Send(proto::Ping{3.0});
    auto pong = raw.Await<proto::Pong>();
    ASSERT_TRUE(pong);
    EXPECT_EQ(pong->clientTime, 3.0);
    EXPECT_EQ(cap.Count("dropped a malformed message"), 4);
    EXPECT_EQ(s.net.Server().stats().malformedDropped, 4u);
    EXPECT_TRUE(cap.Contains("oversized"));
    EXPECT_EQ(s.net.Server().ConnectionCount(), 1u);
    // The halved request began as a valid one, so this makes sure that no room was created from
    // the part that arrived.
    EXPECT_EQ(s.net.Server().RoomCount(), 0u);
}

TEST(Robustness, MessagesBeforeTheHelloAreIgnored) {
    NetSession s;
    engine::LogCapture cap(s.serverLog);
    // A bare link is used because it can send a room request without introducing itself first.
    auto link = s.net.CreateLink();
    link->Connect("");
    s.Run(0.1);
    std::vector<LinkEvent> ev;
    link->Poll(ev);
    Bytes create = proto::Encode(proto::CreateRoom{"Sneaky", {}, {}});
    link->Send(Channel::Reliable, create);
    s.Run(0.1);
    EXPECT_EQ(s.net.Server().RoomCount(), 0u);
    // The log line shows that the message arrived and was turned away. Without it, a lost message
    // would also leave the room count at 0.
    EXPECT_TRUE(cap.Contains("before the hello"));
}

// Player a creates the room, which makes it the master, and owns a car whose view has a probe
// attached. Whatever the server lets through to that view ends up in the probe, so an empty probe
// means that nothing was delivered. Each test then adds a raw peer as an ordinary member.
class Forgery : public ::testing::Test {
protected:
    NetSession s;
    engine::LogCapture cap{s.serverLog};
    TestPlayer& a = s.Add("user-a");
    ViewProbe readerA;
    int carView = 0;

    void SetUp() override {
        ASSERT_TRUE(s.Connect(a));
        ASSERT_TRUE(a.client->CreateRoom("Alpha", GameRoomOptions()));
        ASSERT_TRUE(s.RunUntil([&] { return a.client->InRoom(); }));
        auto car = a.client->Instantiate("Cars/Car0", {}, engine::Quaternion::identity());
        ASSERT_TRUE(car);
        carView = car->viewIds[0];
        a.client->RegisterView(carView, &readerA);
    }
};

TEST_F(Forgery, StreamRecordsFromAnyoneButTheOwnerAreDropped) {
    RawPeer raw(s, "user-raw");
    raw.Send(proto::JoinRoom{"Alpha", "", {}});
    ASSERT_TRUE(raw.Await<proto::Joined>());
    proto::Stream forged;
    forged.seq = 1;
    forged.records.push_back({carView, {Value(engine::Vector3(999, 0, 0))}});
    forged.records.push_back({5, {Value(1)}});  // a scene view: the master's, not the raw peer's
    raw.Send(forged, Channel::Unreliable);
    s.Run(0.3);
    EXPECT_TRUE(readerA.records.empty());
    // Ownership is checked for each record, not once for the message: one record names a's car and
    // the other a scene view, which makes 2 refusals.
    EXPECT_EQ(s.net.Server().stats().streamRecordsRefused, 2u);
    EXPECT_TRUE(cap.Contains("views that this client does not own"));

    // An instantiation in another actor's view-id range is refused too.
    raw.Send(proto::Instantiate{"Cars/Evil", {}, {}, 0, {1500}, {}});
    raw.Send(proto::Instantiate{"Cars/Evil", {}, {}, 0, {carView}, {}});
    s.Run(0.3);
    EXPECT_EQ(a.events.instantiated.size(), 1u);  // only its own car
    EXPECT_EQ(cap.Count("outside the sender's range or in use"), 2);
}

TEST_F(Forgery, EveryCallIsStampedWithItsRealSender) {
    RawPeer raw(s, "user-raw");
    raw.Send(proto::JoinRoom{"Alpha", "", {}});
    auto joined = raw.Await<proto::Joined>();
    ASSERT_TRUE(joined);
    // The call names no sender on the wire; the server writes in the one it knows.
    raw.Send(proto::Rpc{carView, "TeleportCar_RPC", {Value(1.0f)}, RpcTarget::Others});
    ASSERT_TRUE(s.RunUntil([&] { return !readerA.calls.empty(); }));
    // The expected sender is the actor number the server gave the peer when it joined.
    EXPECT_EQ(readerA.calls[0].sender, joined->actor);
    EXPECT_NEAR(readerA.calls[0].timestamp, s.net.Now(), 0.1);

    // A master-only operation from a member is refused.
    raw.Send(proto::Kick{1});
    raw.Send(proto::SetPlayerProps{1, {{"Admitted", Value(true)}}});
    s.Run(0.3);
    EXPECT_TRUE(a.client->InRoom());
    EXPECT_EQ(a.client->LocalPlayer().customProperties.count("Admitted"), 0u);
}

}  // namespace
}  // namespace net
