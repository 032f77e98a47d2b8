#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/net/server_on_clock.h"

namespace net {
namespace {

// A server on a clock the test sets, with a sender (connection 1, who owns a car) and a
// receiver (connection 2) in one room.
class StreamClock : public testing::ServerOnClock {
protected:
    StreamClock() : ServerOnClock(100.0) {}

    int carView = 0;
    std::uint32_t seq = 0;

    void SetUp() override {
        Connect(1, "sender");
        Connect(2, "receiver");
        RoomOptions o;
        o.maxPlayers = 8;
        Feed(1, proto::Encode(proto::CreateRoom{"R", o, {}}));
        Feed(2, proto::Encode(proto::JoinRoom{"R", "", {}}));
        carView = 1 * kViewIdsPerActor + 1;
        Feed(1, proto::Encode(proto::Instantiate{"Cars/Car0", {}, {}, 0, {carView}, {}}));
        link.sent.clear();
    }

    // Sends one stream record written at `sentTime` and returns the stamp the receiver got.
    std::optional<double> Relay(double sentTime) {
        proto::Stream s;
        s.seq = ++seq;
        s.sentTime = sentTime;
        s.records.push_back({carView, {Value(1.0f)}});
        link.sent.clear();
        Feed(1, proto::Encode(s), Channel::Unreliable);
        for (const Bytes& b : link.sent[2]) {
            proto::ServerMessage msg;
            std::string error;
            if (!proto::Decode(b, msg, error)) continue;
            if (auto* e = std::get_if<proto::StreamEvent>(&msg)) return e->serverTime;
        }
        return std::nullopt;
    }
};

TEST_F(StreamClock, RecordsCarryTheSendersStampHeldBetweenItsLastRecordAndNow) {
    struct Step {
        double serverNow, sentTime, expected;
        const char* why;
    };
    for (const Step& s : {
             Step{100.5, 100.3, 100.3, "written 0.2 s before it arrived: kept"},
             Step{101.0, 105.0, 101.0, "from the future: no later than now"},
             Step{101.5, 100.8, 101.0, "before the previous record: no earlier than it"},
             Step{102.0, 101.9, 101.9, "a sound stamp again"},
             Step{102.5, -1e300, 101.9, "far in the past"},
         }) {
        now = s.serverNow;
        std::optional<double> stamp = Relay(s.sentTime);
        ASSERT_TRUE(stamp) << s.why;
        EXPECT_DOUBLE_EQ(*stamp, s.expected) << s.why;
    }
}

TEST_F(StreamClock, AFirstRecordIsNoOlderThanItsSendersEntry) {
    // The sender entered the room at 100: nothing it streams can be older than that.
    now = 103.0;
    std::optional<double> stamp = Relay(0.0);
    ASSERT_TRUE(stamp);
    EXPECT_DOUBLE_EQ(*stamp, 100.0);
}

}  // namespace
}  // namespace net
