#include "net/enet_transport.h"

#include <enet/enet.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "net/wire.h"

namespace net {

namespace {

constexpr size_t kChannels = 2;
// ENet refuses anything bigger outright; what lies between this and kMaxMessageBytes reaches
// the protocol layer, which logs and drops it.
constexpr size_t kEnetMaxPacket = 1024 * 1024;
constexpr std::uint32_t kServerDropCode = 1;
constexpr double kDisconnectGrace = 1.0;
constexpr size_t kMaxHeldEvents = 50000;
// Rounds of receiving that brought no event, taken again in one service call.
constexpr int kMaxQuietRounds = 16;
// Unreliable messages up to this size, sent to several connections, share one packet; it fits
// one datagram, so ENet sends it whole and unreliably to each.
constexpr size_t kMaxSharedBytes = 1024;
// The server's socket holds what arrives during a send tick (the kernel caps it at its own
// maximum): 800 players at 15 Hz send some 300 datagrams per 22 ms.
constexpr int kServerReceiveBuffer = 4 * 1024 * 1024;

bool EnetReady() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        ok = enet_initialize() == 0;
        if (ok) std::atexit(enet_deinitialize);
    });
    return ok;
}

double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

ConnId IdOf(const ENetPeer* peer) {
    return static_cast<ConnId>(reinterpret_cast<std::uintptr_t>(peer->data));
}

}  // namespace

bool ParseHostPort(const std::string& text, std::string& host, std::uint16_t& port) {
    auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return false;
    std::string digits = text.substr(colon + 1);
    if (digits.size() > 5) return false;
    unsigned long value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned long>(c - '0');
    }
    if (value == 0 || value > 65535) return false;
    host = text.substr(0, colon);
    port = static_cast<std::uint16_t>(value);
    return true;
}

// ---------------------------------------------------------------- server

namespace {

// A packet's bytes count against each connection it is for until ENet frees it. One packet
// goes to several connections when they get the same bytes on the unreliable channel.
struct PacketTag {
    EnetServerHost::Impl* impl = nullptr;
    size_t bytes = 0;
    std::vector<ConnId> conns;
    size_t held = 0;  // entries of the outbox that still refer to the packet
};

extern "C" void OnPacketFreed(ENetPacket* packet);

}  // namespace

struct EnetServerHost::Impl {
    explicit Impl(engine::Log& l) : log(l) {}
    engine::Log& log;
    ENetHost* host = nullptr;
    RoomServer* server = nullptr;
    std::unordered_map<ConnId, ENetPeer*> peers;
    ConnId next = 0;
    std::uint16_t port = 0;
    std::uint32_t timeoutMin = 0, timeoutMax = 0;  // 0: ENet's defaults
    size_t maxPerAddress = 0;
    // Bytes handed to ENet for each connection and not yet freed by it (sent and, on the
    // reliable channel, acknowledged).
    std::unordered_map<ConnId, size_t> queued;
    // Connections closed at once by Abort, whose end the server still has to hear.
    std::vector<ConnId> aborted;
    // What the server sent during this service call, in order, handed to ENet at its end so
    // that ENet packs each peer's messages into one datagram instead of one per message.
    struct Outgoing {
        ConnId conn;
        ENetPeer* peer;
        std::uint8_t channel;
        ENetPacket* packet;
    };
    std::vector<Outgoing> outbox;
    // Tags of freed packets, kept for the next ones (a relayed record costs no allocation
    // of its own here).
    std::vector<std::unique_ptr<PacketTag>> spareTags;
    double flushInterval = 0;  // 0: at the end of every service call
    double nextFlush = 0;
    double lastRefusalLog = -1e9;
    std::uint64_t refusedSinceLog = 0;

    bool AddressFull(const ENetAddress& a) const {
        if (maxPerAddress == 0) return false;
        size_t n = 0;
        for (const auto& [id, peer] : peers)
            if (peer->address.host == a.host) ++n;
        return n >= maxPerAddress;
    }
    ENetPacket* NewPacket(std::span<const std::uint8_t> bytes, bool reliable) {
        ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(),
                                                reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        if (!packet) return nullptr;
        std::unique_ptr<PacketTag> tag;
        if (spareTags.empty()) {
            tag = std::make_unique<PacketTag>();
        } else {
            tag = std::move(spareTags.back());
            spareTags.pop_back();
        }
        tag->impl = this;
        tag->bytes = bytes.size();
        packet->userData = tag.release();
        packet->freeCallback = OnPacketFreed;
        return packet;
    }
    // Holds `packet` for a connection until the send tick; the outbox keeps a reference of its
    // own while any entry refers to the packet, so that ENet, done with the copies already
    // handed over, does not free it under the others.
    void Hold(ConnId conn, ENetPeer* peer, std::uint8_t channel, ENetPacket* packet) {
        auto* tag = static_cast<PacketTag*>(packet->userData);
        if (tag->held++ == 0) ++packet->referenceCount;
        tag->conns.push_back(conn);
        queued[conn] += tag->bytes;
        outbox.push_back({conn, peer, channel, packet});
    }
    // One entry of the outbox is done with its packet.
    static void Release(ENetPacket* packet) {
        auto* tag = static_cast<PacketTag*>(packet->userData);
        if (--tag->held == 0 && --packet->referenceCount == 0) enet_packet_destroy(packet);
    }
    // Queues the held messages with ENet (all of them, or those of one connection).
    void HandOver(ConnId only = 0) {
        size_t kept = 0;
        for (Outgoing& o : outbox) {
            if (only != 0 && o.conn != only) {
                outbox[kept++] = o;
                continue;
            }
            enet_peer_send(o.peer, o.channel, o.packet);  // when refused, ENet keeps no reference
            Release(o.packet);
        }
        outbox.resize(kept);
    }
    // Frees the held messages of a connection that is gone (all when `conn` is 0).
    void DiscardHeld(ConnId conn) {
        std::erase_if(outbox, [conn](const Outgoing& o) {
            if (conn != 0 && o.conn != conn) return false;
            Release(o.packet);
            return true;
        });
    }
    void TellAborted() {
        std::vector<ConnId> ended;
        ended.swap(aborted);
        for (ConnId id : ended)
            if (server) server->OnDisconnect(id);
    }
};

namespace {

extern "C" void OnPacketFreed(ENetPacket* packet) {
    auto* tag = static_cast<PacketTag*>(packet->userData);
    if (!tag) return;
    packet->userData = nullptr;
    auto& queued = tag->impl->queued;
    for (ConnId conn : tag->conns) {
        auto it = queued.find(conn);
        if (it != queued.end()) it->second -= std::min(it->second, tag->bytes);
    }
    tag->conns.clear();
    tag->held = 0;
    tag->impl->spareTags.emplace_back(tag);
}

}  // namespace

EnetServerHost::EnetServerHost(engine::Log& log) : impl_(std::make_unique<Impl>(log)) {}

EnetServerHost::~EnetServerHost() {
    Stop();
}

bool EnetServerHost::Start(std::uint16_t port, const std::string& bindAddress,
                           size_t maxConnections) {
    if (impl_->host) return false;
    if (!EnetReady()) {
        impl_->log.Error("Room server: the UDP library failed to start");
        return false;
    }
    ENetAddress address{};
    if (enet_address_set_host_ip(&address, bindAddress.c_str()) != 0) {
        impl_->log.Error("Room server: bad bind address " + bindAddress);
        return false;
    }
    address.port = port;
    impl_->host = enet_host_create(&address, maxConnections, kChannels, 0, 0);
    if (!impl_->host) {
        impl_->log.Error("Room server: cannot bind UDP port " + std::to_string(port));
        return false;
    }
    impl_->host->maximumPacketSize = kEnetMaxPacket;
    enet_socket_set_option(impl_->host->socket, ENET_SOCKOPT_RCVBUF, kServerReceiveBuffer);
    ENetAddress bound{};
    if (enet_socket_get_address(impl_->host->socket, &bound) == 0)
        impl_->port = bound.port;
    else
        impl_->port = port;
    return true;
}

std::uint16_t EnetServerHost::Port() const {
    return impl_->port;
}

bool EnetServerHost::Running() const {
    return impl_->host != nullptr;
}

void EnetServerHost::Attach(RoomServer* server) {
    impl_->server = server;
    if (server) server->SetLink(this);
}

void EnetServerHost::SetPeerTimeout(std::uint32_t minimumMs, std::uint32_t maximumMs) {
    impl_->timeoutMin = minimumMs;
    impl_->timeoutMax = std::max(minimumMs, maximumMs);
}

void EnetServerHost::SetMaxConnectionsPerAddress(size_t n) {
    impl_->maxPerAddress = n;
}

void EnetServerHost::Service(int timeoutMs) {
    if (!impl_->host) return;
    ENetEvent ev;
    enet_uint32 wait = static_cast<enet_uint32>(std::max(timeoutMs, 0));
    if (impl_->flushInterval > 0) {
        // What arrives goes out only at the tick, so it is taken in then too, in one batch (the
        // socket's buffer, made large in Start, holds it): each service costs ENet a walk over
        // every peer. The acknowledgements wait for the tick as well, which is why connections
        // here do not throttle their unreliable stream on the round trips that this swings.
        const double now = SteadySeconds();
        const double deadline =
            std::min(now + static_cast<double>(wait) / 1000.0, impl_->nextFlush);
        if (deadline > now)
            std::this_thread::sleep_for(std::chrono::duration<double>(deadline - now));
        wait = 0;
    }
    // ENet takes in at most a few hundred datagrams per round and then reports what they
    // brought; a round that brought no event but did receive may have left more behind.
    enet_uint32 received = impl_->host->totalReceivedPackets;
    int r = enet_host_service(impl_->host, &ev, wait);
    int quietRounds = 0;  // bounded, so that a flood cannot keep the tick from coming
    while (r > 0 || (r == 0 && impl_->host->totalReceivedPackets != received &&
                     ++quietRounds <= kMaxQuietRounds)) {
        if (r == 0) {
            received = impl_->host->totalReceivedPackets;
            r = enet_host_service(impl_->host, &ev, 0);
            continue;
        }
        switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                if (impl_->AddressFull(ev.peer->address)) {
                    // One address must not take the places of everybody else.
                    ev.peer->data = nullptr;
                    enet_peer_disconnect_now(ev.peer, kServerDropCode);
                    ++impl_->refusedSinceLog;
                    double now = SteadySeconds();
                    if (now - impl_->lastRefusalLog >= 10.0) {
                        char ip[64] = "?";
                        enet_address_get_host_ip(&ev.peer->address, ip, sizeof ip);
                        impl_->log.Warning("Room server: refused " +
                                           std::to_string(impl_->refusedSinceLog) +
                                           " connection(s) past the limit of " +
                                           std::to_string(impl_->maxPerAddress) +
                                           " per address (last from " + ip + ")");
                        impl_->lastRefusalLog = now;
                        impl_->refusedSinceLog = 0;
                    }
                    break;
                }
                ConnId id = ++impl_->next;
                ev.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
                impl_->peers[id] = ev.peer;
                if (impl_->timeoutMin > 0)
                    enet_peer_timeout(ev.peer, 0, impl_->timeoutMin, impl_->timeoutMax);
                // ENet drops a sender's unreliable packets when its round trips grow past
                // their usual spread. With a send tick every acknowledgement waits up to a
                // tick, so the round trips swing by that much all the time and both ends would
                // shed the stream for it. The command also sets the client's end.
                if (impl_->flushInterval > 0)
                    enet_peer_throttle_configure(ev.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                                                 ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
                if (impl_->server) impl_->server->OnConnect(id);
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                ConnId id = IdOf(ev.peer);
                if (id != 0 && impl_->server) {
                    Channel ch = ev.channelID == 1 ? Channel::Unreliable : Channel::Reliable;
                    impl_->server->OnMessage(
                        id, ch,
                        std::span<const std::uint8_t>(ev.packet->data, ev.packet->dataLength));
                }
                enet_packet_destroy(ev.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                ConnId id = IdOf(ev.peer);
                ev.peer->data = nullptr;
                if (id != 0) {
                    impl_->DiscardHeld(id);
                    impl_->peers.erase(id);
                    impl_->queued.erase(id);
                    if (impl_->server) impl_->server->OnDisconnect(id);
                }
                break;
            }
            case ENET_EVENT_TYPE_NONE:
                break;
        }
        received = impl_->host->totalReceivedPackets;
        r = enet_host_service(impl_->host, &ev, 0);
    }
    if (r < 0) impl_->log.Warning("Room server: the UDP socket reported an error");
    impl_->TellAborted();
    // The server ticks (its time-outs) and its answers go out once per send
    // tick; it walks every connection, so not once per arriving datagram.
    const double now = SteadySeconds();
    if (impl_->flushInterval <= 0 || now >= impl_->nextFlush) {
        if (impl_->server) impl_->server->Tick();
        impl_->TellAborted();
        impl_->HandOver();
        // A steady cadence; one that fell behind starts again from now.
        impl_->nextFlush = std::max(impl_->nextFlush + impl_->flushInterval, now);
    }
    enet_host_flush(impl_->host);
}

void EnetServerHost::SetFlushInterval(double seconds) {
    impl_->flushInterval = seconds > 0 ? seconds : 0;
}

void EnetServerHost::Stop() {
    if (!impl_->host) return;
    for (auto& [id, peer] : impl_->peers) {
        enet_peer_disconnect_now(peer, kServerDropCode);
        peer->data = nullptr;
        if (impl_->server) impl_->server->OnDisconnect(id);
    }
    impl_->peers.clear();
    impl_->aborted.clear();
    impl_->DiscardHeld(0);  // whatever the ends above made the server send goes nowhere now
    enet_host_flush(impl_->host);
    enet_host_destroy(impl_->host);
    impl_->host = nullptr;
}

void EnetServerHost::Send(ConnId conn, Channel channel, std::span<const std::uint8_t> bytes) {
    auto it = impl_->peers.find(conn);
    if (it == impl_->peers.end()) return;
    const bool reliable = channel == Channel::Reliable;
    ENetPacket* packet = impl_->NewPacket(bytes, reliable);
    if (!packet) return;
    // Held until the send tick; the order of one connection's messages stays.
    impl_->Hold(conn, it->second, reliable ? 0 : 1, packet);
}

void EnetServerHost::SendToMany(std::span<const ConnId> conns, Channel channel,
                                std::span<const std::uint8_t> bytes) {
    // A reliable packet is freed only once every connection that got it acknowledged it, and
    // so is a big one (ENet sends its fragments reliably): shared, one slow reader would keep
    // its bytes counted against everybody else's unread limit. Those stay a copy each.
    if (channel == Channel::Reliable || conns.size() < 2 || bytes.size() > kMaxSharedBytes) {
        for (ConnId conn : conns)
            Send(conn, channel, bytes);
        return;
    }
    ENetPacket* packet = impl_->NewPacket(bytes, false);
    if (!packet) return;
    for (ConnId conn : conns) {
        auto it = impl_->peers.find(conn);
        if (it != impl_->peers.end()) impl_->Hold(conn, it->second, 1, packet);
    }
    if (static_cast<PacketTag*>(packet->userData)->held == 0) enet_packet_destroy(packet);
}

size_t EnetServerHost::QueuedBytes(ConnId conn) const {
    auto it = impl_->queued.find(conn);
    return it == impl_->queued.end() ? 0 : it->second;
}

void EnetServerHost::Abort(ConnId conn) {
    auto it = impl_->peers.find(conn);
    if (it == impl_->peers.end()) return;
    ENetPeer* peer = it->second;
    peer->data = nullptr;
    impl_->peers.erase(it);
    impl_->DiscardHeld(conn);
    // Frees what is queued for it at once; ENet reports no event for this end.
    enet_peer_disconnect_now(peer, kServerDropCode);
    impl_->queued.erase(conn);
    impl_->aborted.push_back(conn);
}

void EnetServerHost::Drop(ConnId conn) {
    auto it = impl_->peers.find(conn);
    if (it == impl_->peers.end()) return;
    impl_->HandOver(conn);  // what was sent before the drop still goes out first
    enet_peer_disconnect_later(it->second, kServerDropCode);
}

// ---------------------------------------------------------------- client

struct EnetClientLink::Impl {
    explicit Impl(engine::Log& l) : log(l) {}
    engine::Log& log;
    std::mutex mutex;
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    bool connected = false;
    bool disconnecting = false;
    double disconnectStarted = 0;
    std::deque<LinkEvent> held;
    std::thread keeper;
    std::atomic<bool> stop{false};
    std::atomic<double> lastPoll{0};
    std::atomic<double> keepAlive{60};

    void Close() {  // mutex held
        if (host) enet_host_destroy(host);
        host = nullptr;
        peer = nullptr;
        connected = false;
        disconnecting = false;
    }
    void Ended(DisconnectCause cause) {  // mutex held
        LinkEvent e;
        e.kind = LinkEvent::Kind::Disconnected;
        e.cause = cause;
        held.push_back(std::move(e));
        Close();
    }
    void Hold(LinkEvent e) {
        if (held.size() >= kMaxHeldEvents && e.channel == Channel::Unreliable) return;
        held.push_back(std::move(e));
    }
    // Services the connection once; mutex held.
    void ServiceLocked() {
        if (!host) return;
        ENetEvent ev;
        while (host && enet_host_service(host, &ev, 0) > 0) {
            switch (ev.type) {
                case ENET_EVENT_TYPE_CONNECT: {
                    connected = true;
                    LinkEvent e;
                    e.kind = LinkEvent::Kind::Connected;
                    Hold(std::move(e));
                    break;
                }
                case ENET_EVENT_TYPE_RECEIVE: {
                    LinkEvent e;
                    e.kind = LinkEvent::Kind::Data;
                    e.channel = ev.channelID == 1 ? Channel::Unreliable : Channel::Reliable;
                    e.data.assign(ev.packet->data, ev.packet->data + ev.packet->dataLength);
                    enet_packet_destroy(ev.packet);
                    Hold(std::move(e));
                    break;
                }
                case ENET_EVENT_TYPE_DISCONNECT: {
                    DisconnectCause cause;
                    if (disconnecting)
                        cause = DisconnectCause::DisconnectByClientLogic;
                    else if (!connected)
                        cause = DisconnectCause::ExceptionOnConnect;
                    else if (ev.data == kServerDropCode)
                        cause = DisconnectCause::DisconnectByServerLogic;
                    else
                        cause = DisconnectCause::ClientTimeout;
                    Ended(cause);
                    return;
                }
                case ENET_EVENT_TYPE_NONE:
                    break;
            }
        }
        if (host && disconnecting && SteadySeconds() - disconnectStarted > kDisconnectGrace) {
            enet_peer_reset(peer);
            Ended(DisconnectCause::DisconnectByClientLogic);
        }
    }
    void KeeperLoop() {
        while (!stop.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            double idle = SteadySeconds() - lastPoll.load();
            if (idle < 0.25 || idle > keepAlive.load()) continue;
            std::lock_guard lock(mutex);
            ServiceLocked();
        }
    }
};

EnetClientLink::EnetClientLink(engine::Log& log) : impl_(std::make_unique<Impl>(log)) {}

EnetClientLink::~EnetClientLink() {
    impl_->stop.store(true);
    if (impl_->keeper.joinable()) impl_->keeper.join();
    std::lock_guard lock(impl_->mutex);
    if (impl_->peer && impl_->connected) {
        enet_peer_disconnect_now(impl_->peer, 0);
        enet_host_flush(impl_->host);
    }
    impl_->Close();
}

bool EnetClientLink::Connect(const std::string& address) {
    std::string hostName;
    std::uint16_t port = 0;
    if (!ParseHostPort(address, hostName, port)) {
        impl_->log.Error("Network client: bad server address \"" + address + "\"");
        return false;
    }
    if (!EnetReady()) return false;
    std::lock_guard lock(impl_->mutex);
    if (impl_->host) return false;
    ENetAddress a{};
    if (enet_address_set_host(&a, hostName.c_str()) != 0) {
        impl_->log.Error("Network client: cannot resolve " + hostName);
        return false;
    }
    a.port = port;
    impl_->host = enet_host_create(nullptr, 1, kChannels, 0, 0);
    if (!impl_->host) return false;
    impl_->host->maximumPacketSize = kEnetMaxPacket;
    impl_->peer = enet_host_connect(impl_->host, &a, kChannels, 0);
    if (!impl_->peer) {
        impl_->Close();
        return false;
    }
    impl_->connected = false;
    impl_->disconnecting = false;
    impl_->lastPoll.store(SteadySeconds());
    if (!impl_->keeper.joinable()) impl_->keeper = std::thread([this] { impl_->KeeperLoop(); });
    return true;
}

void EnetClientLink::Send(Channel channel, std::span<const std::uint8_t> bytes) {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->peer || !impl_->connected || impl_->disconnecting) return;
    bool reliable = channel == Channel::Reliable;
    ENetPacket* packet =
        enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (!packet) return;
    if (enet_peer_send(impl_->peer, reliable ? 0 : 1, packet) < 0) {
        enet_packet_destroy(packet);
        return;
    }
    enet_host_flush(impl_->host);
}

void EnetClientLink::Disconnect() {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->peer || impl_->disconnecting) return;
    if (!impl_->connected) {
        enet_peer_reset(impl_->peer);
        impl_->Ended(DisconnectCause::DisconnectByClientLogic);
        return;
    }
    enet_peer_disconnect(impl_->peer, 0);
    enet_host_flush(impl_->host);
    impl_->disconnecting = true;
    impl_->disconnectStarted = SteadySeconds();
}

void EnetClientLink::Poll(std::vector<LinkEvent>& out) {
    std::lock_guard lock(impl_->mutex);
    impl_->lastPoll.store(SteadySeconds());
    impl_->ServiceLocked();
    while (!impl_->held.empty()) {
        out.push_back(std::move(impl_->held.front()));
        impl_->held.pop_front();
    }
}

void EnetClientLink::SetKeepAlive(double seconds) {
    impl_->keepAlive.store(seconds);
}

}  // namespace net
