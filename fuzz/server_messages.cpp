// The room server's handling of what clients send: three connections, each past its hello,
// then the input's messages in order, with time moving and the server ticking between them.
#include <cstddef>
#include <cstdint>

#include "fuzz_input.h"
#include "net/protocol.h"
#include "net/room_server.h"

namespace {

class NullLink : public net::ServerLink {
public:
    void Send(net::ConnId, net::Channel, std::span<const std::uint8_t> bytes) override {
        // Everything the server builds must be readable by a client.
        net::proto::ServerMessage m;
        std::string error;
        if (!net::proto::Decode(bytes, m, error)) __builtin_trap();
    }
    void Drop(net::ConnId) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    engine::Log log;
    double now = 0;
    net::RoomServer server(log, [&now] { return now; });
    NullLink link;
    server.SetLink(&link);
    for (net::ConnId c = 1; c <= 3; ++c) {
        server.OnConnect(c);
        net::proto::Hello h;
        h.userId = "user-" + std::to_string(c);
        h.nick = "Player " + std::to_string(c);
        auto bytes = net::proto::Encode(h);
        server.OnMessage(c, net::Channel::Reliable, bytes);
    }
    for (const auto& chunk : fuzz::Split(data, size, true)) {
        net::ConnId conn = 1 + chunk.conn % 3;
        auto ch = (chunk.conn & 0x80) ? net::Channel::Unreliable : net::Channel::Reliable;
        server.OnMessage(conn, ch, chunk.bytes);
        now += 0.05;
        server.Tick();
    }
    for (net::ConnId c = 1; c <= 3; ++c)
        server.OnDisconnect(c);
    server.Tick();
    return 0;
}
