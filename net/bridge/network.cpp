/*
 * Joins a World to its network client. A hook pumps the client before each frame, and the client
 * calls back here to create objects, destroy them and load scenes. Local and remote creation both
 * build the object in `OnInstantiate`, where its views are bound to ids and enter `views_`, the
 * table the other lookups use. A scene load stops the client's message queue until the
 * scene-loaded hook starts it again.
 */
#include "net/bridge/network.h"

#include "engine/resources/resources.h"
#include "net/bridge/network_view.h"
#include "net/enet_transport.h"
#include "net/inprocess.h"

namespace net {

namespace {
struct NetworkHolder {
    std::unique_ptr<Network> network;
};
constexpr const char* kTag = "Network: ";
}  // namespace

Network& Network::Of(engine::World& world) {
    auto& holder = world.Get<NetworkHolder>();
    // The first call for a world builds the service, and later calls return the same one.
    if (!holder.network) holder.network = std::make_unique<Network>(world);
    return *holder.network;
}

Network& Network::Current() {
    return Of(engine::World::Require());
}

Network::Network(engine::World& world)
    : world_(world), client_(std::make_unique<Client>(world.log())) {
    client_->SetObjectHandler(this);
    client_->SetSceneHandler(this);
    resolver_ = [this](const std::string& path) -> const engine::GameObject* {
        return engine::Resources::Of(world_).LoadPrefab(path);
    };
    pumpHook_ = world_.AddHook(engine::FramePhase::PreFrame, [this] { Pump(); });
    loadedHook_ = world_.AddHook(engine::FramePhase::SceneLoaded, [this] { OnSceneLoaded(); });
}

Network::~Network() {
    // The hooks and both handlers point at this object, so they are detached before its members
    // go.
    world_.RemoveHook(pumpHook_);
    world_.RemoveHook(loadedHook_);
    client_->SetObjectHandler(nullptr);
    client_->SetSceneHandler(nullptr);
    for (auto& [id, view] : views_)
        client_->UnregisterView(id);
}

void Network::UseInProcess(InProcessNetwork& network) {
    // Call this while the client is disconnected, because `SetTransport` refuses a new link in any
    // other state.
    client_->SetTransport(network.CreateLink());
    client_->Settings().address = "in-process";
}

bool Network::UseUdp(const std::string& hostPort) {
    std::string host;
    std::uint16_t port = 0;
    // This only checks the address and stores it; the client opens the connection when it is told
    // to connect.
    if (!ParseHostPort(hostPort, host, port)) {
        world_.log().Error(std::string(kTag) + "not a HOST:PORT address: " + hostPort);
        return false;
    }
    client_->SetTransport(std::make_unique<EnetClientLink>(world_.log()));
    client_->Settings().address = hostPort;
    return true;
}

void Network::Pump() {
    client_->Service(world_.realtime());
}

int Network::LocalActorNumber() const {
    return client_->LocalPlayer().actorNumber;
}

engine::GameObject* Network::Instantiate(const std::string& resourcePath, engine::Vector3 position,
                                         engine::Quaternion rotation, int group) {
    const engine::GameObject* prefab = resolver_ ? resolver_(resourcePath) : nullptr;
    if (!prefab) {
        world_.log().Error(std::string(kTag) + "no prefab at \"" + resourcePath + "\"");
        return nullptr;
    }
    // The ids are allocated before the object exists, so the views are counted on the prefab, with
    // the same search `OnInstantiate` makes on the copy. A count of 0 still asks for one id.
    int count = static_cast<int>(prefab->GetComponentsInChildren<NetworkView>(true).size());
    auto e =
        client_->Instantiate(resourcePath, position, rotation, group, {}, count < 1 ? 1 : count);
    if (!e || e->viewIds.empty()) return nullptr;
    // `OnInstantiate` has already bound the views at this point, so the first id leads to the new
    // object.
    NetworkView* root = FindView(e->viewIds.front());
    return root ? root->gameObject() : nullptr;
}

void Network::Destroy(engine::GameObject* go) {
    if (!go) return;
    // Only a view on the object itself is looked at. Without a networked one, or outside a room,
    // the object is destroyed in this world alone.
    auto* view = go->GetComponent<NetworkView>();
    if (view && view->IsNetworked() && client_->InRoom())
        client_->Destroy(view->ViewID());
    else
        world_.Destroy(go);
}

void Network::DestroyPlayerObjects(int actorNumber) {
    client_->DestroyPlayerObjects(actorNumber);
}

void Network::LoadLevel(const std::string& name) {
    client_->LoadLevel(name);
}

void Network::LoadLevel(int buildIndex) {
    client_->LoadLevel(buildIndex);
}

void Network::OnInstantiate(const InstantiateEvent& e) {
    // Components that wake up during creation may ask for the current world, and with several
    // worlds in one process it has to be this one.
    engine::World::Scope scope(world_);
    const engine::GameObject* prefab = resolver_ ? resolver_(e.resourcePath) : nullptr;
    if (!prefab) {
        world_.log().Error(std::string(kTag) + "cannot create \"" + e.resourcePath +
                           "\": no such prefab");
        return;
    }
    // The views learn their ids and owner before the object's components wake up, so that a
    // copy of another player's car never takes itself for the local player's.
    world_.Instantiate(prefab, e.position, e.rotation, nullptr, [&](engine::GameObject* go) {
        auto views = go->GetComponentsInChildren<NetworkView>(true);
        if (views.size() > e.viewIds.size()) {
            world_.log().Error(
                std::string(kTag) + "\"" + e.resourcePath +
                "\" carries more views than were allocated; the extra ones stay local");
        }
        // Views and ids are paired by position, so the prefab must list its views in the same
        // order for every member: with ids {7, 8} the first view found gets 7.
        for (size_t i = 0; i < views.size() && i < e.viewIds.size(); ++i)
            views[i]->Bind(*this, e.viewIds[i]);
    });
}

void Network::OnDestroy(const std::vector<int>& viewIds) {
    engine::World::Scope scope(world_);
    for (int id : viewIds) {
        NetworkView* v = FindView(id);
        if (!v) continue;
        // The view may sit on a child, but the topmost object of its hierarchy is what gets
        // destroyed.
        engine::GameObject* root = v->gameObject();
        // The object goes with the first of its views; the others are unregistered with it.
        if (root && root->alive()) world_.Destroy(root->transform()->root()->gameObject());
    }
}

void Network::OnLoadLevel(const LevelRef& level) {
    engine::World::Scope scope(world_);
    bool ok = level.IsByName() ? world_.LoadScene(level.name) : world_.LoadScene(level.index);
    // A refused load leaves before the queue is stopped, since no loaded scene would follow to
    // start it again.
    if (!ok) return;
    // Messages for the new scene (other players' cars) must not reach the old one, which is
    // about to be destroyed: hold them until the scene is built.
    client_->SetMessageQueueRunning(false);
    holdingForLoad_ = true;
}

void Network::OnSceneLoaded() {
    // Scenes loaded without the service also end up here. The flag keeps them from restarting a
    // queue that was stopped for another reason.
    if (holdingForLoad_) {
        holdingForLoad_ = false;
        client_->SetMessageQueueRunning(true);
    }
}

void Network::RegisterView(NetworkView* view, int viewId) {
    views_[viewId] = view;
    client_->RegisterView(viewId, view, view->Synchronization, view->OwnershipTransfer);
}

void Network::UnregisterView(NetworkView* view) {
    int id = view->ViewID();
    auto it = views_.find(id);
    // Another view may have taken over this id since, and its entry must stay. Only the view the
    // table still points to can remove it.
    if (it != views_.end() && it->second == view) {
        views_.erase(it);
        client_->UnregisterView(id);
    }
}

NetworkView* Network::FindView(int viewId) const {
    auto it = views_.find(viewId);
    return it == views_.end() ? nullptr : it->second;
}

}  // namespace net
