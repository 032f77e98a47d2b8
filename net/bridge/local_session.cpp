/*
 * Drives several worlds and the in-process network they share from one loop. A step moves the
 * network on and pumps it before it runs the worlds in the order they were attached, and the timed
 * helpers are built on that step.
 */
#include "net/bridge/local_session.h"

namespace net {

LocalSession::LocalSession(InProcessNetwork::Options options)
    : network_(std::make_unique<InProcessNetwork>(serverLog_, options)) {}

LocalSession::~LocalSession() {
    // Worlds go first: their clients hold links into the network.
    owned_.clear();
    worlds_.clear();
}

engine::World& LocalSession::AddWorld(engine::WorldOptions options) {
    owned_.push_back(std::make_unique<engine::World>(std::move(options)));
    engine::World& w = *owned_.back();
    Attach(w);
    return w;
}

void LocalSession::Attach(engine::World& world) {
    Network::Of(world).UseInProcess(*network_);
    worlds_.push_back(&world);
    // The world attached last sets the step length.
    frameTime_ = world.frameTime();
}

void LocalSession::Step() {
    network_->Advance(frameTime_);
    network_->Pump();
    for (engine::World* w : worlds_)
        w->Step();
}

void LocalSession::StepSeconds(float seconds) {
    // Rounds to whole frames: 0.02 s at 1/60 s gives 1.2 + 0.5, cut to 1.
    int frames = static_cast<int>(seconds / frameTime_ + 0.5f);
    for (int i = 0; i < frames; ++i)
        Step();
}

bool LocalSession::StepUntil(const std::function<bool()>& pred, float maxSeconds) {
    int frames = static_cast<int>(maxSeconds / frameTime_ + 0.5f);
    for (int i = 0; i <= frames; ++i) {
        if (pred()) return true;
        Step();
    }
    return pred();
}

}  // namespace net
