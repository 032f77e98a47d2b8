/*
 * Runs three clients against one in-process server to check what a room keeps for later joiners:
 * which instantiations and buffered calls are replayed, in what order, and when they are dropped.
 * Objects links a client to its probes: an instantiate event registers a ViewProbe for each view
 * id, and calls for that id are then recorded there. The fixture connects all three clients, but
 * only `a` enters the room, so each test decides when b and c join and with it their actor
 * numbers. Other clients see a request only after the session has been stepped.
 */
#include <gtest/gtest.h>

#include "net/testing/harness.h"

namespace net {
namespace {

using testing::GameRoomOptions;
using testing::NetSession;
using testing::TestPlayer;
using testing::ViewProbe;

// The bridge's part, reduced: every instantiated object gets a probe registered for its views.
struct Objects : IObjectHandler {
    Client* client = nullptr;
    std::map<int, std::unique_ptr<ViewProbe>> probes;
    std::vector<std::string> order;  // instantiations and calls as they arrived
    void OnInstantiate(const InstantiateEvent& e) override {
        order.push_back("new " + e.resourcePath);
        for (int id : e.viewIds) {
            auto& p = probes[id];
            p = std::make_unique<ViewProbe>();
            // The map owns the probe and the client gets a bare pointer, so the probe has to stay
            // in the map as long as its view is registered.
            client->RegisterView(id, p.get());
        }
    }
    void OnDestroy(const std::vector<int>& ids) override {
        for (int id : ids) {
            order.push_back("destroy " + std::to_string(id));
            // Unregistering comes before the erase, because the erase frees the probe the client
            // was given.
            client->UnregisterView(id);
            probes.erase(id);
        }
    }
};

class KeptCalls : public ::testing::Test {
protected:
    // Must stay the first member: a, b and c are initialised from it, and members are initialised
    // in declaration order.
    NetSession s;
    TestPlayer& a = s.Add("user-a");
    TestPlayer& b = s.Add("user-b");
    TestPlayer& c = s.Add("user-c");
    Objects objA, objB, objC;

    void SetUp() override {
        std::pair<TestPlayer*, Objects*> all[] = {{&a, &objA}, {&b, &objB}, {&c, &objC}};
        for (auto [p, o] : all) {
            // Set before the handler is installed, since both handler methods call through this
            // pointer.
            o->client = p->client.get();
            p->client->SetObjectHandler(o);
            ASSERT_TRUE(s.Connect(*p));
        }
        ASSERT_TRUE(a.client->CreateRoom("Alpha", GameRoomOptions()));
        ASSERT_TRUE(s.RunUntil([&] { return a.client->InRoom(); }));
    }
    // A failed ASSERT leaves only this helper, not the test that called it, and needs the void
    // return type.
    void Join(TestPlayer& p) {
        ASSERT_TRUE(p.client->JoinRoom("Alpha"));
        ASSERT_TRUE(s.RunUntil([&] { return p.client->InRoom(); }));
        // The extra time lets whatever follows the join answer arrive before a test looks at its
        // probes.
        s.Run(0.2);
    }
};

TEST_F(KeptCalls, ALateJoinerGetsInstantiationsAndKeptCallsInOrder) {
    Join(b);
    // `a` created the room as actor 1, so b is actor 2 and its ids start at 2 * 1000 + 1.
    auto car = b.client->Instantiate("Cars/Car3", {1, 2, 3}, engine::Quaternion::identity());
    ASSERT_TRUE(car.has_value());
    int view = car->viewIds.front();
    EXPECT_EQ(view, 2001);  // the second actor's first view id
    EXPECT_EQ(objB.order, std::vector<std::string>{"new Cars/Car3"});  // created here at once
    EXPECT_TRUE(b.client->IsMine(view));

    // OthersBuffered skips the caller's copy and is kept, AllBuffered reaches everyone and is
    // kept, All reaches everyone and is not kept. The two SetPartRPC calls differ in their last
    // argument, so merging or swapping them would show.
    b.client->Rpc(view, "SetTuningRPC", RpcTarget::OthersBuffered, {Value("{\"a\":1}"), Value(3)});
    b.client->Rpc(view, "SetPartRPC", RpcTarget::AllBuffered, {Value(1), Value(1)});
    b.client->Rpc(view, "SendRPC", RpcTarget::All, {Value("hello")});
    b.client->Rpc(view, "SetPartRPC", RpcTarget::AllBuffered, {Value(1), Value(0)});
    // Calls to all reach the local copy at once; a call to the others does not.
    EXPECT_EQ(objB.probes.at(view)->Methods(),
              (std::vector<std::string>{"SetPartRPC", "SendRPC", "SetPartRPC"}));
    EXPECT_EQ(objB.probes.at(view)->calls[0].sender, 2);

    s.Run(0.5);
    ASSERT_TRUE(objA.probes.count(view));
    EXPECT_FALSE(objA.client->IsMine(view));
    EXPECT_EQ(objA.client->ViewOwner(view), 2);
    EXPECT_EQ(objA.probes.at(view)->Methods(),
              (std::vector<std::string>{"SetTuningRPC", "SetPartRPC", "SendRPC", "SetPartRPC"}));
    for (const auto& call : objA.probes.at(view)->calls)
        EXPECT_EQ(call.sender, 2);

    // c joins after all the calls were made, so everything its probe holds comes from the replay.
    Join(c);
    ASSERT_TRUE(objC.probes.count(view));
    EXPECT_EQ(objC.order.front(), "new Cars/Car3");
    const auto& late = *objC.probes.at(view);
    EXPECT_EQ(late.Methods(),
              (std::vector<std::string>{"SetTuningRPC", "SetPartRPC", "SetPartRPC"}));  // no chat
    EXPECT_EQ(late.calls[0].args[0].Or<std::string>(""), "{\"a\":1}");
    // calls[2] is the second SetPartRPC, so the part ends at 0, its latest state.
    EXPECT_EQ(late.calls[2].args[1].Or<std::int32_t>(-1), 0);
    EXPECT_EQ(late.calls[0].sender, 2);
    // The kept calls carry the time they were made, not the time of the replay.
    EXPECT_LE(late.calls[0].timestamp, objA.probes.at(view)->calls[0].timestamp + 1e-9);
    // One instantiation and three buffered calls; SendRPC went to All and does not count.
    EXPECT_EQ(s.net.Server().CachedEventCount("eu", "Alpha"), 4u);
}

TEST_F(KeptCalls, ALeaversObjectsAndKeptCallsArePurged) {
    Join(b);
    auto car = b.client->Instantiate("Cars/Car1", {}, engine::Quaternion::identity());
    ASSERT_TRUE(car);
    int view = car->viewIds.front();
    b.client->Rpc(view, "SetTuningRPC", RpcTarget::OthersBuffered, {Value("{}"), Value(1)});
    // A kept call of the leaver on a scene view goes too; the master's own stays.
    b.client->Rpc(5, "SceneCall", RpcTarget::OthersBuffered, {});
    a.client->Rpc(5, "MasterCall", RpcTarget::OthersBuffered, {});
    s.Run(0.5);
    ASSERT_TRUE(objA.probes.count(view));
    // The instantiation, SetTuningRPC and the two calls on view 5. Once b has left, only
    // MasterCall remains.
    EXPECT_EQ(s.net.Server().CachedEventCount("eu", "Alpha"), 4u);

    ASSERT_TRUE(b.client->LeaveRoom(false));
    ASSERT_TRUE(s.RunUntil([&] { return a.events.Has("PlayerLeft 2"); }));
    EXPECT_EQ(objA.probes.count(view), 0u);  // destroyed on the remaining copy
    EXPECT_EQ(s.net.Server().CachedEventCount("eu", "Alpha"), 1u);

    ViewProbe scene;
    // Registered before the join so that the replay finds its view: Objects makes probes only for
    // instantiated ids, and 5 is not one.
    c.client->RegisterView(5, &scene);
    Join(c);
    EXPECT_TRUE(objC.order.empty());
    EXPECT_EQ(scene.Methods(), std::vector<std::string>{"MasterCall"});
}

TEST_F(KeptCalls, DestroyPlayerObjectsRemovesThemEverywhere) {
    Join(b);
    Join(c);
    // The last argument asks for two views, so this object takes 2001 and 2002 and the next one
    // starts at 2003.
    auto one = b.client->Instantiate("Cars/Car1", {}, engine::Quaternion::identity(), 0, {}, 2);
    auto two = b.client->Instantiate("Props/Cone", {}, engine::Quaternion::identity());
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->viewIds, (std::vector<int>{2001, 2002}));
    EXPECT_EQ(two->viewIds, std::vector<int>{2003});
    s.Run(0.5);
    EXPECT_EQ(objC.probes.size(), 3u);

    // Only the owner or the master may do it.
    EXPECT_FALSE(c.client->DestroyPlayerObjects(2));
    ASSERT_TRUE(b.client->DestroyPlayerObjects(2));
    EXPECT_TRUE(objB.probes.empty());  // at once on the caller
    ASSERT_TRUE(s.RunUntil([&] { return objC.probes.empty() && objA.probes.empty(); }));
    // Both instantiations have left the cache as well, so a later joiner would not get them.
    EXPECT_EQ(s.net.Server().CachedEventCount("eu", "Alpha"), 0u);

    // View ids are free again.
    auto again = b.client->Instantiate("Cars/Car1", {}, engine::Quaternion::identity());
    ASSERT_TRUE(again);
    // Any id in b's own range passes; which one is handed out again is left open.
    EXPECT_GT(again->viewIds.front(), 2000);
    EXPECT_LT(again->viewIds.front(), 3000);
}

TEST_F(KeptCalls, CallsForAViewNotYetRegisteredWaitForIt) {
    Join(b);
    ViewProbe chat;
    a.client->Rpc(7, "SendRPC", RpcTarget::Others, {Value("early")});
    // The call has to reach b before the view exists there, otherwise nothing would have to wait.
    s.Run(0.5);
    b.client->RegisterView(7, &chat);
    EXPECT_TRUE(chat.calls.empty());  // delivered at the next service, not inside the call
    s.Step();
    ASSERT_EQ(chat.calls.size(), 1u);
    EXPECT_EQ(chat.calls[0].args[0].Or<std::string>(""), "early");
    EXPECT_EQ(chat.calls[0].sender, 1);
}

}  // namespace
}  // namespace net
