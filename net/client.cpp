/*
 * Runs the client side of the room protocol: connecting, settings, the per-frame service and the
 * sending of view streams. `Service` polls the link and turns its events into state changes or
 * decoded messages, which are dispatched at once or held while the queue is stopped. Outgoing
 * messages collect in `outgoing_` and leave through `Flush` at the send rate, while the hello and
 * the pings skip that wait. Offline mode needs no link and runs its callbacks inside the calling
 * method. When a link ends, `LinkDown` clears what belonged to the connection before it reports
 * the cause.
 */
#include "net/client.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "net/client_shared.h"

namespace net {

namespace {

std::string RandomUserId() {
    std::random_device rd;
    static const char* hex = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < 32; ++i)
        s.push_back(hex[rd() & 15u]);
    return s;
}

}  // namespace

Client::Client(engine::Log& log, std::unique_ptr<ClientLink> link)
    : log_(log), link_(std::move(link)) {
    if (link_) link_->SetKeepAlive(keepAlive_);
}

Client::~Client() = default;

bool Client::SetTransport(std::unique_ptr<ClientLink> link) {
    if (State() != ClientState::Disconnected) {
        log_.Error(std::string(kTag) + "the transport can only be replaced while disconnected");
        return false;
    }
    link_ = std::move(link);
    if (link_) link_->SetKeepAlive(keepAlive_);
    return true;
}

// ---------------------------------------------------------------- settings

void Client::SetNickName(std::string nick) {
    // The cut comes before the comparison, so a long name that shortens to the present one changes
    // nothing and sends nothing.
    nick = CutUtf8(std::move(nick), kMaxNickBytes);
    if (nick == nick_) return;
    nick_ = nick;
    localPlayer_.nickName = nick_;
    RosterChanged();
    // The room holds its own copy of the local player, which has to change along with
    // `localPlayer_`.
    if (room_) {
        if (auto it = room_->players.find(localActor_); it != room_->players.end())
            it->second.nickName = nick_;
    }
    // Before the link stands nothing needs sending, because the hello will carry `nick_`.
    if (!offline_ && OnMaster()) Queue(proto::SetNick{nick_});
}

void Client::SetSendRate(int perSecond) {
    // The lower bound also matters to `Service`, which divides by this rate.
    sendRate_ = std::clamp(perSecond, 1, 120);
}

void Client::SetSerializationRate(int perSecond) {
    serializationRate_ = std::clamp(perSecond, 1, 120);
}

void Client::SetKeepAliveInBackground(double seconds) {
    // NaN would pass through the clamp unchanged and infinity would become 3600, so both are
    // turned into 0 first.
    keepAlive_ = std::isfinite(seconds) ? std::clamp(seconds, 0.0, 3600.0) : 0.0;
    if (link_) link_->SetKeepAlive(keepAlive_);
}

void Client::SetAutomaticallySyncScene(bool on) {
    autoSync_ = on;
    // Only marks the check as due; `Service` carries it out.
    if (on && room_) syncCheckPending_ = true;
}

// ---------------------------------------------------------------- connection state

bool Client::IsConnected() const {
    if (offline_.load()) return true;
    PeerState p = peer_.load();
    // A link that is closing still counts as connected until its end has been reported.
    return p == PeerState::Connected || p == PeerState::Disconnecting;
}

bool Client::OnMaster() const {
    // Works by exclusion: every state but these three counts, including `Authenticating` and
    // `Joined`.
    ClientState s = State();
    return s != ClientState::Disconnected && s != ClientState::ConnectingToMaster &&
           s != ClientState::Disconnecting;
}

double Client::Time() const {
    return offline_ ? now_ : now_ + timeOffset_;
}

bool Client::ConnectUsingSettings() {
    if (offline_) {
        log_.Warning(std::string(kTag) + "connect ignored: the client is in offline mode");
        return false;
    }
    if (State() != ClientState::Disconnected) return false;
    disconnectRequested_ = false;
    refusedCause_ = DisconnectCause::None;
    // A generated id is kept, so that a later reconnect presents the same user.
    if (userId_.empty()) userId_ = RandomUserId();
    if (!link_ || !link_->Connect(settings_.address)) {
        log_.Error(std::string(kTag) + "cannot connect to " + settings_.address);
        RunLocal([this] {
            lastCause_ = DisconnectCause::ExceptionOnConnect;
            Emit(connection_, [](IConnectionCallbacks& c) {
                c.OnDisconnected(DisconnectCause::ExceptionOnConnect);
            });
        });
        return false;
    }
    // Nothing of the previous connection may leak into this one. The stream counters restart, so
    // the first message on each channel is number 1, and a ping and a flush are due immediately.
    outgoing_.clear();
    timeSamples_.clear();
    nextPing_ = now_;
    nextFlush_ = now_;
    streamSeq_[0] = streamSeq_[1] = 0;
    abandonedAnswers_ = 0;
    joiningPlayers_.clear();
    peer_.store(PeerState::Connecting);
    SetState(ClientState::ConnectingToMaster);
    return true;
}

bool Client::Reconnect() {
    // A plain reconnect must not enter the old room because of an earlier rejoin request.
    pendingRejoin_.clear();
    return ConnectUsingSettings();
}

bool Client::ReconnectAndRejoin() {
    if (lastRoomName_.empty() || offline_) return false;
    if (!ConnectUsingSettings()) return false;
    // Set only once the attempt has started, so a failed start leaves no rejoin waiting.
    pendingRejoin_ = lastRoomName_;
    return true;
}

void Client::Disconnect() {
    if (offline_) {
        // Offline mode ends only because the game asks, so this is always a requested
        // disconnection; it happens at once, inside the call.
        if (room_) LeaveRoomLocally();
        offline_.store(false);
        RosterChanged();
        SetState(ClientState::Disconnected);
        lastCause_ = DisconnectCause::DisconnectByClientLogic;
        Emit(connection_, [](IConnectionCallbacks& c) {
            c.OnDisconnected(DisconnectCause::DisconnectByClientLogic);
        });
        return;
    }
    ClientState s = State();
    if (s == ClientState::Disconnected || s == ClientState::Disconnecting) return;
    // Makes `LinkDown` report a requested disconnection, whatever cause the link gives.
    disconnectRequested_ = true;
    pendingRejoin_.clear();
    // Has to run before `peer_` changes, since `Flush` sends only while the peer is connected. The
    // cleanup and `OnDisconnected` follow later, when the link reports its end.
    Flush();
    SetState(ClientState::Disconnecting);
    peer_.store(PeerState::Disconnecting);
    if (link_) link_->Disconnect();
}

void Client::SetOfflineMode(bool on) {
    if (on == offline_.load()) return;
    if (on) {
        if (State() != ClientState::Disconnected) {
            log_.Error(std::string(kTag) +
                       "offline mode can only be switched on while disconnected");
            return;
        }
        offline_.store(true);
        RosterChanged();
        region_.clear();
        // `peer_` stays as it is, and `IsConnected` answers from `offline_` instead.
        SetState(ClientState::ConnectedToMaster);
        Emit(connection_, [](IConnectionCallbacks& c) { c.OnConnectedToMaster(); });
    } else {
        Disconnect();
    }
}

// ---------------------------------------------------------------- sending

void Client::Flush() {
    if (!link_ || outgoing_.empty()) return;
    PeerState p = peer_.load();
    if (p != PeerState::Connected) {
        // Messages written while the link is still coming up wait for it; with no connection at
        // all they are dropped.
        if (p == PeerState::Disconnected) outgoing_.clear();
        return;
    }
    for (auto& [ch, bytes] : outgoing_)
        link_->Send(ch, bytes);
    outgoing_.clear();
}

// ---------------------------------------------------------------- the frame

void Client::Service(double now) {
    // A nested call would refill `events_` while the loop below is still walking it.
    if (inService_) {
        log_.Error(std::string(kTag) + "Service called from inside a callback; ignored");
        return;
    }
    inService_ = true;
    // A NaN here would make the due-time tests for pings and flushes false, so the last good time
    // stays in use.
    if (std::isfinite(now)) now_ = now;

    if (link_ && !offline_) {
        events_.clear();
        link_->Poll(events_);
        for (auto& e : events_)
            HandleLinkEvent(e);
    }
    if (queueRunning_) {
        // The flag is tested again each round because a dispatched message can stop the queue, as
        // a level load does. The rest then stays held in its order.
        while (!held_.empty() && queueRunning_) {
            proto::ServerMessage msg = std::move(held_.front());
            held_.pop_front();
            Dispatch(msg);
            // A level to follow is loaded before the next message, so that what arrives for
            // the new scene is held for it rather than created in the old one.
            if (syncCheckPending_) CheckSceneSync();
        }
    }
    DeliverPendingCalls();
    // Catches a check requested outside message handling, for example by
    // `SetAutomaticallySyncScene`.
    if (syncCheckPending_) CheckSceneSync();
    if (!offline_ && State() == ClientState::Joined) SerializeViews();
    if (!offline_ && link_ && peer_.load() == PeerState::Connected && OnMaster() &&
        now_ >= nextPing_) {
        // Past the send-rate wait: a wait on the way up only would skew the clock estimate.
        link_->Send(Channel::Reliable, proto::Encode(proto::Ping{now_}));
        nextPing_ = now_ + kPingInterval;
    }
    if (now_ >= nextFlush_) {
        Flush();
        double period = 1.0 / sendRate_;
        // Counts on from the due time rather than from now, so small delays do not lower the rate:
        // at 20 a second, a flush due at 1.00 and made at 1.01 sets the next to 1.05. Made at
        // 1.20, the next due time would already be past, so it becomes 1.25 and no burst follows.
        nextFlush_ += period;
        if (nextFlush_ < now_) nextFlush_ = now_ + period;
    }
    std::vector<std::function<void()>> deferred;
    // Swapped out first, so that a function which defers another neither disturbs this loop nor
    // runs it before the next `Service`.
    deferred.swap(deferred_);
    for (auto& fn : deferred)
        fn();
    inService_ = false;
}

void Client::HandleLinkEvent(LinkEvent& e) {
    switch (e.kind) {
        case LinkEvent::Kind::Connected: {
            // The game may have called `Disconnect` while the link was coming up; its success is
            // then ignored.
            if (State() != ClientState::ConnectingToMaster) return;
            peer_.store(PeerState::Connected);
            SetState(ClientState::Authenticating);
            Emit(connection_, [](IConnectionCallbacks& c) { c.OnConnected(); });
            proto::Hello h;
            h.userId = userId_;
            h.token = token_;
            h.nick = nick_;
            h.region = settings_.fixedRegion;
            h.appVersion = settings_.appVersion;
            // The hello goes first and at once, ahead of the send-rate pacing.
            outgoing_.insert(outgoing_.begin(), {Channel::Reliable, proto::Encode(h)});
            Flush();
            return;
        }
        case LinkEvent::Kind::Disconnected:
            LinkDown(e.cause);
            return;
        case LinkEvent::Kind::Data: {
            // Read into the message kept from the last one, so that a stream event reuses the
            // buffers of the one before.
            proto::ServerMessage& msg = incoming_;
            std::string error;
            if (!proto::Decode(e.data, msg, error)) {
                log_.Warning(std::string(kTag) + "dropped a malformed message from the server (" +
                             error + ")");
                return;
            }
            // While older messages are held, new ones line up behind them even if the queue runs
            // again, or they would overtake. At the limit only stream events are dropped, so
            // reliable ones can take the queue past it.
            if (!queueRunning_ || !held_.empty()) {
                if (held_.size() >= kMaxHeldMessages &&
                    std::holds_alternative<proto::StreamEvent>(msg))
                    return;  // the stream is lossy anyway; keep the reliable events
                held_.push_back(std::move(msg));
                return;
            }
            Dispatch(msg);
            if (syncCheckPending_) CheckSceneSync();
            return;
        }
    }
}

void Client::LinkDown(DisconnectCause cause) {
    if (State() == ClientState::Disconnected) return;
    // The client's own request outranks a noted refusal, and both outrank the link's cause. A
    // missing cause becomes `Exception`, so targets are not told `None`.
    if (disconnectRequested_)
        cause = DisconnectCause::DisconnectByClientLogic;
    else if (refusedCause_ != DisconnectCause::None)
        cause = refusedCause_;
    if (cause == DisconnectCause::None) cause = DisconnectCause::Exception;
    disconnectRequested_ = false;
    refusedCause_ = DisconnectCause::None;
    // A rejoin waits for the connection it was asked with, not for a later one.
    pendingRejoin_.clear();
    held_.clear();
    outgoing_.clear();
    peer_.store(PeerState::Disconnected);
    // Must be set before the callback below, because a target may reconnect from it and
    // `ConnectUsingSettings` refuses any other state.
    SetState(ClientState::Disconnected);
    region_.clear();
    if (room_) LeaveRoomLocally();
    lastCause_ = cause;
    Emit(connection_, [cause](IConnectionCallbacks& c) { c.OnDisconnected(cause); });
}

void Client::Dispatch(proto::ServerMessage& msg) {
    std::visit([this](auto& m) { On(m); }, msg);
}

// ---------------------------------------------------------------- calls and the stream

void Client::DeliverCall(RemoteCall call) {
    auto v = views_.find(call.viewId);
    if (v == views_.end() || !v->second.handler) {
        // The object may not be registered yet (its scene is loading); keep the call a while.
        if (pendingCallCount_ >= kMaxPendingCalls) {
            log_.Warning(std::string(kTag) + "dropped the call \"" + call.method +
                         "\" for unknown view " + std::to_string(call.viewId));
            return;
        }
        ++pendingCallCount_;
        pendingCalls_[call.viewId].push_back(std::move(call));
        return;
    }
    // An exception that escaped through `Service` would leave `inService_` set, and every later
    // call would be refused.
    try {
        v->second.handler->OnRemoteCall(call);
    } catch (const std::exception& e) {
        log_.Exception(std::string(kTag) + "the call \"" + call.method + "\" threw: " + e.what());
    }
}

void Client::DeliverPendingCalls() {
    if (viewsWithPending_.empty()) return;
    std::set<int> ready;
    // Ids added while these calls run go into the emptied set and wait for the next round.
    ready.swap(viewsWithPending_);
    for (int id : ready) {
        auto p = pendingCalls_.find(id);
        if (p == pendingCalls_.end()) continue;
        std::deque<RemoteCall> calls = std::move(p->second);
        // The calls leave the map and the count before delivery, because `DeliverCall` stores and
        // counts a call again if its view has gone meanwhile.
        pendingCalls_.erase(p);
        pendingCallCount_ -= calls.size();
        for (auto& c : calls)
            DeliverCall(std::move(c));
    }
}

void Client::SerializeViews() {
    if (now_ < nextSerialize_) return;
    double period = 1.0 / serializationRate_;
    // Paced like the flush: late ticks keep the rate, and a long gap is not made up with a burst.
    nextSerialize_ += period;
    if (nextSerialize_ < now_) nextSerialize_ = now_ + period;

    proto::Stream unreliable, reliable;
    reliable.reliable = true;
    // Stamped now, before the send-rate wait, so that the receivers count that wait too.
    unreliable.sentTime = reliable.sentTime = Time();
    for (auto& [id, view] : views_) {
        // Only views that belong to this client are written, so an object's state has one source.
        if (!view.handler || view.sync == ViewSynchronization::Off || !IsMine(id)) continue;
        Stream stream;
        stream.Reserve(kStreamRecordReserve);
        MessageInfo info{localActor_, Time(), id};
        try {
            view.handler->OnSerializeView(stream, info);
        } catch (const std::exception& e) {
            log_.Exception(std::string(kTag) + "writing the stream of view " + std::to_string(id) +
                           " threw: " + e.what());
            continue;
        }
        if (stream.Count() == 0) continue;
        Args items = stream.TakeWritten();
        bool onChange = view.sync == ViewSynchronization::UnreliableOnChange ||
                        view.sync == ViewSynchronization::ReliableDeltaCompressed;
        // In the on-change modes a tick that repeats the last queued values is skipped: 1, 1, 2
        // gives records for 1 and 2. `sentOnce` lets the first record through, when there is
        // nothing to compare with.
        if (onChange && view.sentOnce && SameArgs(items, view.lastSent)) continue;
        if (onChange) {
            view.lastSent = items;
            view.sentOnce = true;
        }
        auto& target =
            view.sync == ViewSynchronization::ReliableDeltaCompressed ? reliable : unreliable;
        target.records.push_back(proto::StreamRecord{id, std::move(items)});
    }
    if (!unreliable.records.empty()) {
        // A number is used only when there is something to send, so idle ticks leave no gaps. Each
        // channel counts for itself.
        unreliable.seq = ++streamSeq_[0];
        Queue(unreliable, Channel::Unreliable);
    }
    if (!reliable.records.empty()) {
        reliable.seq = ++streamSeq_[1];
        Queue(reliable, Channel::Reliable);
    }
}

}  // namespace net
