#pragma once
// What the tests of a hostile peer share: a hand-driven connection that speaks the wire format
// as a tampered client would, a scripted server for one client, and the check that ordinary
// play still works while an attack goes on.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/testing/harness.h"

namespace net::testing {

// A hand-driven connection to the in-process server.
class RawPeer {
public:
    RawPeer(NetSession& s, const std::string& userId, bool hello = true)
        : s_(s), link_(s.net.CreateLink()) {
        link_->Connect("");
        Await<proto::Welcome>(false);
        if (!hello) return;
        proto::Hello h;
        h.userId = userId;
        Send(h);
        welcome = Await<proto::Welcome>();
    }
    template <class M>
    void Send(const M& m, Channel ch = Channel::Reliable) {
        SendBytes(proto::Encode(m), ch);
    }
    void SendBytes(const Bytes& b, Channel ch = Channel::Reliable) { link_->Send(ch, b); }
    // Pumps until a message of kind M arrives (keeping everything else in `seen`).
    template <class M>
    std::optional<M> Await(bool wantMessage = true, int frames = 300) {
        for (int i = 0; i < frames; ++i) {
            s_.Step();
            std::vector<LinkEvent> events;
            link_->Poll(events);
            for (auto& e : events) {
                if (e.kind == LinkEvent::Kind::Connected && !wantMessage) return M{};
                if (e.kind == LinkEvent::Kind::Disconnected) disconnected = true;
                if (e.kind != LinkEvent::Kind::Data) continue;
                proto::ServerMessage msg;
                std::string error;
                if (!proto::Decode(e.data, msg, error)) {
                    ++undecodable;
                    continue;
                }
                if (auto* m = std::get_if<M>(&msg)) return *m;
                seen.push_back(std::move(msg));
            }
        }
        return std::nullopt;
    }
    // Everything that has arrived so far, decoded, into `seen`.
    void Drain() { Await<proto::LobbyLeft>(true, 1); }
    template <class M>
    int SeenCount() const {
        int n = 0;
        for (const auto& m : seen)
            if (std::holds_alternative<M>(m)) ++n;
        return n;
    }

    std::optional<proto::Welcome> welcome;
    std::vector<proto::ServerMessage> seen;
    int undecodable = 0;
    bool disconnected = false;

private:
    NetSession& s_;
    std::unique_ptr<ClientLink> link_;
};

// A client's transport with the test playing the server: what the client sends is kept (one
// message per entry), and what the test pushes arrives at the next poll.
class ScriptedLink : public ClientLink {
public:
    struct Wire {
        std::vector<Bytes> sent;
        std::vector<LinkEvent> inbox;
        template <class M>
        void Push(const M& m) {
            LinkEvent e;
            e.kind = LinkEvent::Kind::Data;
            e.data = proto::Encode(m);
            inbox.push_back(std::move(e));
        }
        // How many sent messages decode as M.
        template <class M>
        int SentCount() const {
            int n = 0;
            for (const auto& b : sent) {
                proto::ClientMessage msg;
                std::string error;
                if (proto::Decode(b, msg, error) && std::holds_alternative<M>(msg)) ++n;
            }
            return n;
        }
    };
    explicit ScriptedLink(std::shared_ptr<Wire> wire) : wire_(std::move(wire)) {}
    bool Connect(const std::string&) override {
        LinkEvent e;
        e.kind = LinkEvent::Kind::Connected;
        wire_->inbox.push_back(std::move(e));
        return true;
    }
    void Send(Channel, std::span<const std::uint8_t> bytes) override {
        wire_->sent.emplace_back(bytes.begin(), bytes.end());
    }
    void Disconnect() override {}
    void Poll(std::vector<LinkEvent>& out) override {
        for (auto& e : wire_->inbox)
            out.push_back(std::move(e));
        wire_->inbox.clear();
    }

private:
    std::shared_ptr<Wire> wire_;
};

// One client against a scripted server, connected and on the master server.
struct ScriptedClient {
    engine::Log log;
    Recorder events;
    std::shared_ptr<ScriptedLink::Wire> wire = std::make_shared<ScriptedLink::Wire>();
    Client client{log, std::make_unique<ScriptedLink>(wire)};
    double now = 0;

    ScriptedClient() {
        client.SetAuthUserId("scripted");
        client.AddCallbackTarget(&events);
        client.SetObjectHandler(&events);
        client.SetSceneHandler(&events);
        client.ConnectUsingSettings();
        Step();
        wire->Push(proto::Welcome{"token", "eu", 0});
        Step();
    }
    void Step() {
        now += 0.1;
        client.Service(now);
    }
    // Answers a join with a room of these actors, `self` among them.
    void Joined(int self, int master, std::vector<int> actors, Properties roomProps = {}) {
        proto::Joined j;
        j.actor = self;
        j.room.name = "Scripted";
        j.room.master = master;
        j.room.props = std::move(roomProps);
        for (int a : actors) {
            proto::PlayerRecord r;
            r.actor = a;
            j.players.push_back(r);
        }
        wire->Push(j);
        Step();
    }
};

// While an attack goes on, an ordinary player still creates a room with a password and a friend
// joins it with that password.
inline ::testing::AssertionResult NormalPlayStillWorks(NetSession& s, const std::string& tag) {
    TestPlayer& host = s.Add("normal-host-" + tag);
    TestPlayer& guest = s.Add("normal-guest-" + tag);
    if (!s.Connect(host) || !s.Connect(guest))
        return ::testing::AssertionFailure() << "a normal player could not connect";
    RoomOptions o = GameRoomOptions(2);
    o.password = "secret";
    std::string room = "Normal " + tag;
    if (!host.client->CreateRoom(room, o) || !s.RunUntil([&] { return host.client->InRoom(); }))
        return ::testing::AssertionFailure() << "a normal player could not create a room";
    if (!guest.client->JoinRoom(room, "secret") || !s.RunUntil([&] {
            return guest.client->InRoom() && host.client->CurrentRoom()->players.size() == 2;
        }))
        return ::testing::AssertionFailure() << "a normal player could not join the room";
    host.client->LeaveRoom(false);
    guest.client->LeaveRoom(false);
    s.Run(0.1);
    return ::testing::AssertionSuccess();
}

}  // namespace net::testing
