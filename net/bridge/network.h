#pragma once
// The multiplayer service as the game sees it: one per World, owning the World's net::Client,
// pumping it once a frame, creating networked objects from their prefabs, and loading the
// scenes that the service asks for.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "net/client.h"
#include "net/handlers.h"

namespace net {

class InProcessNetwork;
class NetworkView;

class Network final : public IObjectHandler, public ISceneHandler {
public:
    // The World's service; made on first use.
    static Network& Of(engine::World& world);
    // The current World's.
    static Network& Current();

    explicit Network(engine::World& world);
    ~Network() override;
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

    engine::World& world() const { return world_; }
    Client& client() { return *client_; }
    const Client& client() const { return *client_; }

    // Transports: a link of an in-process network (tests, several Worlds in one process) or
    // UDP to a room server at HOST:PORT.
    void UseInProcess(InProcessNetwork& network);
    bool UseUdp(const std::string& hostPort);

    // How a resource path names a prefab; by default the resources registry.
    using PrefabResolver = std::function<const engine::GameObject*(const std::string& path)>;
    void SetPrefabResolver(PrefabResolver resolver) { resolver_ = std::move(resolver); }

    // ---- the facade the game calls
    bool IsConnected() const { return client_->IsConnected(); }
    bool IsConnectedAndReady() const { return client_->IsConnectedAndReady(); }
    bool OfflineMode() const { return client_->OfflineMode(); }
    bool InRoom() const { return client_->InRoom(); }
    bool InLobby() const { return client_->InLobby(); }
    bool IsMasterClient() const { return client_->IsMasterClient(); }
    int LocalActorNumber() const;
    double Time() const { return client_->Time(); }
    const Room* CurrentRoom() const { return client_->CurrentRoom(); }

    // Networked instantiation: the object is created here at once and on every other member.
    // Null (and a log line) when the client cannot instantiate now or the prefab is unknown.
    engine::GameObject* Instantiate(const std::string& resourcePath, engine::Vector3 position,
                                    engine::Quaternion rotation, int group = 0);
    void Destroy(engine::GameObject* go);
    void DestroyPlayerObjects(int actorNumber);
    // Loads a level through the service (the master client's level is followed by the room).
    void LoadLevel(const std::string& name);
    void LoadLevel(int buildIndex);

    // Callback targets that remove themselves when they go (OnDisable/OnDestroy).
    template <class T>
    void AddCallbackTarget(T* t) {
        client_->AddCallbackTarget(t);
    }
    template <class T>
    void RemoveCallbackTarget(T* t) {
        client_->RemoveCallbackTarget(t);
    }

    // IObjectHandler
    void OnInstantiate(const InstantiateEvent& e) override;
    void OnDestroy(const std::vector<int>& viewIds) override;
    // ISceneHandler
    void OnLoadLevel(const LevelRef& level) override;

    // Used by NetworkView.
    void RegisterView(NetworkView* view, int viewId);
    void UnregisterView(NetworkView* view);
    NetworkView* FindView(int viewId) const;

private:
    void Pump();
    void OnSceneLoaded();

    engine::World& world_;
    std::unique_ptr<Client> client_;
    PrefabResolver resolver_;
    std::map<int, NetworkView*> views_;
    int pumpHook_ = 0;
    int loadedHook_ = 0;
    bool holdingForLoad_ = false;
};

}  // namespace net
