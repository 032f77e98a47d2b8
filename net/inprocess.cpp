/*
 * Runs a RoomServer and its client links in one process, over a simulated clock that SetTime and
 * Advance move forward. What a link sends goes into the shared `up` queue; Pump hands the packets
 * that have come due to the server and then ticks it. The server answers through Impl, its
 * ServerLink, which puts packets into each link's own inbox, and Poll pumps and then drains that
 * inbox. Nothing travels unless the caller moves the clock and then polls or pumps. Links share
 * ownership of the Impl, so they may outlive the network object.
 */
#include "net/inprocess.h"

#include <algorithm>
#include <random>
#include <unordered_map>
#include <utility>

#include "net/due_queue.h"

namespace net {

namespace {

// Travels in both directions: the server side goes by `conn`, while `cause` is read just on the
// way to a client.
struct Packet {
    enum class Kind : std::uint8_t { Connect, Data, Disconnect };
    Kind kind = Kind::Data;
    ConnId conn = 0;
    Channel channel = Channel::Reliable;
    Bytes data;
    DisconnectCause cause = DisconnectCause::None;
};

using Queue = DueQueue<Packet>;

class InProcessLink;

}  // namespace

struct InProcessNetwork::Impl : ServerLink {
    Impl(engine::Log& log, Options o)
        : options(std::move(o)),
          rng(options.seed),
          server(
              log, [this] { return now; }, options.server) {
        server.SetLink(this);
    }

    // Must stay declared ahead of `rng` and `server`, whose initialisers read it.
    Options options;
    double now = 0;
    std::mt19937_64 rng;
    RoomServer server;
    Stats stats;
    Queue up;  // towards the server
    // Shared by `up` and every inbox as the second half of the key, so packets with equal due
    // times keep their sending order: two due at 1.05 get (1.05, 7) and (1.05, 8).
    std::uint64_t order = 0;
    // Incremented before use, so the first id is 1 and 0 can mean "not connected" in a link.
    ConnId nextConn = 0;
    // Not owning. A link leaves the map when it closes or is destroyed, so no dangling pointer
    // stays behind.
    std::unordered_map<ConnId, InProcessLink*> links;
    // Makes a Pump reached from within a server callback return at once instead of re-entering the
    // server.
    bool pumping = false;
    bool closed = false;  // the network object is gone; links left over only see the end

    // Draws a random number just when loss can happen. The draw lies below 1, so a loss of 1 drops
    // every unreliable packet.
    bool Lost(Channel ch) {
        if (ch != Channel::Unreliable || options.unreliableLoss <= 0) return false;
        std::uniform_real_distribution<double> u(0.0, 1.0);
        return u(rng) < options.unreliableLoss;
    }
    // Jitter is drawn per packet, so unreliable ones can overtake each other: with delay 0.05 and
    // jitter 0.02, one sent at 1.00 may be due at 1.068 and one sent at 1.01 at 1.062. The
    // reliable delay is constant, which keeps that channel in order.
    double Due(Channel ch) {
        if (ch == Channel::Reliable) return now + options.reliableDelay;
        double d = options.unreliableDelay;
        if (options.unreliableJitter > 0) {
            std::uniform_real_distribution<double> u(0.0, options.unreliableJitter);
            d += u(rng);
        }
        return now + d;
    }
    void PushUp(double due, Packet p) { up.emplace(std::make_pair(due, ++order), std::move(p)); }

    void Send(ConnId conn, Channel channel, std::span<const std::uint8_t> bytes) override;
    void Drop(ConnId conn) override;
    void Abort(ConnId conn) override;
    size_t QueuedBytes(ConnId conn) const override;
    void Pump();
};

namespace {

class InProcessLink : public ClientLink {
public:
    explicit InProcessLink(std::shared_ptr<InProcessNetwork::Impl> net) : net_(std::move(net)) {}
    ~InProcessLink() override {
        if (conn_ != 0) {
            Packet p;
            p.kind = Packet::Kind::Disconnect;
            p.conn = conn_;
            net_->PushUp(net_->now, std::move(p));
            net_->links.erase(conn_);
        }
    }

    // True means the attempt has begun. With a reliable delay of 0.05 and a start at 1.00, the
    // server hears of it at 1.05 and the Connected event is due at 1.10, or later if nobody pumps
    // at 1.05.
    bool Connect(const std::string&) override {
        if (conn_ != 0) return false;
        conn_ = ++net_->nextConn;
        net_->links[conn_] = this;
        inbox_.clear();
        Packet p;
        p.kind = Packet::Kind::Connect;
        p.conn = conn_;
        net_->PushUp(net_->now + net_->options.reliableDelay, std::move(p));
        return true;
    }

    void Send(Channel channel, std::span<const std::uint8_t> bytes) override {
        if (conn_ == 0) return;
        ++net_->stats.sent;
        if (net_->Lost(channel)) {
            ++net_->stats.lost;
            return;
        }
        Packet p;
        p.conn = conn_;
        p.channel = channel;
        p.data.assign(bytes.begin(), bytes.end());
        net_->PushUp(net_->Due(channel), std::move(p));
    }

    void Disconnect() override {
        if (conn_ == 0) return;
        Packet p;
        p.kind = Packet::Kind::Disconnect;
        p.conn = conn_;
        // Due at once, so it reaches the server ahead of data whose delay has not run out.
        net_->PushUp(net_->now, std::move(p));
        Close(DisconnectCause::DisconnectByClientLogic, net_->now);
    }

    void Poll(std::vector<LinkEvent>& out) override {
        // Pumping first lets replies that have no delay come out in this same call.
        net_->Pump();
        while (!inbox_.empty() && inbox_.front().first.first <= net_->now) {
            Packet p = std::move(inbox_.front().second);
            inbox_.pop_front();
            LinkEvent e;
            switch (p.kind) {
                case Packet::Kind::Connect:
                    e.kind = LinkEvent::Kind::Connected;
                    break;
                case Packet::Kind::Disconnect:
                    e.kind = LinkEvent::Kind::Disconnected;
                    e.cause = p.cause;
                    break;
                case Packet::Kind::Data:
                    // Has to read the size before the data is moved out below; the cap keeps the
                    // unsigned count from wrapping.
                    queuedBytes_ -= std::min(queuedBytes_, p.data.size());
                    e.kind = LinkEvent::Kind::Data;
                    e.channel = p.channel;
                    e.data = std::move(p.data);
                    ++net_->stats.delivered;
                    break;
            }
            out.push_back(std::move(e));
        }
    }

    // From the network's side.
    void Deliver(double due, Packet p) {
        if (p.kind == Packet::Kind::Data) queuedBytes_ += p.data.size();
        inbox_.emplace(std::make_pair(due, ++net_->order), std::move(p));
    }
    // What the server sent that this end has not polled yet.
    size_t queuedBytes() const { return queuedBytes_; }
    // Ends the connection: what is still on the way is lost, then the link reports `cause`.
    void Close(DisconnectCause cause, double due) {
        net_->links.erase(conn_);
        conn_ = 0;
        // A Connect still waiting goes too, so a client may see Disconnected without ever having
        // seen Connected.
        inbox_.erase_if([](const auto& kv) { return kv.second.kind != Packet::Kind::Disconnect; });
        queuedBytes_ = 0;
        Packet p;
        p.kind = Packet::Kind::Disconnect;
        p.cause = cause;
        Deliver(due, std::move(p));
    }
    // Ends it after what the server has sent so far.
    void CloseAfterPending(DisconnectCause cause) {
        double due = net_->now + net_->options.reliableDelay;
        // Unreliable data may be due later than the reliable delay: at 2.00 with delay 0.05 and a
        // last packet due at 2.08, the end is also set to 2.08 and its higher order number puts it
        // behind.
        if (!inbox_.empty()) due = std::max(due, inbox_.back().first.first);
        net_->links.erase(conn_);
        conn_ = 0;
        Packet p;
        p.kind = Packet::Kind::Disconnect;
        p.cause = cause;
        Deliver(due, std::move(p));
    }
    ConnId conn() const { return conn_; }

private:
    std::shared_ptr<InProcessNetwork::Impl> net_;
    ConnId conn_ = 0;
    Queue inbox_;
    size_t queuedBytes_ = 0;
};

}  // namespace

void InProcessNetwork::Impl::Send(ConnId conn, Channel channel,
                                  std::span<const std::uint8_t> bytes) {
    auto it = links.find(conn);
    if (it == links.end()) return;
    ++stats.sent;
    if (Lost(channel)) {
        ++stats.lost;
        return;
    }
    Packet p;
    p.conn = conn;
    p.channel = channel;
    p.data.assign(bytes.begin(), bytes.end());
    it->second->Deliver(Due(channel), std::move(p));
}

// The server hears OnDisconnect from the queue in Pump, not from inside this call. Data already
// sent can still be polled by the client, unlike after Abort.
void InProcessNetwork::Impl::Drop(ConnId conn) {
    auto it = links.find(conn);
    if (it != links.end()) it->second->CloseAfterPending(DisconnectCause::DisconnectByServerLogic);
    Packet p;
    p.kind = Packet::Kind::Disconnect;
    p.conn = conn;
    PushUp(now, std::move(p));
}

void InProcessNetwork::Impl::Abort(ConnId conn) {
    auto it = links.find(conn);
    if (it != links.end()) it->second->Close(DisconnectCause::DisconnectByServerLogic, now);
    Packet p;
    p.kind = Packet::Kind::Disconnect;
    p.conn = conn;
    PushUp(now, std::move(p));
}

// Counts packets not yet due as well as those waiting for a Poll; 0 for an unknown connection.
size_t InProcessNetwork::Impl::QueuedBytes(ConnId conn) const {
    auto it = links.find(conn);
    return it == links.end() ? 0 : it->second->queuedBytes();
}

void InProcessNetwork::Impl::Pump() {
    if (pumping || closed) return;
    pumping = true;
    // Looks at the queue afresh on each pass, so a packet due now that a server callback pushes is
    // handled in the same call.
    while (!up.empty() && up.front().first.first <= now) {
        Packet p = std::move(up.front().second);
        up.pop_front();
        switch (p.kind) {
            case Packet::Kind::Connect:
                // A link that closed before its Connect came due is no longer in the map, and the
                // server gets no OnConnect for it.
                if (auto it = links.find(p.conn); it != links.end()) {
                    server.OnConnect(p.conn);
                    Packet c;
                    c.kind = Packet::Kind::Connect;
                    it->second->Deliver(now + options.reliableDelay, std::move(c));
                }
                break;
            case Packet::Kind::Data:
                ++stats.delivered;
                server.OnMessage(p.conn, p.channel, p.data);
                break;
            case Packet::Kind::Disconnect:
                server.OnDisconnect(p.conn);
                break;
        }
    }
    server.Tick();
    pumping = false;
}

InProcessNetwork::InProcessNetwork(engine::Log& serverLog)
    : InProcessNetwork(serverLog, Options{}) {}

InProcessNetwork::InProcessNetwork(engine::Log& serverLog, Options options)
    : impl_(std::make_shared<Impl>(serverLog, std::move(options))) {}

InProcessNetwork::~InProcessNetwork() {
    // Links that outlive the network see their connection end.
    std::vector<InProcessLink*> links;
    // Collected first because Close erases from the map being walked.
    for (auto& [conn, link] : impl_->links)
        links.push_back(link);
    for (InProcessLink* l : links)
        l->Close(DisconnectCause::ServerTimeout, impl_->now);
    // Remaining links may keep the Impl, and the server in it, alive after this.
    impl_->server.SetLink(nullptr);
    impl_->up.clear();
    impl_->closed = true;
}

RoomServer& InProcessNetwork::Server() {
    return impl_->server;
}

std::unique_ptr<ClientLink> InProcessNetwork::CreateLink() {
    return std::make_unique<InProcessLink>(impl_);
}

double InProcessNetwork::Now() const {
    return impl_->now;
}

void InProcessNetwork::SetTime(double seconds) {
    if (seconds > impl_->now) impl_->now = seconds;
}

void InProcessNetwork::Advance(double seconds) {
    if (seconds > 0) impl_->now += seconds;
}

void InProcessNetwork::Pump() {
    impl_->Pump();
}

void InProcessNetwork::Cut(ClientLink* link) {
    for (auto& [conn, l] : impl_->links) {
        if (l != link) continue;
        // Close erases this map entry, so the id is copied beforehand and the loop is left right
        // after.
        ConnId c = conn;
        l->Close(DisconnectCause::ClientTimeout, impl_->now);
        Packet p;
        p.kind = Packet::Kind::Disconnect;
        p.conn = c;
        impl_->PushUp(impl_->now, std::move(p));
        return;
    }
}

// Applies to packets sent from now on; those already queued keep their due times.
void InProcessNetwork::SetUnreliable(double delay, double jitter, double loss) {
    impl_->options.unreliableDelay = std::max(0.0, delay);
    impl_->options.unreliableJitter = std::max(0.0, jitter);
    impl_->options.unreliableLoss = std::clamp(loss, 0.0, 1.0);
}

const InProcessNetwork::Stats& InProcessNetwork::stats() const {
    return impl_->stats;
}

}  // namespace net
