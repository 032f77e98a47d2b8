// Requests that break the shared limits are refused where they are made and answered when they
// arrive; password guessing is slowed down; numbers from a peer never overflow.
#include <gtest/gtest.h>

#include "hostile_fixture.h"
#include "net/request_check.h"

namespace net {
namespace {

using testing::GameRoomOptions;
using testing::NetSession;
using testing::NormalPlayStillWorks;
using testing::RawPeer;
using testing::ScriptedClient;
using testing::TestPlayer;

// Looks only at lead and continuation bytes, which is enough to spot a character cut in half.
// Overlong forms and surrogates pass.
bool ValidUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the length: 0xC3 >> 5 is 6, so two bytes, and 0xE2 >> 4 is
        // 14, so three. A continuation byte such as 0xA9 matches none of them and gives 0.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A length of 0 has to end the loop, since `i` would not advance. The size check comes
        // before the continuation bytes are read.
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

TEST(HostileRequests, PasswordGuessesAreThrottledAndTheirLogLineIsBounded) {
    NetSession s;
    engine::LogCapture cap(s.serverLog);
    TestPlayer& host = s.Add("host");
    ASSERT_TRUE(s.Connect(host));
    RoomOptions o = GameRoomOptions();
    o.password = "right";
    ASSERT_TRUE(host.client->CreateRoom("Vault", o));
    ASSERT_TRUE(s.RunUntil([&] { return host.client->InRoom(); }));

    RawPeer guesser(s, "guesser");
    // All tries are sent without a step in between, so they meet the budget as one burst.
    for (int i = 0; i < 1000; ++i)
        guesser.Send(proto::JoinRoom{"Vault", "guess" + std::to_string(i), {}});
    // Drain pumps a single frame, so the 1000 answers counted below have to arrive within it.
    guesser.Drain();
    int wrong = 0, throttled = 0;
    for (const auto& m : guesser.seen)
        if (const auto* f = std::get_if<proto::OpFailed>(&m)) {
            if (f->code == ErrorCode::PasswordRefused) ++wrong;
            if (f->code == ErrorCode::TooManyPasswordTries) ++throttled;
        }
    RoomServer::Options d;
    EXPECT_EQ(wrong + throttled, 1000);  // every try is answered
    // Only tries within the burst get a real verdict on the password; the rest are turned away as
    // throttled, which says nothing about the guess.
    EXPECT_LE(wrong, static_cast<int>(d.passwordBurst) + 1);
    EXPECT_LE(cap.Count("password"), d.maxLoggedRefusalsPerWindow);

    // Fresh connections share the room's budget.
    int roomWrong = 0;
    // Ten new connections make five tries each, 50 in all. The bound below adds their wrong
    // answers to the first guesser's, because reconnecting must not bring a fresh budget for the
    // room.
    for (int c = 0; c < 10; ++c) {
        RawPeer more(s, "guesser-" + std::to_string(c));
        for (int i = 0; i < 5; ++i)
            more.Send(proto::JoinRoom{"Vault", "x" + std::to_string(i), {}});
        more.Drain();
        for (const auto& m : more.seen)
            if (const auto* f = std::get_if<proto::OpFailed>(&m))
                if (f->code == ErrorCode::PasswordRefused) ++roomWrong;
    }
    EXPECT_LE(wrong + roomWrong, static_cast<int>(d.roomPasswordBurst) + 5);
    EXPECT_TRUE(NormalPlayStillWorks(s, "guess"));

    // A while later the right password opens the room again.
    s.Run(5.0, 0.05);
    TestPlayer& friendly = s.Add("friend");
    ASSERT_TRUE(s.Connect(friendly));
    ASSERT_TRUE(friendly.client->JoinRoom("Vault", "right"));
    EXPECT_TRUE(s.RunUntil([&] { return friendly.client->InRoom(); }));
}

TEST(HostileRequests, TheClientRefusesAtTheCallWhatTheServerWouldRefuse) {
    NetSession s;
    TestPlayer& p = s.Add("player");
    ASSERT_TRUE(s.Connect(p));
    // Starts after the connect, so the count of 4 below covers just the four refused calls.
    engine::LogCapture cap(p.log);
    EXPECT_FALSE(p.client->JoinRoom(std::string(17000, 'n')));
    EXPECT_FALSE(p.client->JoinRoom("Room", std::string(200, 'p')));
    EXPECT_FALSE(p.client->CreateRoom(std::string(200, 'n'), GameRoomOptions()));
    RoomOptions listed = GameRoomOptions();
    listed.customRoomProperties["Big"] = Value(std::string(2000, 'b'));
    listed.customRoomPropertiesForLobby.push_back("Big");
    // The listing is what matters here: the value is refused because it would be shown in the
    // lobby.
    EXPECT_FALSE(p.client->CreateRoom("Listed", listed));
    // A client that had moved to a waiting state would turn down the creation of "Fine" further
    // on.
    EXPECT_EQ(p.client->State(), ClientState::ConnectedToMaster);  // not left waiting
    EXPECT_EQ(cap.Count("was not sent"), 4);

    ASSERT_TRUE(p.client->CreateRoom("Fine", GameRoomOptions()));
    ASSERT_TRUE(s.RunUntil([&] { return p.client->InRoom(); }));
    // The property limit lies between the two sizes tried: 9000 bytes are refused and 900 go
    // through.
    EXPECT_FALSE(p.client->SetRoomProperties({{"Big", Value(std::string(9000, 'b'))}}));
    EXPECT_FALSE(p.client->Rpc(5, std::string(200, 'm'), RpcTarget::Others));
    EXPECT_TRUE(p.client->SetRoomProperties({{"Small", Value(std::string(900, 's'))}}));
}

TEST(HostileRequests, TheServerAnswersARefusedRequestWithAFailure) {
    NetSession s;
    RawPeer raw(s, "raw");
    struct Case {
        const char* what;
        Bytes bytes;
        proto::FailedOp op;
    };
    // A name longer than a string may be (malformed), and one longer than a name may be.
    proto::JoinRoom longName{std::string(17000, 'n'), "", {}};
    // Builds the message by hand: one byte with the index of JoinRoom among the ClientMessage
    // alternatives, then the fields.
    Writer w;
    w.U8(static_cast<std::uint8_t>(proto::IndexOf<proto::JoinRoom, proto::ClientMessage>::value));
    w(longName);
    // The cases share one connection, so each answer also shows that the refusal before it, even
    // that of the malformed message, did not end the connection.
    for (const Case& c :
         {Case{"malformed join", w.Take(), proto::FailedOp::Join},
          Case{"long join name", proto::Encode(proto::JoinRoom{std::string(200, 'n'), "", {}}),
               proto::FailedOp::Join},
          Case{"long create name", proto::Encode(proto::CreateRoom{std::string(200, 'n'), {}, {}}),
               proto::FailedOp::Create},
          Case{"long rejoin name", proto::Encode(proto::RejoinRoom{std::string(200, 'n')}),
               proto::FailedOp::Rejoin}}) {
        raw.SendBytes(c.bytes);
        auto failed = raw.Await<proto::OpFailed>();
        ASSERT_TRUE(failed) << c.what;
        // The failure has to name the operation, including for the message that could not be
        // decoded, so that a client knows which request has ended.
        EXPECT_EQ(failed->op, c.op) << c.what;
    }
    // In particular, the create request with the long name left no room behind.
    EXPECT_EQ(s.net.Server().RoomCount(), 0u);
}

TEST(HostileRequests, WhatWouldNotFitWhenRelayedIsRefusedOnArrival) {
    NetSession s;
    TestPlayer& member = s.Add("member");
    RawPeer raw(s, "raw");
    raw.Send(proto::CreateRoom{"Relay", GameRoomOptions(), {}});
    auto joined = raw.Await<proto::Joined>();
    ASSERT_TRUE(joined);
    ASSERT_TRUE(s.Connect(member));
    engine::LogCapture memberLog(member.log);
    ASSERT_TRUE(member.client->JoinRoom("Relay"));
    ASSERT_TRUE(s.RunUntil([&] { return member.client->InRoom(); }));
    // The first id of raw's own range, 1001 for actor 1, so the instantiation is not refused for
    // using someone else's ids.
    int first = joined->actor * kViewIdsPerActor + 1;

    // Each fills a message to the last byte on the way up.
    auto fill = [](Args& args, size_t bytes, auto encode) {
        args.clear();
        for (;;) {
            args.push_back(Value(std::string()));
            size_t left = bytes - encode().size();
            args.back() = Value(std::string(std::min<size_t>(left, 16000), 'f'));
            if (left <= 16000) return;
        }
    };
    proto::Rpc call{5, "Fill", {}, RpcTarget::Others};
    fill(call.args, kMaxMessageBytes, [&] { return proto::Encode(call); });
    proto::Instantiate inst{"Cars/Car0", {}, {}, 0, {first}, {}};
    fill(inst.data, kMaxMessageBytes, [&] { return proto::Encode(inst); });
    proto::Stream stream;
    stream.seq = 1;
    // The record has to exist before `fill` takes a reference to its items.
    stream.records.push_back({5, {}});
    fill(stream.records[0].items, kMaxMessageBytes, [&] { return proto::Encode(stream); });
    // The exact size matters: the request is still within the limit on arrival, and only the
    // larger form that would be relayed goes over it.
    ASSERT_EQ(proto::Encode(call).size(), kMaxMessageBytes);
    ASSERT_EQ(proto::Encode(stream).size(), kMaxMessageBytes);

    // The client refuses them at the call.
    EXPECT_FALSE(member.client->Rpc(5, "Fill", RpcTarget::Others, call.args));
    // Sent anyway, the server refuses them, and nobody gets a message over the limit.
    raw.Send(call);
    ASSERT_TRUE(raw.Await<proto::OpFailed>());
    raw.Send(inst);
    ASSERT_TRUE(raw.Await<proto::OpFailed>());
    // No answer is awaited for a stream; the record counter below shows that it was not passed on.
    raw.Send(stream, Channel::Unreliable);
    s.Run(0.3);
    EXPECT_FALSE(memberLog.Contains("malformed"));
    EXPECT_TRUE(member.events.instantiated.empty());
    EXPECT_EQ(s.net.Server().stats().callsRelayed, 0u);
    EXPECT_EQ(s.net.Server().stats().streamRecordsRelayed, 0u);
    // What fits as relayed still goes through.
    fill(call.args, kMaxMessageBytes - 64, [&] { return proto::Encode(call); });
    raw.Send(call);
    s.Run(0.3);
    EXPECT_EQ(s.net.Server().stats().callsRelayed, 1u);
    EXPECT_FALSE(memberLog.Contains("malformed"));
}

TEST(HostileRequests, ActorNumbersAreBoundedSoThatViewIdsNeverOverflow) {
    // The server gives out numbers up to its bound, then refuses joins.
    InProcessNetwork::Options o;
    o.server.maxActorNumber = 3;
    NetSession s(o);
    RawPeer host(s, "host");
    host.Send(proto::CreateRoom{"Busy", GameRoomOptions(), {}});
    ASSERT_TRUE(host.Await<proto::Joined>());
    // The host is actor 1 and the guests get 2 and 3; the third would be 4, over the bound. Each
    // guest leaves before the next one comes, so numbers are not reused and the refusal is not
    // about how many are in the room.
    for (int i = 0; i < 3; ++i) {
        RawPeer guest(s, "guest-" + std::to_string(i));
        guest.Send(proto::JoinRoom{"Busy", "", {}});
        if (i < 2) {
            auto joined = guest.Await<proto::Joined>();
            ASSERT_TRUE(joined);
            EXPECT_EQ(joined->actor, i + 2);
        } else {
            auto failed = guest.Await<proto::OpFailed>();
            ASSERT_TRUE(failed);
            EXPECT_EQ(failed->code, ErrorCode::GameFull);
        }
        guest.Send(proto::LeaveRoom{false});
        s.Run(0.05);
    }
    // Worked out in 64 bits, because in int a bound that is too large would overflow before it
    // could be compared. 999 is the last offset in an actor's range.
    EXPECT_LE(std::int64_t{kMaxActorNumber} * kViewIdsPerActor + 999, INT_MAX);

    // A client takes no join answer whose actor number would overflow its view ids.
    ScriptedClient c;
    ASSERT_TRUE(c.client.JoinRoom("Scripted"));
    c.Step();
    // 16744319 * 1000 is about 16.7 billion, far above INT_MAX at about 2.1 billion.
    c.Joined(16744319, 1, {1, 16744319});
    EXPECT_FALSE(c.client.InRoom());
    EXPECT_FALSE(c.client.Instantiate("Cars/Car0", {}, engine::Quaternion::identity()));
    // No second JoinRoom is made: after the rejected answer the same request can still be
    // completed by a valid one, here with the highest number allowed.
    c.Joined(kMaxActorNumber, 1, {1, kMaxActorNumber});
    ASSERT_TRUE(c.client.InRoom());
    auto made = c.client.Instantiate("Cars/Car0", {}, engine::Quaternion::identity());
    ASSERT_TRUE(made);
    // An overflowing id would typically turn negative, so a positive one shows that the highest
    // actor number still fits.
    EXPECT_GT(made->viewIds[0], 0);
}

TEST(HostileRequests, NicknamesAreCutAtACharacterBoundary) {
    NetSession s;
    TestPlayer& host = s.Add("host");
    ASSERT_TRUE(s.Connect(host));
    ASSERT_TRUE(host.client->CreateRoom("Names", GameRoomOptions()));
    ASSERT_TRUE(s.RunUntil([&] { return host.client->InRoom(); }));
    std::string nick = std::string(127, 'a') + "\xc3\xa9";  // 129 bytes, the last character split
    // The client cuts its own.
    host.client->SetNickName(nick);
    // A plain cut at 128 bytes would keep the first half of the last character, so the whole
    // character goes and 127 bytes stay.
    EXPECT_EQ(host.client->NickName(), std::string(127, 'a'));
    // The server cuts one that arrives with a hello.
    auto link = s.net.CreateLink();
    link->Connect("");
    // The link has to be up before the hello goes out, and the hello handled before the join,
    // hence a short run after each.
    s.Run(0.05);
    proto::Hello h;
    h.userId = "raw";
    h.nick = std::string(126, 'b') + "\xe2\x82\xac";  // a euro sign across the cut
    link->Send(Channel::Reliable, proto::Encode(h));
    s.Run(0.05);
    link->Send(Channel::Reliable, proto::Encode(proto::JoinRoom{"Names", "", {}}));
    ASSERT_TRUE(s.RunUntil([&] { return host.client->CurrentRoom()->players.size() == 2; }));
    // Looks at the names as the host received them: its own and the one the server had to cut.
    for (const auto& [n, pl] : host.client->CurrentRoom()->players) {
        EXPECT_TRUE(ValidUtf8(pl.nickName)) << n;
        EXPECT_LE(pl.nickName.size(), kMaxNickBytes);
    }
    // The loop accepts any valid name within the limit; this pins the exact cut. The euro sign
    // takes bytes 127 to 129, so all three go.
    EXPECT_EQ(CutUtf8(h.nick, kMaxNickBytes), std::string(126, 'b'));
}

}  // namespace
}  // namespace net
