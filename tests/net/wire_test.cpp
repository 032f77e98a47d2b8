/*
 * Checks the binary message format in both directions. Values and messages are encoded and decoded
 * again to show that nothing changes, while shortened or altered bytes must be refused. Single
 * values go through Writer and Reader; whole messages go through proto::Encode and proto::Decode,
 * which fills a variant and an error text. One sample list of values feeds the round-trip,
 * in-place and truncation tests. The last two tests cover merging of properties and the text that
 * describes a value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "net/protocol.h"
#include "net/wire.h"

namespace net {
namespace {

// The samples sit where a wrong width or sign would show: 200 does not fit a signed byte, 1 << 40
// does not fit 32 bits, and -2.5e100 is beyond a float. A kind added here is picked up by the
// round-trip, in-place and truncation tests at once.
Args EveryKind() {
    return {Value(),
            Value(true),
            Value(static_cast<std::uint8_t>(200)),
            Value(static_cast<std::int32_t>(-123456)),
            Value(static_cast<std::int64_t>(1) << 40),
            Value(0.1f),
            Value(-2.5e100),
            Value("{\"car\":3}"),
            Value(Bytes{0, 1, 255}),
            Value(engine::Vector3(1.5f, -2.0f, 3.25f)),
            Value(engine::Quaternion(0.1f, 0.2f, 0.3f, 0.9f)),
            Value(FloatArray{1.0f, -0.0f, 7.5f}),
            Value(IntArray{1, -2, 3}),
            Value(StringArray{"a", "", "ccc"})};
}

// The event as it comes back from the wire; nothing (with a failure) when it does not decode
// as one.
std::optional<proto::RpcEvent> RoundTrip(const proto::RpcEvent& e) {
    proto::ServerMessage msg;
    std::string error;
    if (!proto::Decode(proto::Encode(e), msg, error)) {
        ADD_FAILURE() << error;
        return std::nullopt;
    }
    // A message that decodes as another kind gives an empty result, which the callers' ASSERT_TRUE
    // turns into a failure. The event is returned by value because msg ends with this function.
    const auto* back = std::get_if<proto::RpcEvent>(&msg);
    if (!back) return std::nullopt;
    return *back;
}

TEST(Wire, EveryValueKindSurvivesTheRoundTripExactly) {
    proto::RpcEvent e{7, 12.5, 7001, "SetTuningRPC", EveryKind()};
    std::optional<proto::RpcEvent> back = RoundTrip(e);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->sender, 7);
    EXPECT_EQ(back->serverTime, 12.5);
    EXPECT_EQ(back->viewId, 7001);
    EXPECT_EQ(back->method, "SetTuningRPC");
    ASSERT_EQ(back->args.size(), e.args.size());
    for (size_t i = 0; i < e.args.size(); ++i) {
        // The kind is compared separately, so a number that comes back equal but in another width
        // is still caught.
        EXPECT_EQ(back->args[i].type(), e.args[i].type()) << i;
        EXPECT_TRUE(back->args[i].SameAs(e.args[i])) << i << " " << e.args[i].Describe();
    }
}

// A value is read into whatever the slot held before: the old kind and contents must go.
TEST(Wire, AValueReadInPlaceReplacesWhatTheSlotHeld) {
    const Args kinds = EveryKind();
    // The 14 samples give 196 pairs, including each kind read over itself, where leftover elements
    // of an old array or string could survive.
    for (const Value& held : kinds) {
        for (const Value& sent : kinds) {
            Writer w;
            w.Val(sent);
            Reader r(w.bytes());
            Value slot = held;
            r.ReadVal(slot);
            ASSERT_TRUE(r.ok()) << sent.Describe();
            // The reader must stop exactly where the writer did; a byte too few or too many would
            // shift whatever follows in a real message.
            EXPECT_TRUE(r.AtEnd()) << sent.Describe();
            EXPECT_EQ(slot.type(), sent.type()) << held.Describe() << " <- " << sent.Describe();
            EXPECT_TRUE(slot.SameAs(sent)) << held.Describe() << " <- " << sent.Describe();
        }
    }
}

// A failed read leaves no trace of what the slot held (the message is refused anyway).
TEST(Wire, AValueThatCannotBeReadDropsWhatTheSlotHeld) {
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // The short bytes case announces a length of 9, low byte first in four bytes, and then
    // supplies one byte. The short float has two of its four bytes.
    const Case cases[] = {
        {"nothing", {}},
        {"unknown tag", {200}},
        {"short float", {static_cast<std::uint8_t>(ValueType::Float), 0, 0}},
        {"short bytes", {static_cast<std::uint8_t>(ValueType::Bytes), 9, 0, 0, 0, 1}},
        {"bad bool", {static_cast<std::uint8_t>(ValueType::Bool), 7}},
    };
    for (const Case& c : cases) {
        Reader r(c.bytes);
        Value slot("was here");
        r.ReadVal(slot);
        EXPECT_FALSE(r.ok()) << c.name;
        // No case sends a string, so a string found here could only be the old contents. What the
        // slot holds instead is left open.
        EXPECT_FALSE(slot.Is<std::string>()) << c.name;
    }
}

// Messages past the buffer Encode reserves grow it and still come out whole.
TEST(Wire, MessagesLargerThanTheReservedBufferRoundTrip) {
    // A name 20 bytes under the reserve fits by itself, but the other fields carry the message
    // past it. The argument comes after the name, so it also shows that writing continues
    // correctly once the buffer has grown.
    for (size_t length :
         {size_t{0}, proto::kEncodeReserveBytes - 20, proto::kEncodeReserveBytes, size_t{5000}}) {
        proto::RpcEvent e{3, 1.0, 3001, std::string(length, 'x'), {Value(1.5f)}};
        std::optional<proto::RpcEvent> back = RoundTrip(e);
        ASSERT_TRUE(back) << length;
        EXPECT_EQ(back->method, e.method);
        ASSERT_EQ(back->args.size(), 1u);
        EXPECT_TRUE(back->args[0].SameAs(Value(1.5f)));
    }
}

TEST(Wire, RoomOptionsAndPropertiesRoundTrip) {
    proto::CreateRoom c;
    c.name = "Room 7";
    c.options.maxPlayers = 8;
    c.options.playerTtl = 3000;
    c.options.customRoomProperties["MapIndex"] = Value(static_cast<std::int32_t>(3));
    c.options.customRoomPropertiesForLobby = {"MapIndex"};
    c.options.password = "pw";
    c.playerProps["Nick"] = Value("x");
    proto::ClientMessage msg;
    std::string error;
    ASSERT_TRUE(proto::Decode(proto::Encode(c), msg, error)) << error;
    // std::get throws if the variant holds another kind, and the test then fails.
    const auto& back = std::get<proto::CreateRoom>(msg);
    EXPECT_EQ(back.name, "Room 7");
    EXPECT_EQ(back.options.maxPlayers, 8);
    EXPECT_EQ(back.options.playerTtl, 3000);
    EXPECT_EQ(back.options.password, "pw");
    // The fallback -1 differs from the stored 3, so a missing or mistyped value cannot pass.
    EXPECT_EQ(back.options.customRoomProperties.at("MapIndex").Or<std::int32_t>(-1), 3);
    EXPECT_EQ(back.options.customRoomPropertiesForLobby, std::vector<std::string>{"MapIndex"});
    EXPECT_EQ(back.playerProps.at("Nick").Or<std::string>(""), "x");
}

TEST(Wire, EveryTruncationOfAMessageIsRefused) {
    Bytes full = proto::Encode(proto::RpcEvent{1, 2.0, 1001, "SendRPC", EveryKind()});
    // The loop stops one byte short of the full length, so it tries each proper prefix, starting
    // with the empty one. Since the arguments hold many kinds, cuts also land inside lengths, tags
    // and array elements.
    for (size_t cut = 0; cut < full.size(); ++cut) {
        Bytes part(full.begin(), full.begin() + static_cast<long>(cut));
        proto::ServerMessage msg;
        std::string error;
        EXPECT_FALSE(proto::Decode(part, msg, error)) << "cut at " << cut;
        EXPECT_FALSE(error.empty());
    }
}

TEST(Wire, MalformedMessagesAreRefusedWithAReason) {
    struct Case {
        const char* name;
        Bytes bytes;
        const char* reason;
    };
    Bytes trailing = proto::Encode(proto::Ping{1.0});
    trailing.push_back(0);
    // A string claiming four billion bytes: refused before anything is allocated.
    Bytes hugeString = {
        static_cast<std::uint8_t>(proto::IndexOf<proto::SetNick, proto::ClientMessage>::value),
        0xff, 0xff, 0xff, 0xff};
    // Byte 0 is the kind, so the double starts at byte 1. Overwriting it puts a NaN on the wire
    // without asking the encoder to write one.
    Bytes nanPing = proto::Encode(proto::Ping{0.0});
    double nan = std::numeric_limits<double>::quiet_NaN();
    std::memcpy(nanPing.data() + 1, &nan, sizeof nan);
    Bytes badBool = proto::Encode(proto::LeaveRoom{true});
    badBool[1] = 7;
    Bytes badTarget = proto::Encode(proto::Rpc{1, "m", {}, RpcTarget::Others});
    // This relies on the target being the last field of Rpc and one byte wide; a field encoded
    // after it would make the patch hit something else.
    badTarget.back() = 99;
    Bytes badTag = proto::Encode(proto::SetRoomProps{{{"k", Value(1)}}});
    // The sum is index 10: kind at 0, count at 1 to 4, key length at 5 to 8, the one-letter key at
    // 9. A longer key would move the tag.
    badTag[1 + 4 + 4 + 1] = 200;  // kind, count, key length, key: then the value's tag
    // One byte over the limit. The expected reason is the size, so length has to be judged before
    // the zeros are read as a message.
    Bytes oversized(kMaxMessageBytes + 1, 0);
    std::vector<Case> cases = {
        {"empty", {}, "empty"},
        {"unknown kind", {250}, "unknown message kind"},
        {"trailing bytes", trailing, "trailing"},
        {"huge string", hugeString, "string too long"},
        {"NaN", nanPing, "non-finite"},
        {"bool out of range", badBool, "bad bool"},
        {"enum out of range", badTarget, "enum out of range"},
        {"unknown value tag", badTag, "unknown value tag"},
        {"oversized", oversized, "oversized"},
    };
    for (const auto& c : cases) {
        proto::ClientMessage msg;
        std::string error;
        EXPECT_FALSE(proto::Decode(c.bytes, msg, error)) << c.name;
        // The reason is matched as a substring, so the decoder may add detail around these words
        // but must keep them.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

TEST(Wire, DuplicateOrEmptyPropertyKeysAreRefused) {
    // The bytes are written by hand because a Properties map cannot hold the same key twice, so
    // Encode could not produce this message.
    Writer w;
    w.U8(static_cast<std::uint8_t>(
        proto::IndexOf<proto::SetRoomProps, proto::ClientMessage>::value));
    w.U32(2);
    w.Str("k");
    w.Val(Value(1));
    w.Str("k");
    w.Val(Value(2));
    proto::ClientMessage msg;
    std::string error;
    EXPECT_FALSE(proto::Decode(w.bytes(), msg, error));
    EXPECT_NE(error.find("duplicate"), std::string::npos);

    Writer e;
    e.U8(static_cast<std::uint8_t>(
        proto::IndexOf<proto::SetRoomProps, proto::ClientMessage>::value));
    e.U32(1);
    e.Str("");
    e.Val(Value(1));
    // Here just the refusal is checked, not its wording.
    EXPECT_FALSE(proto::Decode(e.bytes(), msg, error));
}

TEST(Values, MergeRemovesOnNullAndReportsOnlyChanges) {
    Properties p{{"a", Value(1)}, {"b", Value("x")}};
    // "a" keeps its value and is not reported. "b" is erased from p but reported as null, so a
    // receiver can learn of the removal. "c" is new and is both stored and reported, which makes
    // two changes.
    Properties changed = MergeProperties(p, {{"a", Value(1)}, {"b", Value()}, {"c", Value(true)}});
    EXPECT_EQ(p.count("b"), 0u);
    EXPECT_EQ(p.at("c").Or(false), true);
    EXPECT_EQ(changed.size(), 2u);
    EXPECT_TRUE(changed.at("b").IsNull());
    EXPECT_EQ(changed.count("a"), 0u);
}

TEST(Values, DescribeNeverShowsStringContents) {
    // Room options carry a password as a string, so a description gives the length, 7 here, and
    // not the text. Numbers are shown in full.
    EXPECT_EQ(Value("hunter2").Describe(), "string of 7");
    EXPECT_EQ(Value(static_cast<std::uint8_t>(128)).Describe(), "byte 128");
}

}  // namespace
}  // namespace net
