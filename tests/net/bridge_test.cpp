/*
 * Plays multiplayer scenarios inside one process: a LocalSession steps its worlds together, and
 * each world reaches the others through its own Network and client. Echo is the probe on the test
 * car, recording remote calls and passing a counter through the view's stream. In the two-world
 * tests both clients connect, the host opens a room and the guest joins it afterwards. Results
 * arrive over several steps, so the tests step until a condition holds and then compare the two
 * sides. The last test needs one world and compares a view's answers with its client's.
 */
#include <gtest/gtest.h>

#include "engine/resources/resources.h"
#include "net/bridge/local_session.h"
#include "net/bridge/network.h"
#include "net/bridge/network_view.h"

namespace net {
namespace {

// A component that handles one remote call and streams a counter.
class Echo : public engine::Component, public IStreamObserver {
    ENGINE_COMPONENT(Echo)
public:
    // One entry per call received, the text followed by the sender's actor number, such as "hi
    // from 1".
    std::vector<std::string> calls;
    // Starts at -1, which tells a copy that has received nothing from one that received a counter
    // of 0.
    int streamed = -1;
    int counter = 0;
    // The ownership answer as it stood in Awake, kept because a later question could not show what
    // was known at that moment.
    bool mineAtAwake = false;
    // The handler is added here so that it is in place from the object's start. RegisterCar puts
    // the view on the prefab before Echo, and both lookups rely on finding it.
    void Awake() override {
        if (auto* v = GetComponent<NetworkView>()) mineAtAwake = v->IsMine();
        if (auto* v = GetComponent<NetworkView>())
            v->AddRpcHandler("Say", this, [this](const Args& a, const MessageInfo& info) {
                calls.push_back(a.at(0).Or<std::string>("?") + " from " +
                                std::to_string(info.sender));
            });
    }
    // Both branches must handle the same values in the same order, since the reader takes them as
    // they were written. The cast fixes the width of the value sent.
    void OnSerializeView(Stream& s, const MessageInfo&) override {
        if (s.IsWriting())
            s.SendNext(static_cast<std::int32_t>(counter));
        else
            s.ReceiveNext(streamed);
    }
};

void RegisterCar(engine::World& w) {
    auto* prefab = w.CreateAsset("Car");
    auto* view = prefab->AddComponent<NetworkView>();
    auto* echo = prefab->AddComponent<Echo>();
    // Listing Echo here ties it to the view's stream.
    view->ObservedComponents.push_back(engine::Ref<engine::Component>(echo));
    view->Synchronization = ViewSynchronization::Unreliable;
    engine::Resources::Of(w).Register("Cars/Car", prefab);
}

RoomOptions Options() {
    RoomOptions o;
    o.maxPlayers = 8;
    o.playerTtl = 3000;
    o.cleanupCacheOnLeave = true;
    o.publishUserId = true;
    return o;
}

TEST(Bridge, TwoWorldsShareAnInstantiatedCarItsKeptCallsAndItsStream) {
    LocalSession s;
    engine::World& host = s.AddWorld();
    engine::World& guest = s.AddWorld();
    // The prefab is registered in both worlds under one path, because the guest has to build its
    // copy from its own asset. The user ids differ so that the two clients count as separate
    // users.
    for (auto* w : {&host, &guest}) {
        RegisterCar(*w);
        auto& c = Network::Of(*w).client();
        c.SetAuthUserId(w == &host ? "host" : "guest");
        c.SetSerializationRate(15);
        ASSERT_TRUE(c.ConnectUsingSettings());
    }
    ASSERT_TRUE(s.StepUntil([&] {
        return Network::Of(host).IsConnectedAndReady() && Network::Of(guest).IsConnectedAndReady();
    }));
    auto& hn = Network::Of(host);
    ASSERT_TRUE(hn.client().CreateRoom("R", Options()));
    ASSERT_TRUE(s.StepUntil([&] { return hn.InRoom(); }));

    engine::GameObject* car;
    {
        // Two worlds exist at once, so the host is made the current one while its car is created.
        engine::World::Scope scope(host);
        car = hn.Instantiate("Cars/Car", {1, 0, 2}, engine::Quaternion::identity());
    }
    ASSERT_NE(car, nullptr);
    auto* view = car->GetComponent<NetworkView>();
    EXPECT_TRUE(view->IsMine());
    EXPECT_EQ(view->OwnerActorNr(), 1);
    // The next line checks the call without a step in between, so the sender's own copy must run
    // it at once. Buffering is what lets the later guest receive it.
    view->RPC("Say", RpcTarget::AllBuffered, std::string("hi"));
    EXPECT_EQ(car->GetComponent<Echo>()->calls, std::vector<std::string>{"hi from 1"});

    // The guest joins later and gets the car and the kept call.
    ASSERT_TRUE(Network::Of(guest).client().JoinRoom("R"));
    ASSERT_TRUE(s.StepUntil([&] { return guest.FindObjectOfType<Echo>() != nullptr; }));
    auto* copy = guest.FindObjectOfType<Echo>();
    EXPECT_FALSE(copy->GetComponent<NetworkView>()->IsMine());
    // The copy knew whose it was from its first moment.
    EXPECT_FALSE(copy->mineAtAwake);
    EXPECT_TRUE(car->GetComponent<Echo>()->mineAtAwake);
    EXPECT_EQ(copy->transform()->position(), (engine::Vector3{1, 0, 2}));
    // The call is waited for separately, as it need not have arrived when the object is first
    // found.
    ASSERT_TRUE(s.StepUntil([&] { return !copy->calls.empty(); }));
    EXPECT_EQ(copy->calls, std::vector<std::string>{"hi from 1"});

    // The counter changes after the guest has its copy, so 42 can reach it only through the
    // stream.
    car->GetComponent<Echo>()->counter = 42;
    ASSERT_TRUE(s.StepUntil([&] { return copy->streamed == 42; }));

    // The owner leaves: the copy goes with it.
    hn.client().LeaveRoom(false);
    // The copy pointer must not be used once this wait is over.
    ASSERT_TRUE(s.StepUntil([&] { return guest.FindObjectOfType<Echo>() == nullptr; }));
}

TEST(Bridge, MasterLevelIsFollowedWithMessagesHeldUntilTheSceneExists) {
    LocalSession s;
    // Position in the list is the build index: LoadSceneNow(0) below opens the garage, while the
    // map is loaded by name.
    std::vector<engine::SceneEntry> list = {
        {"Garage", [](engine::World& w) { w.CreateObject("garage"); }},
        {"Map", [](engine::World& w) { w.CreateObject("map"); }}};
    engine::WorldOptions o;
    o.buildList = list;
    engine::World& host = s.AddWorld(o);
    engine::World& guest = s.AddWorld(o);
    for (auto* w : {&host, &guest}) {
        w->LoadSceneNow(0);
        RegisterCar(*w);
        auto& c = Network::Of(*w).client();
        c.SetAuthUserId(w == &host ? "host" : "guest");
        // Lets the guest follow the host's level. Nothing in this test asks the guest to load the
        // map.
        c.SetAutomaticallySyncScene(true);
        ASSERT_TRUE(c.ConnectUsingSettings());
    }
    ASSERT_TRUE(s.StepUntil([&] {
        return Network::Of(host).IsConnectedAndReady() && Network::Of(guest).IsConnectedAndReady();
    }));
    ASSERT_TRUE(Network::Of(host).client().CreateRoom("R", Options()));
    ASSERT_TRUE(s.StepUntil([&] { return Network::Of(host).InRoom(); }));
    Network::Of(host).LoadLevel("Map");
    // The car is created after this wait so that it belongs to the map and not to the garage.
    ASSERT_TRUE(s.StepUntil([&] { return host.activeScene().name == "Map"; }));
    {
        engine::World::Scope scope(host);
        ASSERT_NE(Network::Of(host).Instantiate("Cars/Car", {}, engine::Quaternion::identity()),
                  nullptr);
    }
    ASSERT_TRUE(Network::Of(guest).client().JoinRoom("R"));
    ASSERT_TRUE(s.StepUntil([&] { return guest.activeScene().name == "Map"; }));
    // The host's car was created in the map, not in the garage that was unloaded.
    ASSERT_TRUE(s.StepUntil([&] { return guest.FindObjectOfType<Echo>() != nullptr; }));
    // The extra half second would expose a car that appeared and was then destroyed together with
    // the old scene.
    s.StepSeconds(0.5f);
    EXPECT_NE(guest.FindObjectOfType<Echo>(), nullptr);
}

// A view keeps its owner and whether it is the local player's between questions; each step
// here moves what the client answers, and the view must answer the same at once.
TEST(Bridge, AViewsOwnerFollowsOfflineModeRoomsAndObjectsAtOnce) {
    LocalSession s;
    engine::World& w = s.AddWorld();
    RegisterCar(w);
    Network& n = Network::Of(w);
    engine::GameObject* sign = w.CreateObject("Sign");
    // The object stays inactive until its id is set, so the view first becomes active with id 5 in
    // place.
    sign->SetActive(false);
    auto* scene = sign->AddComponent<NetworkView>();
    scene->sceneViewId = 5;
    sign->SetActive(true);
    engine::GameObject* car = nullptr;
    // Compares each view with what the client says at that moment. The car is skipped before it is
    // made and once it is no longer alive.
    auto same = [&](const char* step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(scene->IsMine(), n.client().IsMine(5));
        EXPECT_EQ(scene->OwnerActorNr(), n.client().ViewOwner(5));
        if (car && car->alive()) {
            auto* view = car->GetComponent<NetworkView>();
            EXPECT_EQ(view->IsMine(), n.client().IsMine(view->ViewID()));
            EXPECT_EQ(view->OwnerActorNr(), n.client().ViewOwner(view->ViewID()));
        }
    };
    // Each question asked before and after the change, so that a kept answer would show.
    same("disconnected");
    // Fixed expectations go beside the comparison, because the view and the client could agree on
    // a wrong answer.
    EXPECT_FALSE(scene->IsMine());
    n.client().SetOfflineMode(true);
    same("offline");
    EXPECT_TRUE(scene->IsMine());
    // Offline but outside a room the object counts as the local player's while its owner number is
    // 0. Creating the room turns that number into 1.
    EXPECT_EQ(scene->OwnerActorNr(), 0);
    ASSERT_TRUE(n.client().CreateRoom("Solo", Options()));
    same("offline room");
    EXPECT_EQ(scene->OwnerActorNr(), 1);
    {
        engine::World::Scope scope(w);
        car = n.Instantiate("Cars/Car", {}, engine::Quaternion::identity());
    }
    ASSERT_NE(car, nullptr);
    same("car made");
    EXPECT_EQ(car->GetComponent<NetworkView>()->OwnerActorNr(), 1);
    // Ends offline mode as well as the room, so the scene view goes back to the answers it gave at
    // the start.
    n.client().Disconnect();
    same("offline ended");
    EXPECT_FALSE(scene->IsMine());
    EXPECT_EQ(scene->OwnerActorNr(), 0);
}

}  // namespace
}  // namespace net
