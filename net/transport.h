#pragma once
// What the client and the room server need from a transport. Two transports exist: in-process
// (inprocess.h, for tests and for several Worlds in one process) and UDP through ENet
// (enet_transport.h, for real processes).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "net/errors.h"
#include "net/value.h"

namespace net {

// Reliable: ordered and never lost (calls, properties, room operations). Unreliable: may be
// lost or arrive late (the serialization stream).
enum class Channel : std::uint8_t { Reliable = 0, Unreliable = 1 };

// Identifies one connection on the server side; never reused while the server runs.
using ConnId = std::uint32_t;

struct LinkEvent {
    enum class Kind : std::uint8_t { Connected, Disconnected, Data };
    Kind kind = Kind::Data;
    Channel channel = Channel::Reliable;
    Bytes data;
    DisconnectCause cause = DisconnectCause::None;
};

// The client's end of a connection. Owned by one net::Client and used from its owner's thread
// only (except where a transport says otherwise).
class ClientLink {
public:
    virtual ~ClientLink() = default;
    // Starts connecting; the outcome arrives as a Connected or Disconnected event from Poll.
    // False when the attempt cannot even start (bad address); then no event follows.
    virtual bool Connect(const std::string& address) = 0;
    virtual void Send(Channel channel, std::span<const std::uint8_t> bytes) = 0;
    // Starts a graceful disconnection; a Disconnected event with DisconnectByClientLogic follows.
    virtual void Disconnect() = 0;
    // Moves every event that has arrived into `out` (appending).
    virtual void Poll(std::vector<LinkEvent>& out) = 0;
    // How long the connection is kept alive while the owner does not poll (the app is in the
    // background). Transports that cannot lose a connection ignore it.
    virtual void SetKeepAlive(double seconds) { (void)seconds; }
};

// The server's view of its transport.
class ServerLink {
public:
    virtual ~ServerLink() = default;
    virtual void Send(ConnId conn, Channel channel, std::span<const std::uint8_t> bytes) = 0;
    // The same bytes to each of `conns`, as Send to each in turn; a transport may keep one copy
    // for all of them.
    virtual void SendToMany(std::span<const ConnId> conns, Channel channel,
                            std::span<const std::uint8_t> bytes) {
        for (ConnId conn : conns)
            Send(conn, channel, bytes);
    }
    // Closes a connection from the server side, after what was sent to it so far.
    virtual void Drop(ConnId conn) = 0;
    // Closes a connection at once, throwing away what is still queued for it. The server hears
    // of the end later (never inside this call).
    virtual void Abort(ConnId conn) { Drop(conn); }
    // Bytes sent to a connection that it has not yet taken in (0 when the transport can't tell).
    virtual size_t QueuedBytes(ConnId conn) const {
        (void)conn;
        return 0;
    }
};

}  // namespace net
