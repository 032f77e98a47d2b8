#pragma once
// What the room server's unit tests share: a link that keeps what the server sends and drops,
// and a server on a clock the test sets, fed messages by hand.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "net/protocol.h"
#include "net/room_server.h"

namespace net::testing {

// Catches what the server sends to each connection, and which connections it drops.
class CapturingLink : public ServerLink {
public:
    void Send(ConnId conn, Channel, std::span<const std::uint8_t> bytes) override {
        sent[conn].emplace_back(bytes.begin(), bytes.end());
    }
    void Drop(ConnId conn) override { dropped.push_back(conn); }
    std::map<ConnId, std::vector<Bytes>> sent;
    std::vector<ConnId> dropped;
};

// A server whose clock reads `now`, starting at `start`.
class ServerOnClock : public ::testing::Test {
protected:
    explicit ServerOnClock(double start) : now(start) { server.SetLink(&link); }

    void Feed(ConnId c, const Bytes& b, Channel ch = Channel::Reliable) {
        server.OnMessage(c, ch, b);
    }
    // Connects `c` and says hello as `user`.
    void Connect(ConnId c, const std::string& user) {
        server.OnConnect(c);
        proto::Hello h;
        h.userId = user;
        Feed(c, proto::Encode(h));
    }

    engine::Log log;
    double now;
    CapturingLink link;
    RoomServer server{log, [this] { return now; }};
};

}  // namespace net::testing
