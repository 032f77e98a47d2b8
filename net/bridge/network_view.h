#pragma once
// The network view on a game object: its view id and owner, remote calls by method name to the
// components of the object, and the serialization stream of its observed components.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "net/handlers.h"
#include "net/stream.h"
#include "net/types.h"

namespace net {

class Network;

// A component that writes and reads the view's per-tick stream.
class IStreamObserver {
public:
    virtual ~IStreamObserver() = default;
    virtual void OnSerializeView(Stream& stream, const MessageInfo& info) = 0;
};

class NetworkView final : public engine::Component, public IViewHandler {
    ENGINE_COMPONENT(NetworkView)
public:
    using RpcHandler = std::function<void(const Args& args, const MessageInfo& info)>;

    NetworkView() = default;
    // A copy keeps the editor values (observed components, synchronization, scene id), not
    // the registration or handlers of the original.
    NetworkView(const NetworkView& o)
        : engine::Component(o),
          ObservedComponents(o.ObservedComponents),
          Synchronization(o.Synchronization),
          OwnershipTransfer(o.OwnershipTransfer),
          sceneViewId(o.sceneViewId) {}

    // Editor values.
    std::vector<engine::Ref<engine::Component>> ObservedComponents;
    ViewSynchronization Synchronization = ViewSynchronization::UnreliableOnChange;
    OwnershipOption OwnershipTransfer = OwnershipOption::Fixed;
    // A view placed in a scene: a fixed id below kViewIdsPerActor, owned by the room.
    int sceneViewId = 0;

    int ViewID() const { return viewId_; }
    // The owner's actor number (0 while the view is not networked).
    int OwnerActorNr() const {
        if (!network_ || viewId_ == 0) return 0;
        if (*roster_ != ownerSeen_) RefreshOwner();
        return owner_;
    }
    // The local player's view, or any view that is not networked at all (a plain instance).
    // Both answers are kept with the client's roster count and asked again when it moves.
    bool IsMine() const {
        if (!network_ || viewId_ == 0) return true;
        if (*roster_ != ownerSeen_) RefreshOwner();
        return mine_;
    }
    bool IsNetworked() const { return viewId_ != 0; }

    // Sends a remote call; false (and a warning) for a view that is not networked.
    bool RPC(const std::string& method, RpcTarget target, Args args = {});
    template <class... A>
    bool RPC(const std::string& method, RpcTarget target, A&&... a) {
        return RPC(method, target, Args{Value(std::forward<A>(a))...});
    }

    // Components of the object register the remote calls they handle (in Awake). A handler
    // whose owner is gone is skipped.
    void AddRpcHandler(const std::string& method, engine::Component* owner, RpcHandler fn);

    // IViewHandler
    void OnRemoteCall(const RemoteCall& call) override;
    void OnSerializeView(Stream& stream, const MessageInfo& info) override;

    void Awake() override;
    void OnDestroy() override;

    // Used by the bridge when it networks an instantiated object.
    void Bind(Network& network, int viewId);

private:
    struct Handler {
        std::string method;
        engine::Ref<engine::Component> owner;
        RpcHandler fn;
    };
    // Asks the client again when its roster count moved since the kept answers.
    void RefreshOwner() const;

    Network* network_ = nullptr;
    const std::uint64_t* roster_ = nullptr;  // the client's roster count, while network_ is set
    int viewId_ = 0;
    mutable std::uint64_t ownerSeen_ = 0;  // the client's roster count behind owner_, mine_
    mutable int owner_ = 0;
    mutable bool mine_ = false;
    std::vector<Handler> handlers_;
};

}  // namespace net
