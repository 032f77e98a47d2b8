/*
 * Tests where, when and how often a VehicleLoader puts the player's car into the scene. LoaderTest
 * uses one World and switches between offline mode, with or without a room, and online mode.
 * OnlineLoaderTest joins several Worlds to one LocalSession and has to step it until connections
 * and rooms are ready. In both, a loader is configured while inactive and acts when it wakes or
 * when a room is joined, so the network mode, the stored CarID and the catalogue must be in place
 * first. Results are read from the loader, the vehicle registry and the log.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_registry.h"
#include "game/garage/vehicle_loader.h"
#include "game/online/connection_manager.h"
#include "game/sync/car_state_sync.h"
#include "garage_fixture.h"
#include "net/bridge/local_session.h"
#include "net/bridge/network.h"
#include "net/bridge/network_view.h"

namespace game::testing {
namespace {

struct IndexCase {
    int actor, points, index;
};

TEST(VehicleLoaderIndex, SpawnPointIsActorNumberMinusOneModuloThePoints) {
    // Worked through: actor 4 with 3 points gives (4 - 1) % 3 = 0. Actor 0 gives -1, which wraps
    // round to 2, and actor -1 gives -2, which wraps to 1. With no points or a negative count the
    // index is 0.
    const std::vector<IndexCase> cases{
        {1, 3, 0},  {2, 3, 1}, {3, 3, 2},  {4, 3, 0},
        {7, 3, 0},  {1, 1, 0}, {5, 1, 0},  {0, 3, 2},
        {-1, 3, 1}, {1, 0, 0}, {4, -2, 0}, {std::numeric_limits<int>::min(), 3, 0},
    };
    for (const IndexCase& c : cases) {
        int got = VehicleLoader::SpawnIndex(c.actor, c.points);
        // One less than the smallest int does not fit in an int, so this row checks just that the
        // result lies within the points, and its index column is not compared.
        if (c.actor == std::numeric_limits<int>::min()) {
            EXPECT_GE(got, 0);
            EXPECT_LT(got, c.points);
        } else {
            EXPECT_EQ(got, c.index) << "actor " << c.actor << ", " << c.points << " points";
        }
    }
}

// Puts a car-state component on every car model, as the real cars carry.
void AddCarStateSync(engine::World& w, const std::vector<std::string>& paths) {
    for (const std::string& p : paths) {
        // The components go on the model itself, so cars made from it later carry them. The models
        // must be registered before this runs, and a loader that should spawn such cars has to
        // wake after it.
        engine::GameObject* model = engine::Resources::Of(w).LoadPrefab(p);
        auto* sync = model->AddComponent<CarStateSync>();
        sync->carController = model->GetComponent<engine::CarController>();
        sync->rb = model->GetComponent<engine::Rigidbody>();
    }
}

class LoaderTest : public GarageFixture {
protected:
    std::vector<engine::Transform*> points;

    void SetUp() override {
        RegisterCars(3);
        AddCarStateSync(world, paths);
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* p = world.CreateObject("Point" + std::to_string(i));
            // The points lie at x = 10, 20 and 30, away from the loader's own place at x = -3, so
            // a car's position tells where it was spawned.
            p->transform()->set_position({10.0f * static_cast<float>(i + 1), 0.5f, 4.0f});
            points.push_back(p->transform());
        }
    }
    net::Network& network() { return net::Network::Of(world); }
    // Offline mode alone opens no room. A loader woken in this state makes a plain car, not a
    // networked one.
    void GoOffline() { network().client().SetOfflineMode(true); }
    void OpenOfflineRoom() {
        GoOffline();
        // A failed ASSERT in a helper ends the helper, not the test that called it.
        ASSERT_TRUE(network().client().CreateRoom("Offline", net::RoomOptions{}));
        ASSERT_TRUE(network().InRoom());
    }
    // A loader of the given kind, woken as a scene would wake it.
    VehicleLoader* AddLoader(bool onlineOnly, bool withPoints = true) {
        engine::GameObject* go = world.CreateObject(onlineOnly ? "OnlineLoader" : "OfflineLoader");
        // Pose, kind and points are set while the object is off, because the loader may spawn its
        // car during SetActive(true). Tests read spawnedCar() straight after this call, without a
        // Step.
        go->SetActive(false);
        go->transform()->set_position({-3.0f, 0.25f, 7.0f});
        // The quarter turn makes a car that takes over the loader's rotation differ from one left
        // unrotated.
        go->transform()->set_rotation(engine::Quaternion::Euler(0.0f, 90.0f, 0.0f));
        auto* loader = go->AddComponent<VehicleLoader>();
        loader->onlineOnly = onlineOnly;
        if (withPoints)
            for (engine::Transform* t : points)
                loader->spawnPoints.emplace_back(t);
        go->SetActive(true);
        return loader;
    }
    engine::CarController* Active() {
        return engine::VehicleRegistry::Of(world).activePlayerVehicle();
    }
};

TEST_F(LoaderTest, ALoaderActsOnlyWhenOfflineModeMatchesItsKind) {
    struct Case {
        bool onlineOnly, offlineMode, spawns, defaultsPoints;
    };
    const std::vector<Case> cases{
        {false, true, true, true},     // offline loader, offline mode: plain car
        {false, false, false, false},  // offline loader, online: nothing at all
        {true, true, false, false},    // online-only loader, offline mode: nothing at all
        {true, false, false, true},    // online-only, online but no room yet: waits for one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.onlineOnly) + "/" + std::to_string(c.offlineMode));
        network().client().SetOfflineMode(c.offlineMode);
        // Made without points, so the list shows whether the loader went ahead: a loader of the
        // matching kind puts its own transform in, the other leaves the list empty.
        VehicleLoader* loader = AddLoader(c.onlineOnly, false);
        EXPECT_EQ(loader->spawnedCar() != nullptr, c.spawns);
        EXPECT_EQ(loader->spawnPoints.size(), c.defaultsPoints ? 1u : 0u);
        if (c.defaultsPoints) {
            EXPECT_EQ(loader->spawnPoints[0].get(), loader->transform());
        }
        // Leaves no car, no loader and no offline mode behind for the next row.
        for (auto* car : Cars())
            world.DestroyImmediate(car->gameObject());
        world.DestroyImmediate(loader->gameObject());
        network().client().SetOfflineMode(false);
    }
}

TEST_F(LoaderTest, OutsideARoomTheOfflineLoaderMakesAPlainCarAtItsOwnPose) {
    engine::LogCapture log(world.log());
    prefs().SetInt("CarID", 2);
    GoOffline();
    VehicleLoader* loader = AddLoader(false);
    engine::GameObject* car = loader->spawnedCar();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(log.Count("SPAWNED CAR OFFLINE"), 1);
    EXPECT_FALSE(log.Contains("SPAWNED CAR ONLINE"));
    EXPECT_EQ(car->transform()->position(), loader->transform()->position());
    EXPECT_TRUE(car->transform()->rotation() == loader->transform()->rotation());
    EXPECT_EQ(car->GetComponent<T_Rings>()->carID, 2);
    EXPECT_EQ(Active(), car->GetComponent<engine::CarController>());
    // The model carries a network view even here, but a plain car's view has not been joined to
    // the network.
    EXPECT_FALSE(car->GetComponent<net::NetworkView>()->IsNetworked());
    EXPECT_EQ(VehicleLoader::Instance(world), nullptr) << "set only by the networked spawn";
}

TEST_F(LoaderTest, AJoinedRoomAfterThePlainSpawnAddsNoSecondCar) {
    engine::LogCapture log(world.log());
    GoOffline();
    VehicleLoader* loader = AddLoader(false);
    ASSERT_NE(loader->spawnedCar(), nullptr);
    // The room opens after the plain car is there. The loader hears of it but must keep to the one
    // car, so the networked message stays out of the log.
    ASSERT_TRUE(network().client().CreateRoom("Offline", net::RoomOptions{}));
    world.Step();
    EXPECT_EQ(Cars().size(), 1u);
    EXPECT_FALSE(log.Contains("SPAWNED CAR ONLINE"));
}

TEST_F(LoaderTest, InTheOfflineRoomTheOfflineLoaderMakesANetworkedCarAtTheActorsPoint) {
    engine::LogCapture log(world.log());
    prefs().SetInt("CarID", 1);
    OpenOfflineRoom();
    VehicleLoader* loader = AddLoader(false);
    engine::GameObject* car = loader->spawnedCar();
    ASSERT_NE(car, nullptr);
    EXPECT_TRUE(loader->spawned);
    EXPECT_EQ(VehicleLoader::Instance(world), loader);
    EXPECT_EQ(log.Count("SPAWNED CAR ONLINE"), 1);
    EXPECT_EQ(log.Count("Offline mode: True"), 1);
    EXPECT_FALSE(log.Contains("SPAWNED CAR OFFLINE"));
    EXPECT_EQ(network().LocalActorNumber(), 1);
    // The only member of the offline room is actor 1, which gives index 0.
    EXPECT_EQ(car->transform()->position(), points[0]->position());
    auto* view = car->GetComponent<net::NetworkView>();
    EXPECT_TRUE(view->IsNetworked());
    EXPECT_TRUE(view->IsMine());
    EXPECT_EQ(car->GetComponent<T_Rings>()->carID, 1);
    EXPECT_EQ(Active(), car->GetComponent<engine::CarController>());

    // A second joined-room event in the same scene spawns nothing more.
    loader->OnJoinedRoom();
    EXPECT_EQ(Cars().size(), 1u);
}

TEST_F(LoaderTest, ALoaderWaitingForTheOfflineRoomSpawnsWhenItOpens) {
    GoOffline();
    // An online-only loader next to it must not act in offline mode.
    VehicleLoader* online = AddLoader(true);
    // Switching the mode off and on takes the waiting loader through a change before the room
    // opens.
    network().client().SetOfflineMode(false);
    network().client().SetOfflineMode(true);
    ASSERT_TRUE(network().client().CreateRoom("Offline", net::RoomOptions{}));
    EXPECT_EQ(online->spawnedCar(), nullptr);
    EXPECT_TRUE(Cars().empty());

    // The offline loader of a scene built while the room opens.
    network().client().Disconnect();
    GoOffline();
    VehicleLoader* offline = AddLoader(false);
    // Waking outside a room has already given this loader its plain car. Clearing the flag and
    // destroying the car brings it back to the state of a loader that still waits.
    offline->spawned = false;
    for (auto* car : Cars())
        world.DestroyImmediate(car->gameObject());
    // With a single point, actor 1 gets index 0 of this list, which is the third point. A car at
    // the first point would mean the list was not used.
    offline->spawnPoints = {points[2]};
    // The room opens after the loader woke: the joined-room event spawns the car.
    engine::LogCapture log(world.log());
    ASSERT_TRUE(network().client().CreateRoom("Offline", net::RoomOptions{}));
    ASSERT_NE(offline->spawnedCar(), nullptr);
    EXPECT_EQ(offline->spawnedCar()->transform()->position(), points[2]->position());
    EXPECT_EQ(log.Count("SPAWNED CAR ONLINE"), 1);
}

TEST_F(LoaderTest, AStoredCarOutsideTheCatalogueSpawnsNothingAndLogs) {
    // The catalogue holds cars 0 to 2, so 3 is the first id past it. Both the plain and the
    // networked spawn have to turn the id down.
    for (int bad : {3, 1000, -1, std::numeric_limits<int>::min()}) {
        for (bool inRoom : {false, true}) {
            SCOPED_TRACE(std::to_string(bad) + (inRoom ? " in room" : " plain"));
            engine::LogCapture log(world.log());
            // Stored before the loader is added, since it picks the car as it wakes.
            prefs().SetInt("CarID", bad);
            if (inRoom)
                OpenOfflineRoom();
            else
                GoOffline();
            VehicleLoader* loader = AddLoader(false);
            EXPECT_EQ(loader->spawnedCar(), nullptr);
            EXPECT_TRUE(Cars().empty());
            EXPECT_TRUE(log.Contains("is not in the vehicle catalogue"));
            world.DestroyImmediate(loader->gameObject());
            // Closes the room and goes back to online mode, so the next turn sets up its own state
            // from the start.
            network().client().Disconnect();
            network().client().SetOfflineMode(false);
        }
    }
}

TEST_F(LoaderTest, InstanceReadsAsAbsentOnceItsLoaderIsGone) {
    OpenOfflineRoom();
    VehicleLoader* loader = AddLoader(false);
    ASSERT_EQ(VehicleLoader::Instance(world), loader);
    // Destroy is checked both at once and after a Step: Instance must not hand out a loader that
    // is already marked for removal.
    world.Destroy(loader->gameObject());
    EXPECT_EQ(VehicleLoader::Instance(world), nullptr);
    world.Step();
    EXPECT_EQ(VehicleLoader::Instance(world), nullptr);
}

TEST_F(LoaderTest, RespawnOnOnlinePutsTheActiveCarBackOnItsSpawnPoint) {
    OpenOfflineRoom();
    VehicleLoader* loader = AddLoader(false);
    engine::GameObject* car = loader->spawnedCar();
    ASSERT_NE(car, nullptr);
    world.Step();
    // Far from the first point at (10, 0.5, 4), so the return cannot be mistaken for a car that
    // never left.
    car->transform()->set_position({50.0f, 3.0f, -20.0f});
    loader->RespawnOnOnline();
    world.Step();
    // A frame has passed since the respawn, so the place is compared within 0.05 and not exactly.
    EXPECT_NEAR((car->transform()->position() - points[0]->position()).magnitude(), 0.0f, 0.05f);
}

TEST_F(LoaderTest, RespawnOnOnlineWithoutACarDoesNothing) {
    OpenOfflineRoom();
    VehicleLoader* loader = AddLoader(false);
    // Takes away the car but keeps the loader, and the registry then reports no active vehicle
    // either.
    world.DestroyImmediate(loader->spawnedCar());
    ASSERT_EQ(Active(), nullptr);
    engine::LogCapture log(world.log());
    loader->RespawnOnOnline();
    world.Step();
    EXPECT_TRUE(Cars().empty());

    // An active car without the car-state component is left where it is.
    engine::GameObject* bare = world.CreateObject("Bare");
    auto* controller = bare->AddComponent<engine::CarController>();
    // Registered by hand, because no loader made this object. It is the active vehicle but has no
    // CarStateSync, which the models from SetUp do have.
    engine::VehicleRegistry::Of(world).SetActivePlayerVehicle(controller);
    bare->transform()->set_position({1.0f, 2.0f, 3.0f});
    loader->RespawnOnOnline();
    EXPECT_EQ(bare->transform()->position(), (engine::Vector3{1.0f, 2.0f, 3.0f}));
}

// Several players' Worlds against one in-process room server.
class OnlineLoaderTest : public ::testing::Test {
protected:
    // The session holds the Worlds, and Player keeps plain pointers into them, valid while the
    // session lives.
    net::LocalSession session;

    struct Player {
        engine::World* world = nullptr;
        VehicleLoader* loader = nullptr;
        std::vector<engine::Transform*> points;
    };

    static net::Client& ClientOf(engine::World& w) { return net::Network::Of(w).client(); }

    // Builds one player's World and starts its connection, either through a ConnectionManager or
    // directly on the client. It returns before the connection is ready, so the caller has to step
    // the session before using rooms. The loader comes last, when models, catalogue and points
    // exist, and waits for a room.
    Player AddPlayer(const std::string& userId, bool withManager = false) {
        Player p;
        p.world = &session.AddWorld(GarageWorldOptions());
        engine::World& w = *p.world;
        // Several Worlds exist side by side, so this one is made current for the length of the
        // call.
        engine::World::Scope scope(w);
        content::BuildWheelsTunings(w);
        content::CarModelSpec spec;
        spec.resourcePath = "Test/Car0";
        content::BuildCarModel(w, spec);
        auto list = std::make_shared<VehiclesList>();
        list->vehiclesPaths = {"Test/Car0"};
        engine::Resources::Of(w).Register(VehiclesList::kResourcePath, list);
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* pt = w.CreateObject("Point" + std::to_string(i));
            pt->transform()->set_position({5.0f * static_cast<float>(i), 0.5f, 0.0f});
            p.points.push_back(pt->transform());
        }
        if (withManager) {
            // The id is stored before the manager is created, so the manager can find it from its
            // first moment.
            w.prefs().SetString("UserGuid", userId);
            w.CreateObject("ConnectionManager")->AddComponent<ConnectionManager>();
        } else {
            // The user id has to be set before connecting.
            ClientOf(w).SetAuthUserId(userId);
            EXPECT_TRUE(ClientOf(w).ConnectUsingSettings());
        }
        p.loader = AddOnlineLoader(p);
        return p;
    }
    // Kept apart from AddPlayer so that a returning player can get a fresh loader over the same
    // points.
    static VehicleLoader* AddOnlineLoader(Player& p) {
        engine::World& w = *p.world;
        engine::World::Scope scope(w);
        engine::GameObject* go = w.CreateObject("Loader");
        go->SetActive(false);
        auto* loader = go->AddComponent<VehicleLoader>();
        loader->onlineOnly = true;
        for (engine::Transform* t : p.points)
            loader->spawnPoints.emplace_back(t);
        go->SetActive(true);
        return loader;
    }
    static net::RoomOptions Options() {
        net::RoomOptions o;
        o.maxPlayers = 8;
        o.playerTtl = 3000;
        o.cleanupCacheOnLeave = true;
        o.publishUserId = true;
        return o;
    }
};

TEST_F(OnlineLoaderTest, FourPlayersWithThreePointsStandOnPointsZeroOneTwoZero) {
    std::vector<Player> players;
    for (int i = 0; i < 4; ++i)
        players.push_back(AddPlayer("player" + std::to_string(i)));
    // Rooms can be used once a client is ready, so all four are awaited before the first request.
    ASSERT_TRUE(session.StepUntil([&] {
        for (Player& p : players)
            if (!ClientOf(*p.world).IsConnectedAndReady()) return false;
        return true;
    }));
    engine::LogCapture hostLog(players[0].world->log());
    ASSERT_TRUE(ClientOf(*players[0].world).CreateRoom("Square", Options()));
    ASSERT_TRUE(session.StepUntil([&] { return ClientOf(*players[0].world).InRoom(); }));
    // One after the other, so that actor numbers follow the order of joining.
    for (size_t i = 1; i < players.size(); ++i) {
        ASSERT_TRUE(ClientOf(*players[i].world).JoinRoom("Square"));
        ASSERT_TRUE(session.StepUntil([&] { return ClientOf(*players[i].world).InRoom(); }));
    }
    EXPECT_EQ(hostLog.Count("SPAWNED CAR ONLINE"), 1);
    EXPECT_EQ(hostLog.Count("Offline mode: False"), 1);

    // Index is actor number less one, modulo three: actors 1 to 4 give 0, 1, 2 and 0 again, so the
    // first and fourth player share a point.
    const std::vector<int> expected{0, 1, 2, 0};
    for (size_t i = 0; i < players.size(); ++i) {
        Player& p = players[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(net::Network::Of(*p.world).LocalActorNumber(), static_cast<int>(i) + 1);
        engine::GameObject* car = p.loader->spawnedCar();
        ASSERT_NE(car, nullptr);
        // Where it was put (it has been falling onto the ground since).
        engine::Vector3 at = car->transform()->position();
        engine::Vector3 point = p.points[static_cast<size_t>(expected[i])]->position();
        EXPECT_FLOAT_EQ(at.x, point.x);
        EXPECT_FLOAT_EQ(at.z, point.z);
        EXPECT_TRUE(car->GetComponent<net::NetworkView>()->IsMine());
        EXPECT_EQ(engine::VehicleRegistry::Of(*p.world).activePlayerVehicle(),
                  car->GetComponent<engine::CarController>());
    }
    // Every player sees all four cars, and only its own became its active car.
    ASSERT_TRUE(session.StepUntil([&] {
        for (Player& p : players)
            if (p.world->FindObjectsOfType<T_Rings>().size() != 4) return false;
        return true;
    }));
}

TEST_F(OnlineLoaderTest, APlayerWhoRejoinsTheRoomSpawnsNoCar) {
    Player host = AddPlayer("host");
    // The guest joins through a ConnectionManager, since the test asks IsRejoined about the guest
    // at the end. The host needs no more than the plain client.
    Player guest = AddPlayer("guest", true);
    engine::World& g = *guest.world;
    ASSERT_TRUE(session.StepUntil([&] {
        return ClientOf(*host.world).IsConnectedAndReady() && ClientOf(g).IsConnectedAndReady();
    }));
    // The room uses the manager's own options, not the Options() of this fixture.
    ASSERT_TRUE(ClientOf(*host.world).CreateRoom("R", ConnectionManager::MakeRoomOptions({})));
    ASSERT_TRUE(session.StepUntil([&] { return ClientOf(*host.world).InRoom(); }));
    {
        engine::World::Scope scope(g);
        ConnectionManager::Instance(g)->JoinSelectedRoom("R", "");
    }
    // The first join must give a car. Without one, the missing car after the second join would
    // prove nothing.
    ASSERT_TRUE(session.StepUntil([&] { return guest.loader->spawnedCar() != nullptr; }));

    // The guest's connection drops; the room keeps it as an inactive member with its car.
    ClientOf(g).Disconnect();
    ASSERT_TRUE(session.StepUntil([&] { return !ClientOf(g).IsConnected(); }));
    {
        engine::World::Scope scope(g);
        // The old loader has already spawned its car, so it goes and a new one with a clear flag
        // takes its place.
        g.DestroyImmediate(guest.loader->gameObject());
    }
    // Added before the guest reconnects, so it is awake to hear the joined-room event. That it
    // still makes no car is then its decision and not a missed event.
    VehicleLoader* again = AddOnlineLoader(guest);
    // Opened after the first car was logged, so just the messages of the second visit count.
    engine::LogCapture log(g.log());
    ASSERT_TRUE(ClientOf(g).ConnectUsingSettings());
    ASSERT_TRUE(session.StepUntil([&] { return ClientOf(g).IsConnectedAndReady(); }));
    {
        engine::World::Scope scope(g);
        ConnectionManager::Instance(g)->JoinSelectedRoom("R", "");
    }
    ASSERT_TRUE(session.StepUntil([&] { return ClientOf(g).InRoom(); }));
    // Half a second more after the join gives a late spawn time to show itself.
    session.StepSeconds(0.5f);
    EXPECT_TRUE(ConnectionManager::IsRejoined(g));
    // The flag stays clear too: the loader skipped the spawn, rather than making a car and losing
    // it.
    EXPECT_FALSE(again->spawned);
    EXPECT_EQ(again->spawnedCar(), nullptr);
    EXPECT_FALSE(log.Contains("SPAWNED CAR ONLINE"));
}

}  // namespace
}  // namespace game::testing
