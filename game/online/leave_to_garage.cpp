#include "game/online/leave_to_garage.h"

#include "net/bridge/network.h"

namespace game::online {

namespace {
struct LeaveState {
    bool polling = false;
    int loadStamp = -1;  // the World's scene-load count when the garage load was asked for
};
}  // namespace

bool LeaveToGarageUnderWay(engine::World& world) {
    auto& st = world.Get<LeaveState>();
    return st.polling || (st.loadStamp >= 0 && world.sceneLoadCount() == st.loadStamp);
}

engine::Task<bool> LeaveToGarage(engine::World& world, std::string garageName,
                                 const engine::Object* owner, double timeout) {
    if (LeaveToGarageUnderWay(world)) co_return false;
    LeaveState& st = world.Get<LeaveState>();
    st.polling = true;
    // Also clears the flag when the flow is dropped (owner gone, World shut down).
    struct Clear {
        LeaveState* s;
        ~Clear() { s->polling = false; }
    } clear{&st};

    net::Client* client = &net::Network::Of(world).client();
    client->Disconnect();
    // Runs on a worker in threads mode: IsConnected reads atomics only.
    // A named awaiter: a temporary one inside the co_await expression is destroyed twice by
    // the compiler this game is built with.
    auto poll = world.scheduler().PollUntil([client] { return !client->IsConnected(); }, 0.1,
                                            timeout, owner);
    bool done = co_await poll;
    if (!done)
        world.log().Warning(
            "Leaving to the garage: the service did not report the disconnection in time; "
            "loading the garage anyway");
    st.polling = false;
    if (!world.LoadScene(garageName)) co_return false;
    st.loadStamp = world.sceneLoadCount();
    co_return true;
}

}  // namespace game::online
