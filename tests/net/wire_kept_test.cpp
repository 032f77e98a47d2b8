// The client reads every message from the server into the one it read before, so that the
// stream's records reuse their buffers. These tests hold that read to a read into a fresh
// message, for sequences of messages that grow, shrink, change kind and fail part-way.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "net/protocol.h"
#include "net/wire.h"

namespace net {
namespace {

Args CarRecord(float x) {
    Args items;
    for (std::uint8_t i = 0; i < 7; ++i)
        items.emplace_back(static_cast<std::uint8_t>(i * 30));
    items.emplace_back(engine::Vector3(x, 0.5f, -x));
    items.emplace_back(engine::Quaternion(0.0f, 0.6f, 0.0f, 0.8f));
    items.emplace_back(engine::Vector3(1.0f, 0.0f, 2.0f));
    items.emplace_back(engine::Vector3(0.0f, 0.25f, 0.0f));
    return items;
}

Args MixedRecord() {
    return {Value("nick"),
            Value(FloatArray{1.0f, 2.0f}),
            Value(),
            Value(Bytes{1, 2}),
            Value(static_cast<std::int64_t>(-5)),
            Value(StringArray{"a", ""}),
            Value(IntArray{7}),
            Value(true),
            Value(2.5)};
}

Bytes StreamBytes(std::int32_t sender, std::uint32_t seq, std::vector<proto::StreamRecord> recs) {
    return proto::Encode(proto::StreamEvent{sender, 1.25 * seq, seq, false, std::move(recs)});
}

Bytes EncodeAny(const proto::ServerMessage& m) {
    return std::visit([](const auto& x) { return proto::Encode(x); }, m);
}

// Decodes `bytes` into `kept` and into a fresh message: the same verdict, the same reason and
// the same message (compared by its encoding, which lists every field), also after a failure
// part-way through a message of a known kind.
void ExpectSameAsFresh(proto::ServerMessage& kept, const Bytes& bytes, const std::string& what) {
    proto::ServerMessage fresh;
    std::string freshError, keptError;
    const bool freshOk = proto::Decode(bytes, fresh, freshError);
    const bool keptOk = proto::Decode(bytes, kept, keptError);
    ASSERT_EQ(keptOk, freshOk) << what;
    EXPECT_EQ(keptError, freshError) << what;
    EXPECT_EQ(kept.index(), fresh.index()) << what;
    EXPECT_EQ(EncodeAny(kept), EncodeAny(fresh)) << what;
    if (freshOk) {
        EXPECT_EQ(EncodeAny(kept), bytes) << what;
    }
}

TEST(WireKept, StreamEventsReadOverTheLastMessageEqualFreshReads) {
    const Bytes big = StreamBytes(
        2, 1, {{1001, CarRecord(3.0f)}, {2001, MixedRecord()}, {3001, CarRecord(-7.5f)}});
    const Bytes shorter = StreamBytes(3, 2, {{4001, {Value(0.5f), Value("x")}}});
    const Bytes emptyFirst = StreamBytes(4, 3, {{5001, {}}, {5002, MixedRecord()}});
    const Bytes none = StreamBytes(5, 4, {});
    const Bytes call = proto::Encode(proto::RpcEvent{2, 1.0, 1001, "SetTuningRPC", MixedRecord()});
    Bytes nanItem = StreamBytes(2, 5, {{1001, CarRecord(1.0f)}});
    // The x of the position: kind, sender, time, seq, flag, count, view, item count, seven
    // tagged bytes, then the position's tag.
    const size_t posX = 1 + 4 + 8 + 4 + 1 + 4 + 4 + 4 + 7 * 2 + 1;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::memcpy(nanItem.data() + posX, &nan, sizeof nan);
    Bytes badTag = big;
    badTag[posX - 1] = 200;
    Bytes extraItems = big;
    extraItems[1 + 4 + 8 + 4 + 1 + 4 + 4] = 200;  // the first record claims 200 items

    struct Step {
        const char* name;
        const Bytes& bytes;
    };
    const std::vector<Step> steps = {
        {"big", big},
        {"shorter", shorter},
        {"big again", big},
        {"empty first record", emptyFirst},
        {"no records", none},
        {"big after none", big},
        {"a call", call},
        {"stream after a call", shorter},
        {"NaN in an item", nanItem},
        {"after NaN", big},
        {"unknown value tag", badTag},
        {"after the bad tag", emptyFirst},
        {"more items than sent", extraItems},
        {"after the count", big},
    };
    proto::ServerMessage kept;
    for (const Step& s : steps)
        ExpectSameAsFresh(kept, s.bytes, s.name);
}

// Every cut of a long stream event, read over a longer one held from before, and the whole
// shorter event read over what the cut left.
TEST(WireKept, EveryTruncationReadOverAKeptEventEqualsAFreshRead) {
    const Bytes big = StreamBytes(
        2, 1, {{1001, CarRecord(3.0f)}, {2001, MixedRecord()}, {3001, CarRecord(-7.5f)}});
    const Bytes next = StreamBytes(3, 2, {{4001, CarRecord(9.0f)}});
    for (size_t cut = 1; cut < big.size(); ++cut) {
        const Bytes part(big.begin(), big.begin() + static_cast<std::ptrdiff_t>(cut));
        proto::ServerMessage kept;
        ExpectSameAsFresh(kept, big, "whole");
        ExpectSameAsFresh(kept, part, "cut at " + std::to_string(cut));
        ASSERT_FALSE(HasFailure()) << "cut at " << cut;
        ExpectSameAsFresh(kept, next, "after the cut at " + std::to_string(cut));
        ASSERT_FALSE(HasFailure()) << "after the cut at " << cut;
    }
}

}  // namespace
}  // namespace net
