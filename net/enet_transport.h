#pragma once
// UDP through ENet: the room server's host and the client's link. Two channels per connection:
// 0 reliable (calls, properties, room operations), 1 unreliable (the serialization stream).
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "net/room_server.h"
#include "net/transport.h"

namespace net {

// Splits "host:port"; false for anything else (no colon, empty host, port not in 1..65535).
bool ParseHostPort(const std::string& text, std::string& host, std::uint16_t& port);

class EnetServerHost : public ServerLink {
public:
    explicit EnetServerHost(engine::Log& log);
    ~EnetServerHost() override;
    EnetServerHost(const EnetServerHost&) = delete;
    EnetServerHost& operator=(const EnetServerHost&) = delete;

    // Binds the UDP port on `bindAddress`; port 0 takes a free one (see Port()).
    bool Start(std::uint16_t port, const std::string& bindAddress = "0.0.0.0",
               size_t maxConnections = 1024);
    std::uint16_t Port() const;
    bool Running() const;
    void Attach(RoomServer* server);
    // How long a silent connection lives before the server drops it (ENet's peer time-out,
    // between the two bounds depending on the round trip). Applies to later connections.
    void SetPeerTimeout(std::uint32_t minimumMs, std::uint32_t maximumMs);
    // At most this many connections from one address at once (0: no limit); a connection
    // past it is closed as it arrives, before the server hears of it.
    void SetMaxConnectionsPerAddress(size_t n);
    // Waits up to `timeoutMs` for traffic, hands all that arrived to the server, ticks it and
    // sends what it answered. What the server sends is held and handed to ENet at once at the
    // end of a call, every call or (see SetFlushInterval) once per send tick, and goes out in
    // one flush: ENet packs each peer's messages into one datagram where they fit, in order.
    // With a send tick the call comes back no sooner than a few milliseconds after the last
    // one, then waits for traffic until the tick is due (at most `timeoutMs`) and takes in
    // everything that arrived meanwhile.
    void Service(int timeoutMs);
    // Sends what the server answered at most once per `seconds` (0, the default: at the end of
    // every Service call). Receiving goes on between sends.
    void SetFlushInterval(double seconds);
    // Closes every connection and the port.
    void Stop();

    void Send(ConnId conn, Channel channel, std::span<const std::uint8_t> bytes) override;
    // Small unreliable messages go to all of `conns` as one packet (ENet counts its references).
    void SendToMany(std::span<const ConnId> conns, Channel channel,
                    std::span<const std::uint8_t> bytes) override;
    void Drop(ConnId conn) override;
    void Abort(ConnId conn) override;
    size_t QueuedBytes(ConnId conn) const override;

    struct Impl;  // in the source file

private:
    std::unique_ptr<Impl> impl_;
};

// The client's end. Poll services the connection; while the owner does not poll (the app is in
// the background) a helper thread keeps it alive for the keep-alive time, holding what arrives.
class EnetClientLink : public ClientLink {
public:
    explicit EnetClientLink(engine::Log& log);
    ~EnetClientLink() override;
    EnetClientLink(const EnetClientLink&) = delete;
    EnetClientLink& operator=(const EnetClientLink&) = delete;

    bool Connect(const std::string& address) override;  // "host:port"
    void Send(Channel channel, std::span<const std::uint8_t> bytes) override;
    void Disconnect() override;
    void Poll(std::vector<LinkEvent>& out) override;
    void SetKeepAlive(double seconds) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace net
