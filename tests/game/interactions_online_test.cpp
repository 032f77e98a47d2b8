/*
 * Checks that car doors and other hinged parts stay in step between players, using several worlds
 * joined to one in-process session. The host owns the car and toggles a part through Interact; the
 * change travels as a SetPartRPC call, and each world applies it to its own copy. The tests then
 * compare state, which switches at once, with the hinge angle, which needs simulated time to catch
 * up. Calls from a player who does not own the car, or with bad arguments, must be logged and
 * dropped. A last test runs the same path in an offline room with a single world.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/cars/car_model.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/interactions/interactions_manager.h"
#include "game/interactions/interactive_part.h"
#include "net/bridge/local_session.h"
#include "net/bridge/network.h"
#include "net/bridge/network_view.h"

namespace game {
namespace {

using engine::World;

net::RoomOptions Options() {
    net::RoomOptions o;
    // Leaves room for the host, the guest and the late joiner that some tests add.
    o.maxPlayers = 8;
    o.playerTtl = 3000;
    o.cleanupCacheOnLeave = true;
    return o;
}

// Players in one room on one server; the host spawns a car with doors.
class DoorsOnline : public ::testing::Test {
protected:
    // Must stay declared before host and guest: members are initialised in declaration order, and
    // Add already uses the session for both.
    net::LocalSession s;
    World& host = Add("host");
    World& guest = Add("guest");
    InteractionsManager* car = nullptr;  // the host's own car

    // Builds a world with its car content and connects it, but does not enter a room. The host
    // creates the room and the others call Join.
    World& Add(const char* user) {
        World& w = s.AddWorld();
        {
            // The content is built with w as the current world. The scope ends before the session
            // steps, which runs the other worlds too.
            World::Scope scope(w);
            content::BuildWheelsTunings(w);
            content::BuildCarModel(w);
        }
        auto& c = net::Network::Of(w).client();
        c.SetAuthUserId(user);
        // EXPECT is used because the ASSERT macros return without a value, which does not compile
        // in a function returning World&.
        EXPECT_TRUE(c.ConnectUsingSettings());
        EXPECT_TRUE(s.StepUntil([&] { return net::Network::Of(w).IsConnectedAndReady(); }));
        return w;
    }
    void Join(World& w) {
        ASSERT_TRUE(net::Network::Of(w).client().JoinRoom("R"));
        // Being in the room is not enough: the tests need the copy of the host's car, so the car
        // must have been spawned before anyone joins.
        ASSERT_TRUE(s.StepUntil([&] { return net::Network::Of(w).InRoom() && CopyIn(w); }));
    }
    void SetUp() override {
        // The order matters: the room must exist before the car is spawned in it, and the car
        // before the guest joins, since Join waits for its copy.
        ASSERT_TRUE(net::Network::Of(host).client().CreateRoom("R", Options()));
        ASSERT_TRUE(s.StepUntil([&] { return net::Network::Of(host).InRoom(); }));
        {
            World::Scope scope(host);
            engine::GameObject* go = net::Network::Of(host).Instantiate(
                "Cars/Car0", {0, 0, 0}, engine::Quaternion::identity());
            ASSERT_NE(go, nullptr);
            car = go->GetComponent<InteractionsManager>();
        }
        ASSERT_NE(car, nullptr);
        Join(guest);
    }

    // The copy of the host's car in another World.
    static InteractionsManager* CopyIn(World& w) {
        // Only the host spawns a car, so the first one that is not the world's own is the host's.
        // In the host's world the result is null.
        for (auto* m : w.FindObjectsOfType<InteractionsManager>())
            if (!m->GetComponent<net::NetworkView>()->IsMine()) return m;
        return nullptr;
    }
    static HingePart* Hinge(InteractionsManager* m, int i) {
        // Gives null if the part is not a hinge; callers use the result unchecked, so they must
        // pass the index of a hinged part.
        return dynamic_cast<HingePart*>(m->part(i));
    }
    static float FromClosed(InteractionsManager* m, int i) {
        HingePart* h = Hinge(m, i);
        // Measured from the closed pose: 0 is shut, and a fully opened door reads about 70.
        return HingeAngle(h->transform()->localRotation(), h->closedRotation);
    }
    void Toggle(int part) {
        // Acts as the host. Each call flips the part, so two in a row bring it back to where it
        // was.
        World::Scope scope(host);
        car->Interact(part);
    }
};

TEST_F(DoorsOnline, ADoorTheOwnerOpensOpensOnTheOtherCopy) {
    InteractionsManager* copy = CopyIn(guest);
    // Lets the traffic from spawning and joining settle, so the count taken next is a steady base.
    s.StepSeconds(0.2f);
    const size_t keptBefore = s.server().CachedEventCount("eu", "R");
    Toggle(0);
    s.StepSeconds(0.2f);
    // After 0.2 seconds the state has already switched while the hinge is only known to have left
    // its closed pose.
    EXPECT_EQ(Hinge(copy, 0)->state, 1);
    EXPECT_GT(FromClosed(copy, 0), 0.0f);
    s.StepSeconds(1.5f);
    EXPECT_NEAR(FromClosed(copy, 0), 70.0f, 0.05f);
    EXPECT_NEAR(FromClosed(car, 0), 70.0f, 0.05f);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(Hinge(copy, i)->state, 0) << i;

    Toggle(0);
    s.StepSeconds(1.5f);
    EXPECT_EQ(Hinge(copy, 0)->state, 0);
    // Compared exactly, unlike the open angle: closing has to end on the closed rotation itself,
    // not near it.
    EXPECT_EQ(FromClosed(copy, 0), 0.0f);
    // Both toggles were kept for later joiners.
    EXPECT_EQ(s.server().CachedEventCount("eu", "R"), keptBefore + 2);
}

TEST_F(DoorsOnline, ALaterJoinerSeesTheStateOfTheLastToggle) {
    // Door 0 goes 0, 1, 0, 1 and part 2 goes 0, 1, 0, so the late joiner must end with the door
    // open and the hood shut.
    Toggle(0);  // open
    s.StepSeconds(0.3f);
    Toggle(0);  // close
    s.StepSeconds(0.3f);
    Toggle(0);  // open
    // These three toggles are sent without a step between them, so their order also has to
    // survive.
    Toggle(2);  // open the hood
    Toggle(2);  // and shut it again
    s.StepSeconds(0.3f);

    World& late = Add("late");
    Join(late);
    InteractionsManager* copy = CopyIn(late);
    // Gives the hinge time to swing, since the joiner's door may still be moving when its copy
    // appears.
    s.StepSeconds(1.5f);
    EXPECT_EQ(Hinge(copy, 0)->state, 1);
    EXPECT_NEAR(FromClosed(copy, 0), 70.0f, 0.05f);
    EXPECT_EQ(Hinge(copy, 2)->state, 0);
    EXPECT_EQ(FromClosed(copy, 2), 0.0f);
}

TEST_F(DoorsOnline, AForgedCallFromAnotherPlayerChangesNothing) {
    InteractionsManager* copy = CopyIn(guest);
    engine::LogCapture hostLog(host.log());
    engine::LogCapture guestLog(guest.log());
    {
        World::Scope scope(guest);
        // Sent straight through the view, bypassing Interact. AllBuffered reaches the sender too
        // and keeps the call for later joiners, so host, guest and newcomer each have to refuse
        // it.
        copy->GetComponent<net::NetworkView>()->RPC(InteractionsManager::kSetPartRpc,
                                                    net::RpcTarget::AllBuffered, std::int32_t{0},
                                                    std::int32_t{1});
    }
    s.StepSeconds(1.0f);
    for (InteractionsManager* m : {car, copy}) {
        EXPECT_EQ(Hinge(m, 0)->state, 0);
        EXPECT_EQ(FromClosed(m, 0), 0.0f);
    }
    // Player numbers follow the order of entry: the host created the room as 1 and the guest
    // joined as 2.
    EXPECT_TRUE(hostLog.Contains("SetPartRPC from player 2 dropped: the car belongs to player 1"));
    EXPECT_TRUE(guestLog.Contains("SetPartRPC from player 2 dropped: the car belongs to player 1"));

    // A player joining later replays the forged call too, and drops it as well.
    World& late = Add("late");
    Join(late);
    s.StepSeconds(1.0f);
    EXPECT_EQ(Hinge(CopyIn(late), 0)->state, 0);
}

TEST_F(DoorsOnline, TheOwnersCallsWithABadIndexOrStateAreDropped) {
    InteractionsManager* copy = CopyIn(guest);
    struct Case {
        net::Args args;
        const char* logged;
    };
    // Parts run from 0 to 3 and states are 0 or 1, so the first four cases sit just outside those
    // ranges. The last two have a wrong type and a missing argument.
    const Case cases[] = {
        {{net::Value(std::int32_t{-1}), net::Value(std::int32_t{1})}, "part -1 is not one of"},
        {{net::Value(std::int32_t{4}), net::Value(std::int32_t{1})}, "part 4 is not one of"},
        {{net::Value(std::int32_t{0}), net::Value(std::int32_t{2})}, "state 2 is neither"},
        {{net::Value(std::int32_t{0}), net::Value(std::int32_t{-1})}, "state -1 is neither"},
        {{net::Value(std::string("0")), net::Value(std::int32_t{1})}, "are not (int, int)"},
        {{net::Value(std::int32_t{0})}, "are not (int, int)"},
    };
    for (const Case& c : cases) {
        // A new capture per case keeps a message from an earlier case from satisfying this one.
        engine::LogCapture guestLog(guest.log());
        {
            World::Scope scope(host);
            // The owner sends this, so the ownership check passes and the checks on the arguments
            // are reached.
            car->GetComponent<net::NetworkView>()->RPC(InteractionsManager::kSetPartRpc,
                                                       net::RpcTarget::All, c.args);
        }
        s.StepSeconds(0.3f);
        EXPECT_TRUE(guestLog.Contains(c.logged)) << c.logged;
        // Looks at each part on both sides, since a bad index must not move some other part
        // either.
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(Hinge(copy, i)->state, 0) << c.logged;
            EXPECT_EQ(Hinge(car, i)->state, 0) << c.logged;
        }
    }
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Parking levels and pass runs are played in the offline room: the call comes back at once from
// the local player, who owns the car, and the door opens.
TEST(DoorsOffline, TheOfflineRoomsCarOpensItsDoor) {
    World w;
    // Held for the whole test, as there is only one world to act in.
    World::Scope scope(w);
    content::BuildWheelsTunings(w);
    content::BuildCarModel(w);
    auto& client = net::Network::Of(w).client();
    client.SetOfflineMode(true);
    net::RoomOptions o;
    o.maxPlayers = 1;
    ASSERT_TRUE(client.CreateRoom("Offline", o));
    engine::GameObject* go =
        net::Network::Of(w).Instantiate("Cars/Car0", {0, 0, 0}, engine::Quaternion::identity());
    ASSERT_NE(go, nullptr);
    auto* car = go->GetComponent<InteractionsManager>();
    // Lets the spawned car run a step before it is used.
    w.Step();
    engine::LogCapture log(w.log());
    car->Interact(1);
    w.StepSeconds(1.5f);
    auto* door = dynamic_cast<HingePart*>(car->part(1));
    EXPECT_EQ(door->state, 1);
    EXPECT_NEAR(HingeAngle(door->transform()->localRotation(), door->closedRotation), 70.0f, 0.05f);
    // The local player owns the car, so the ownership check must let the call through here as
    // well.
    EXPECT_FALSE(log.Contains("dropped"));
}

}  // namespace
}  // namespace game
