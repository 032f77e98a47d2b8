#pragma once
// Several Worlds playing together against one in-process room server, stepped in lockstep:
// what the tests of online behaviour and the host's built-in session use.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "net/bridge/network.h"
#include "net/inprocess.h"

namespace net {

class LocalSession {
public:
    explicit LocalSession(InProcessNetwork::Options options = {});
    ~LocalSession();
    LocalSession(const LocalSession&) = delete;
    LocalSession& operator=(const LocalSession&) = delete;

    // A new World whose network service talks to this session's server.
    engine::World& AddWorld(engine::WorldOptions options = {});
    // Connects an already made World to this session's server.
    void Attach(engine::World& world);

    InProcessNetwork& network() { return *network_; }
    RoomServer& server() { return network_->Server(); }
    engine::Log& serverLog() { return serverLog_; }
    std::vector<engine::World*>& worlds() { return worlds_; }

    // One frame for the network and every World.
    void Step();
    void StepSeconds(float seconds);
    bool StepUntil(const std::function<bool()>& pred, float maxSeconds = 10.0f);

private:
    engine::Log serverLog_;
    std::unique_ptr<InProcessNetwork> network_;
    std::vector<std::unique_ptr<engine::World>> owned_;
    std::vector<engine::World*> worlds_;
    float frameTime_ = 1.0f / 60.0f;
};

}  // namespace net
