// The client's handling of what the server sends: a connected client waiting for a join, fed
// the input's messages in order, with its frame run between them.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzz_input.h"
#include "net/client.h"
#include "net/protocol.h"
#include "net/testing/harness.h"

namespace {

class FedLink : public net::ClientLink {
public:
    std::vector<net::LinkEvent> inbox;
    bool Connect(const std::string&) override {
        net::LinkEvent e;
        e.kind = net::LinkEvent::Kind::Connected;
        inbox.push_back(std::move(e));
        return true;
    }
    void Send(net::Channel, std::span<const std::uint8_t>) override {}
    void Disconnect() override {}
    void Poll(std::vector<net::LinkEvent>& out) override {
        for (auto& e : inbox)
            out.push_back(std::move(e));
        inbox.clear();
    }
};

void Feed(FedLink& link, const net::Bytes& bytes) {
    net::LinkEvent e;
    e.kind = net::LinkEvent::Kind::Data;
    e.data = bytes;
    link.inbox.push_back(std::move(e));
}

// A message read over the one read before (as the client reads them) must come out as a read
// into a fresh message does.
void CheckReadOverKept(net::proto::ServerMessage& kept, std::span<const std::uint8_t> bytes) {
    net::proto::ServerMessage fresh;
    std::string freshError, keptError;
    const bool freshOk = net::proto::Decode(bytes, fresh, freshError);
    const bool keptOk = net::proto::Decode(bytes, kept, keptError);
    if (freshOk != keptOk || freshError != keptError) __builtin_trap();
    auto encode = [](const auto& m) { return net::proto::Encode(m); };
    if (freshOk && std::visit(encode, kept) != std::visit(encode, fresh)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    engine::Log log;
    auto owned = std::make_unique<FedLink>();
    FedLink& link = *owned;
    net::Client client(log, std::move(owned));
    net::testing::Recorder events;
    net::testing::ViewProbe probe;
    client.AddCallbackTarget(&events);
    client.SetObjectHandler(&events);
    client.SetSceneHandler(&events);
    client.SetAutomaticallySyncScene(true);
    client.SetAuthUserId("fuzz");
    client.ConnectUsingSettings();
    double now = 0;
    client.Service(now += 0.1);
    Feed(link, net::proto::Encode(net::proto::Welcome{"token", "eu", 0}));
    client.Service(now += 0.1);
    client.JoinLobby();
    client.Service(now += 0.1);
    net::proto::ServerMessage kept;
    for (const auto& chunk : fuzz::Split(data, size, false)) {
        CheckReadOverKept(kept, chunk.bytes);
        link.inbox.push_back(net::LinkEvent{net::LinkEvent::Kind::Data, net::Channel::Reliable,
                                            net::Bytes(chunk.bytes.begin(), chunk.bytes.end()),
                                            net::DisconnectCause::None});
        client.Service(now += 0.05);
        // Play along a little: views for what was instantiated, a car of one's own, a join.
        for (const auto& e : events.instantiated)
            for (int id : e.viewIds)
                client.RegisterView(id, &probe, net::ViewSynchronization::Unreliable);
        events.instantiated.clear();
        if (client.InRoom() && client.CurrentRoom()->players.size() < 3)
            client.Instantiate("Cars/Car0", {}, engine::Quaternion::identity());
        if (client.InLobby()) client.JoinRoom("Room");
    }
    return 0;
}
