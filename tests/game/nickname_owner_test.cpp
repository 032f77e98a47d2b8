// The name label keeps its owner's name between frames and looks it up again only when the
// service's roster moved: these follow it through a change of owner, a rename, a player who
// drops and one who leaves, and a rejoin under a new name, with Worlds against an in-process
// room server.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/gameobject.h"
#include "engine/resources/resources.h"
#include "engine/ui/label.h"
#include "game/online/car_nickname_label.h"
#include "net/bridge/local_session.h"
#include "net/bridge/network.h"
#include "net/bridge/network_view.h"

namespace game::testing {
namespace {

constexpr int kSignView = 7;  // a scene view: owned by whoever is the room's master

class LabelOwnerTest : public ::testing::Test {
protected:
    net::LocalSession s;
    engine::World& ann = s.AddWorld();
    engine::World& bob = s.AddWorld();
    engine::World& carl = s.AddWorld();

    static void AddLabel(engine::World& w, engine::GameObject* go) {
        engine::GameObject* tmpl = w.CreateAsset(go->name() + "_Text");
        auto* label = go->AddComponent<CarNicknameLabel>();
        label->_textTemplate = tmpl->AddComponent<engine::Label>();
    }
    static net::Client& Client(engine::World& w) { return net::Network::Of(w).client(); }
    // The text of the label on the object named `name`; "?" while there is none.
    static std::string Text(engine::World& w, const std::string& name) {
        engine::World::Scope scope(w);
        for (auto* l : w.FindObjectsOfType<CarNicknameLabel>())
            if (l->gameObject()->name().rfind(name, 0) == 0 && l->label())
                return l->label()->text();
        return "?";
    }

    void SetUp() override {
        for (auto [w, id] : {std::pair{&ann, "ann"}, {&bob, "bob"}, {&carl, "carl"}}) {
            engine::World::Scope scope(*w);
            engine::GameObject* car = w->CreateAsset("Car");
            car->AddComponent<net::NetworkView>();
            AddLabel(*w, car);
            engine::Resources::Of(*w).Register("Cars/Car", car);
            Client(*w).SetAuthUserId(id);
            Client(*w).SetNickName(std::string(1, static_cast<char>(id[0] - 32)) + (id + 1));
            ASSERT_TRUE(Client(*w).ConnectUsingSettings());
        }
        ASSERT_TRUE(s.StepUntil([&] {
            return Client(ann).IsConnectedAndReady() && Client(bob).IsConnectedAndReady() &&
                   Client(carl).IsConnectedAndReady();
        }));
        net::RoomOptions o;
        o.maxPlayers = 8;
        o.playerTtl = 3000;
        o.cleanupCacheOnLeave = true;
        ASSERT_TRUE(Client(ann).CreateRoom("R", o));
        ASSERT_TRUE(s.StepUntil([&] { return Client(ann).InRoom(); }));
        ASSERT_TRUE(Client(bob).JoinRoom("R"));
        ASSERT_TRUE(Client(carl).JoinRoom("R"));
        ASSERT_TRUE(s.StepUntil([&] { return Client(bob).InRoom() && Client(carl).InRoom(); }));
        for (engine::World* w : {&ann, &bob, &carl}) {
            engine::World::Scope scope(*w);
            // Built inactive, so that the view knows its scene id when it wakes.
            engine::GameObject* sign = w->CreateObject("Sign");
            sign->SetActive(false);
            sign->AddComponent<net::NetworkView>()->sceneViewId = kSignView;
            AddLabel(*w, sign);
            sign->SetActive(true);
        }
        {
            engine::World::Scope scope(bob);
            ASSERT_NE(net::Network::Of(bob).Instantiate("Cars/Car", {}, {}), nullptr);
        }
        ASSERT_TRUE(s.StepUntil([&] { return Text(ann, "Car") == "Bob"; }));
        s.Step();
    }
};

TEST_F(LabelOwnerTest, TheLabelFollowsItsOwnerItsNameADropALeaveAndARejoin) {
    // Ann is the master: the sign is hers.
    EXPECT_EQ(Text(ann, "Sign"), "");
    EXPECT_EQ(Text(bob, "Sign"), "Ann");
    EXPECT_EQ(Text(carl, "Sign"), "Ann");
    EXPECT_EQ(Text(bob, "Car"), "");
    EXPECT_EQ(Text(carl, "Car"), "Bob");

    // A new owner: the master passes to Bob.
    ASSERT_TRUE(Client(ann).SetMasterClient(2));
    ASSERT_TRUE(s.StepUntil([&] { return Text(carl, "Sign") == "Bob"; }));
    s.Step();
    EXPECT_EQ(Text(ann, "Sign"), "Bob");
    EXPECT_EQ(Text(bob, "Sign"), "");

    // The owner renames himself: every label of his follows.
    Client(bob).SetNickName("Robert");
    ASSERT_TRUE(s.StepUntil([&] { return Text(ann, "Car") == "Robert"; }));
    s.Step();
    EXPECT_EQ(Text(ann, "Sign"), "Robert");
    EXPECT_EQ(Text(carl, "Sign"), "Robert");
    EXPECT_EQ(Text(carl, "Car"), "Robert");

    // He drops: the master falls back to Ann; his car stays, still under his name.
    s.network().Cut(Client(bob).Transport());
    ASSERT_TRUE(s.StepUntil([&] { return Text(carl, "Sign") == "Ann"; }));
    s.Step();
    EXPECT_EQ(Text(ann, "Sign"), "");
    EXPECT_EQ(Text(ann, "Car"), "Robert");

    // He comes back under another name, as the same player.
    ASSERT_TRUE(s.StepUntil([&] { return !Client(bob).IsConnected(); }));
    Client(bob).SetNickName("Bobby");
    ASSERT_TRUE(Client(bob).ReconnectAndRejoin());
    ASSERT_TRUE(s.StepUntil([&] { return Text(ann, "Car") == "Bobby"; }));
    ASSERT_TRUE(s.StepUntil([&] { return Text(bob, "Sign") == "Ann"; }));
    s.Step();
    EXPECT_EQ(Client(bob).LocalPlayer().actorNumber, 2);
    EXPECT_EQ(Text(carl, "Car"), "Bobby");
    EXPECT_EQ(Text(bob, "Car"), "");

    // Ann leaves for good: Bob, the lowest active player left, owns the sign.
    ASSERT_TRUE(Client(ann).LeaveRoom(false));
    ASSERT_TRUE(s.StepUntil([&] { return Text(carl, "Sign") == "Bobby"; }));
    s.Step();
    EXPECT_EQ(Text(bob, "Sign"), "");
    EXPECT_EQ(Text(carl, "Car"), "Bobby");
}

}  // namespace
}  // namespace game::testing
