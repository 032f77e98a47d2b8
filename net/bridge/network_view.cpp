/*
 * Connects a game object to the client under a view id. Once bound, remote calls are passed on to
 * the handlers registered by name and the stream to the observed components; a standard exception
 * from one of them is logged and the rest still run. Owner answers are cached and fetched again
 * when the client's roster count moves.
 */
#include "net/bridge/network_view.h"

#include "engine/core/world.h"
#include "net/bridge/network.h"

namespace net {

void NetworkView::RefreshOwner() const {
    const Client& client = network_->client();
    owner_ = client.ViewOwner(viewId_);
    mine_ = client.IsMine(viewId_);
    ownerSeen_ = client.RosterVersion();
}

bool NetworkView::RPC(const std::string& method, RpcTarget target, Args args) {
    if (!network_ || viewId_ == 0) {
        world().log().Warning("RPC \"" + method + "\" on a view that is not networked (" +
                              gameObject()->name() + ")");
        return false;
    }
    return network_->client().Rpc(viewId_, method, target, std::move(args));
}

void NetworkView::AddRpcHandler(const std::string& method, engine::Component* owner,
                                RpcHandler fn) {
    handlers_.push_back({method, engine::Ref<engine::Component>(owner), std::move(fn)});
}

void NetworkView::OnRemoteCall(const RemoteCall& call) {
    if (!alive()) return;
    engine::World::Scope scope(world());
    MessageInfo info{call.sender, call.timestamp, call.viewId};
    bool handled = false;
    // Works on a copy, because a handler may register another one and so move the elements of
    // `handlers_`.
    auto handlers = handlers_;
    for (auto& h : handlers) {
        // Every matching handler with a living owner runs. If only handlers with dead owners
        // match, the call counts as not found.
        if (h.method != call.method || !h.owner) continue;
        handled = true;
        try {
            h.fn(call.args, info);
        } catch (const std::exception& e) {
            world().log().Exception("RPC \"" + call.method + "\": " + e.what());
        }
    }
    if (!handled)
        world().log().Warning("RPC method \"" + call.method + "\" not found on " +
                              gameObject()->name());
}

void NetworkView::OnSerializeView(Stream& stream, const MessageInfo& info) {
    if (!alive()) return;
    engine::World::Scope scope(world());
    // Observers share one stream without separators, so writer and reader must list them in the
    // same order.
    for (auto& c : ObservedComponents) {
        engine::Component* component = c.get();
        auto* observer = component ? engine::ComponentCast<IStreamObserver>(component) : nullptr;
        if (!observer) continue;
        try {
            observer->OnSerializeView(stream, info);
        } catch (const std::exception& e) {
            world().log().Exception(std::string("serializing view: ") + e.what());
        }
    }
}

void NetworkView::Awake() {
    // A view bound before it woke up keeps that id, even if it also carries a scene id.
    if (viewId_ == 0 && sceneViewId > 0 && sceneViewId < kViewIdsPerActor)
        Bind(Network::Of(world()), sceneViewId);
}

void NetworkView::Bind(Network& network, int viewId) {
    // This must come before `viewId_` changes, because the network reads the old id from the view.
    if (network_) network_->UnregisterView(this);
    network_ = &network;
    roster_ = network.client().RosterVersionAt();
    viewId_ = viewId;
    ownerSeen_ = 0;
    network.RegisterView(this, viewId);
}

void NetworkView::OnDestroy() {
    // `viewId_` keeps its value, but with no network the owner queries answer as for a plain
    // instance.
    if (network_) network_->UnregisterView(this);
    network_ = nullptr;
}

}  // namespace net
