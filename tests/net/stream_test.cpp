/*
 * Checks how the owner of a view streams records to the other members, and what they receive over
 * a lossy, jittery unreliable channel. Start builds a session from the given network options, puts
 * three players in one room, lets b instantiate a car and registers one probe per client: b's
 * writes, those of a and c read. The default record carries a rising counter, by which the tests
 * detect loss and reordering.
 */
#include <gtest/gtest.h>

#include "net/testing/harness.h"

namespace net {
namespace {

using testing::GameRoomOptions;
using testing::NetSession;
using testing::TestPlayer;
using testing::ViewProbe;

class StreamTest : public ::testing::Test {
protected:
    void Start(InProcessNetwork::Options o) {
        // Replaces the session of an earlier Start, so the player pointers must be fetched again.
        s = std::make_unique<NetSession>(o);
        a = &s->Add("user-a");
        b = &s->Add("user-b");
        c = &s->Add("user-c");
        for (TestPlayer* p : {a, b, c})
            ASSERT_TRUE(s->Connect(*p));
        ASSERT_TRUE(a->client->CreateRoom("Alpha", GameRoomOptions()));
        ASSERT_TRUE(s->RunUntil([&] { return a->client->InRoom(); }));
        // Joining one at a time makes b actor 2, the sender expected in the records.
        for (TestPlayer* p : {b, c}) {
            ASSERT_TRUE(p->client->JoinRoom("Alpha"));
            ASSERT_TRUE(s->RunUntil([&] { return p->client->InRoom(); }));
        }
        auto car = b->client->Instantiate("Cars/Car0", {}, engine::Quaternion::identity());
        ASSERT_TRUE(car);
        view = car->viewIds[0];
        counter = 0;
        writer.toWrite = [this] {
            ++counter;
            // The first item wraps, so a counter of 300 gives 44; the tests compare the second,
            // which holds the full count.
            return Args{Value(static_cast<std::uint8_t>(counter & 0xff)), Value(counter),
                        Value(engine::Vector3(1, 2, 3))};
        };
        b->client->RegisterView(view, &writer, ViewSynchronization::Unreliable);
        a->client->RegisterView(view, &readerA, ViewSynchronization::Unreliable);
        c->client->RegisterView(view, &readerC, ViewSynchronization::Unreliable);
    }

    std::unique_ptr<NetSession> s;
    TestPlayer *a = nullptr, *b = nullptr, *c = nullptr;
    int view = 0;
    std::int32_t counter = 0;
    ViewProbe writer, readerA, readerC;
};

TEST_F(StreamTest, TheOwnerWritesAtTheSerializationRateAndOthersReadWithItsStamp) {
    Start({});
    s->Run(2.0);
    // 15 records a second from the owner; its own copy reads none.
    EXPECT_GE(counter, 29);
    EXPECT_LE(counter, 31);
    EXPECT_TRUE(writer.records.empty());
    ASSERT_GE(readerA.records.size(), 28u);
    const auto& [items, info] = readerA.records.back();
    EXPECT_EQ(info.sender, 2);
    EXPECT_EQ(info.viewId, view);
    EXPECT_NEAR(info.timestamp, s->net.Now(), 0.2);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(items[0].Is<std::uint8_t>());
    EXPECT_TRUE(items[2].Is<engine::Vector3>());
    // The client's estimate of server time follows the server's clock.
    EXPECT_NEAR(a->client->Time(), s->net.Now(), 0.05);
}

TEST_F(StreamTest, UnderLossAndReorderingRecordsArriveInOrderNeverBackwards) {
    InProcessNetwork::Options o;
    o.unreliableLoss = 0.3;
    o.unreliableDelay = 0.05;
    o.unreliableJitter = 0.2;  // more than the 1/15 s between records: they overtake
    o.seed = 42;
    Start(o);
    // A kept call and a property change must still get through on the reliable channel.
    b->client->Rpc(view, "SetTuningRPC", RpcTarget::OthersBuffered, {Value("{}"), Value(0)});
    s->Run(10.0);
    EXPECT_GT(s->net.stats().lost, 0u);
    ASSERT_EQ(readerA.calls.size(), 1u);
    for (ViewProbe* r : {&readerA, &readerC}) {
        // Ten seconds give about 150 records. Loss takes some 45 and overtaken ones are missing
        // too, so 40 leaves a wide margin.
        ASSERT_GT(r->records.size(), 40u);
        EXPECT_LT(r->records.size(), static_cast<size_t>(counter));  // some were lost
        std::int32_t last = 0;
        double lastStamp = 0;
        for (const auto& [items, info] : r->records) {
            std::int32_t n = items.at(1).Or<std::int32_t>(-1);
            // Strictly greater, so a duplicate fails as well as a late record. The first count is
            // 1, hence the start at 0.
            EXPECT_GT(n, last);
            EXPECT_GE(info.timestamp, lastStamp);
            last = n;
            lastStamp = info.timestamp;
        }
    }
}

TEST_F(StreamTest, TheSameSeedRepeatsTheSameRun) {
    auto run = [this] {
        InProcessNetwork::Options o;
        o.unreliableLoss = 0.25;
        o.unreliableJitter = 0.1;
        o.seed = 7;
        // The probes outlive the session, so the first run's records would otherwise be counted in
        // the second.
        readerA.records.clear();
        Start(o);
        s->Run(3.0);
        std::vector<std::int32_t> seen;
        for (const auto& [items, info] : readerA.records)
            seen.push_back(items.at(1).Or<std::int32_t>(-1));
        return seen;
    };
    std::vector<std::int32_t> first = run();
    std::vector<std::int32_t> second = run();
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, second);
}

TEST_F(StreamTest, OnChangeSendsOnlyWhenTheRecordChanges) {
    Start({});
    b->client->SetViewSynchronization(view, ViewSynchronization::UnreliableOnChange);
    // A constant record replaces the counter, which would change at every write. Of some 30
    // chances to send, only the first brings something new.
    writer.toWrite = [] { return Args{Value(1)}; };
    s->Run(2.0);
    EXPECT_EQ(readerA.records.size(), 1u);
}

}  // namespace
}  // namespace net
