#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/world.h"
#include "engine/vehicle/vehicle_settings.h"
#include "game/sync/car_state_sync.h"
#include "net/bridge/local_session.h"
#include "net/bridge/network.h"
#include "net/bridge/network_view.h"
#include "sync_fixture.h"

namespace game {
namespace {

using engine::Quaternion;
using engine::Vector3;

// A host and a guest in one room of the in-process server; the host's car is streamed to the
// guest's copy.
class CarStateStream : public ::testing::Test {
protected:
    explicit CarStateStream(net::InProcessNetwork::Options network = {}) : session(network) {}

    net::LocalSession session;
    engine::World* host = nullptr;
    engine::World* guest = nullptr;
    CarStateSync* car = nullptr;   // the host's, the owner's copy
    CarStateSync* copy = nullptr;  // the guest's copy of it

    void SetUp() override {
        host = &session.AddWorld();
        guest = &session.AddWorld();
        for (engine::World* w : {host, guest}) {
            testing::BuildSyncCarPrefab(*w);
            auto& c = net::Network::Of(*w).client();
            c.SetAuthUserId(w == host ? "host" : "guest");
            c.SetSerializationRate(15);
            c.SetSendRate(15);
            ASSERT_TRUE(c.ConnectUsingSettings());
        }
        ASSERT_TRUE(session.StepUntil([&] {
            return net::Network::Of(*host).IsConnectedAndReady() &&
                   net::Network::Of(*guest).IsConnectedAndReady();
        }));
        net::RoomOptions o;
        o.maxPlayers = 8;
        ASSERT_TRUE(net::Network::Of(*host).client().CreateRoom("R", o));
        ASSERT_TRUE(session.StepUntil([&] { return net::Network::Of(*host).InRoom(); }));
        {
            engine::World::Scope scope(*host);
            engine::GameObject* go = net::Network::Of(*host).Instantiate(
                testing::kSyncCarPath, {0, 0, 0}, Quaternion::identity());
            ASSERT_NE(go, nullptr);
            car = go->GetComponent<CarStateSync>();
        }
        ASSERT_TRUE(net::Network::Of(*guest).client().JoinRoom("R"));
        ASSERT_TRUE(session.StepUntil(
            [&] { return (copy = guest->FindObjectOfType<CarStateSync>()) != nullptr; }));
        session.StepSeconds(0.2f);
    }

    float Gap() const { return Vector3::Distance(car->rb->position(), copy->rb->position()); }
};

// 100 ms each way on both channels.
net::InProcessNetwork::Options SlowNetwork() {
    net::InProcessNetwork::Options o;
    o.reliableDelay = 0.1;
    o.unreliableDelay = 0.1;
    return o;
}

class CarStateStreamOverASlowNetwork : public CarStateStream {
protected:
    CarStateStreamOverASlowNetwork() : CarStateStream(SlowNetwork()) {}
};

TEST_F(CarStateStreamOverASlowNetwork, TheCopyKeepsUpWithItsOwnerOverTheWholeWay) {
    // The owner drives straight on at 10 units a second; the clocks settle over a few pings.
    car->rb->velocity = {10, 0, 0};
    session.StepSeconds(3.0f);
    // A record is 0.2 s and the send-rate wait old when it is read, 2 units and more at this
    // speed: counted from when the owner wrote it, the copy sits on its owner.
    float worst = 0.0f;
    for (int frame = 0; frame < 120; ++frame) {
        session.Step();
        worst = std::max(worst, Gap());
    }
    EXPECT_LT(worst, 0.3f);
    const double hostClock = net::Network::Of(*host).Time();
    EXPECT_NEAR(net::Network::Of(*guest).Time(), hostClock, 0.02);
    EXPECT_NEAR(session.network().Now(), hostClock, 0.02);
}

TEST_F(CarStateStream, TheCopyFollowsTheOwnerThroughDelayAndLoss) {
    session.network().SetUnreliable(0.06, 0.04, 0.2);
    // The owner drives straight on at 10 units a second with half throttle.
    engine::VehicleInput::Of(*host).throttle = 0.5f;
    car->rb->velocity = {10, 0, 0};
    session.StepSeconds(1.0f);
    // Over the next second the copy keeps up: jitter and lost records leave it a few tenths
    // of a second behind at worst.
    float worst = 0.0f;
    for (int frame = 0; frame < 60; ++frame) {
        session.Step();
        worst = std::max(worst, Gap());
        EXPECT_LT(copy->rb->position().x, car->rb->position().x + 0.5f) << "frame " << frame;
    }
    EXPECT_LT(worst, 4.0f);

    EXPECT_TRUE(car->isMine);
    EXPECT_FALSE(copy->isMine);
    // Fixed ownership: the owner's car takes the player's input, the copy takes the record's.
    EXPECT_FALSE(car->carController->externalController);
    EXPECT_TRUE(car->carController->canControl);
    EXPECT_TRUE(copy->carController->externalController);
    EXPECT_FALSE(copy->carController->canControl);
    EXPECT_FLOAT_EQ(copy->carController->throttleInput, 128.0f / 255.0f);
    EXPECT_NEAR(copy->carController->steerInput, 1.0f / 255.0f, 1e-6f);
    EXPECT_EQ(copy->rb->velocity, (Vector3{10, 0, 0}));
    EXPECT_EQ(copy->droppedRecords(), 0);

    // The owner moves 5 units sideways at once (less than a snap): the copy eases over.
    car->transform()->set_position(car->rb->position() + Vector3{0, 0, 5});
    float lastZ = copy->rb->position().z, maxJump = 0.0f;
    bool partWay = false;
    for (int frame = 0; frame < 60; ++frame) {
        session.Step();
        float z = copy->rb->position().z;
        maxJump = std::max(maxJump, std::fabs(z - lastZ));
        if (z > 0.5f && z < 4.5f) partWay = true;
        lastZ = z;
    }
    EXPECT_TRUE(partWay);
    EXPECT_LT(maxJump, 1.5f);  // a fraction of the gap per physics step, never the whole gap
    EXPECT_NEAR(copy->rb->position().z, 5.0f, 0.2f);
    EXPECT_LT(Gap(), 4.0f);

    // Far off, the copy snaps to the received pose.
    car->transform()->set_position(car->rb->position() + Vector3{0, 0, 40});
    ASSERT_TRUE(session.StepUntil([&] { return copy->rb->position().z > 40.0f; }, 2.0f));
    EXPECT_LT(Gap(), 4.0f);
}

TEST_F(CarStateStream, TeleportFromTheOwnerPutsEveryCopyOnTheSpot) {
    car->rb->velocity = {10, 0, 0};
    car->rb->angularVelocity = {0, 0.5f, 0};
    session.StepSeconds(1.0f);
    ASSERT_NE(copy->rb->velocity, Vector3::zero());
    const Vector3 spawn{-20, 0, 30};
    const Quaternion facing = Quaternion::Euler(0, 180, 0);
    {
        engine::World::Scope scope(*host);
        car->Teleport(spawn, facing);
    }
    // The caller's own copy at once.
    EXPECT_EQ(car->transform()->position(), spawn);
    EXPECT_EQ(car->rb->velocity, Vector3::zero());
    ASSERT_TRUE(session.StepUntil([&] { return copy->transform()->position() == spawn; }, 2.0f));
    EXPECT_EQ(copy->transform()->rotation(), facing);
    EXPECT_EQ(copy->rb->velocity, Vector3::zero());
    EXPECT_EQ(copy->distance, 0.0f);
    session.StepSeconds(0.5f);
    EXPECT_LT(Vector3::Distance(copy->rb->position(), spawn), 0.01f);
    EXPECT_LT(Quaternion::Angle(copy->rb->rotation(), facing), 0.5f);
}

TEST_F(CarStateStream, TeleportIsRefusedFromAnyoneButTheOwner) {
    engine::LogCapture hostLog(host->log());
    engine::LogCapture guestLog(guest->log());
    const Vector3 before = car->transform()->position();
    {
        // The guest asks every copy of the host's car to move.
        engine::World::Scope scope(*guest);
        copy->Teleport({100, 0, 100}, Quaternion::identity());
    }
    session.StepSeconds(0.5f);
    EXPECT_EQ(car->transform()->position(), before);
    EXPECT_LT(Vector3::Distance(copy->transform()->position(), before), 0.01f);
    EXPECT_TRUE(hostLog.Contains("TeleportCar_RPC from player 2 refused"));
    EXPECT_TRUE(guestLog.Contains("TeleportCar_RPC from player 2 refused"));
}

TEST_F(CarStateStream, AMalformedTeleportIsRefused) {
    engine::LogCapture guestLog(guest->log());
    auto* view = car->GetComponent<net::NetworkView>();
    {
        engine::World::Scope scope(*host);
        view->RPC(CarStateSync::kTeleportRpc, net::RpcTarget::All, 1.0f, 2.0f);
        view->RPC(CarStateSync::kTeleportRpc, net::RpcTarget::All, Vector3{1, 2, 3},
                  Quaternion{0, 0, 0, 0});
    }
    session.StepSeconds(0.5f);
    EXPECT_EQ(guestLog.Count("refused: the arguments are not a usable pose"), 2);
    EXPECT_LT(Vector3::Distance(copy->transform()->position(), Vector3::zero()), 0.01f);
}

TEST(CarStateOffline, SetsTheControlSwitchesAndTeleports) {
    engine::World world;
    engine::World::Scope scope(world);
    testing::BuildSyncCarPrefab(world);
    auto& network = net::Network::Of(world);
    network.client().SetOfflineMode(true);
    ASSERT_TRUE(network.client().CreateRoom("Offline", {}));
    engine::GameObject* go = network.Instantiate(testing::kSyncCarPath, {}, Quaternion::identity());
    ASSERT_NE(go, nullptr);
    auto* s = go->GetComponent<CarStateSync>();
    s->carController->externalController = true;
    s->carController->canControl = false;
    world.StepSeconds(0.5f);
    EXPECT_TRUE(s->isMine);
    EXPECT_FALSE(s->carController->externalController);
    EXPECT_TRUE(s->carController->canControl);
    // The online retry's teleport also works for the one player of the offline room.
    s->rb->velocity = {3, 0, 0};
    s->Teleport({5, 0, 5}, Quaternion::Euler(0, 45, 0));
    EXPECT_EQ(s->transform()->position(), (Vector3{5, 0, 5}));
    EXPECT_EQ(s->rb->velocity, Vector3::zero());
}

}  // namespace
}  // namespace game
