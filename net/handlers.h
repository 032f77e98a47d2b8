#pragma once
// What the game's bridge plugs into the client: handlers of views (remote calls and the
// serialization stream), of networked objects (create, destroy) and of scene loading.
#include <vector>

#include "net/stream.h"
#include "net/types.h"

namespace net {

class IViewHandler {
public:
    virtual ~IViewHandler() = default;
    // A remote call to this view, with its real sender and server time.
    virtual void OnRemoteCall(const RemoteCall& call) { (void)call; }
    // Each serialization tick on the owner's copy (stream.IsWriting()) and for each received
    // record on the others (reading, info.sender and info.timestamp from the server).
    virtual void OnSerializeView(Stream& stream, const MessageInfo& info) {
        (void)stream;
        (void)info;
    }
};

class IObjectHandler {
public:
    virtual ~IObjectHandler() = default;
    // Create the object of e.resourcePath at the pose and register its views under e.viewIds.
    virtual void OnInstantiate(const InstantiateEvent& e) { (void)e; }
    // Destroy the objects carrying these views (and unregister them).
    virtual void OnDestroy(const std::vector<int>& viewIds) { (void)viewIds; }
};

class ISceneHandler {
public:
    virtual ~ISceneHandler() = default;
    // Load this level in the engine (automatic scene sync, or the game's own LoadLevel).
    virtual void OnLoadLevel(const LevelRef& level) { (void)level; }
};

}  // namespace net
