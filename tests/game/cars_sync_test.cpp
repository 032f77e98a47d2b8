/*
 * Runs two or three game worlds on one in-process session and checks how a car's tuning travels
 * from its owner to the copies other players see. Each world stores its own paint and tuning keys,
 * so a colour seen on a copy tells whose keys it came from. The online tests connect, let the host
 * create the room before others join, spawn the host's car, then step the session until the copy's
 * call counter shows the record has arrived. Tests that send records by hand do so only after that
 * first one, and read the logs to see why a record was dropped or altered.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "cars_fixture.h"
#include "content/cars/car_model.h"
#include "engine/core/prefs.h"
#include "engine/resources/resources.h"
#include "engine/vehicle/car_controller.h"
#include "game/cars/fitment_limits.h"
#include "net/bridge/local_session.h"
#include "net/bridge/network.h"
#include "net/bridge/network_view.h"

namespace game {
namespace {

using engine::Color;
using engine::World;
using testing::ExpectColor;

// Counts the "SetTuningRPC" calls that reach its car.
class TuningCallCounter : public engine::Component {
    ENGINE_COMPONENT(TuningCallCounter)
public:
    // Counts arrivals, whether or not the car accepts the record. Tests can therefore wait for a
    // call that is meant to be dropped and then check that nothing changed.
    int calls = 0;
    void Awake() override {
        // Listens on the view of its own object, so the owner's car and each copy keep separate
        // counts. Without a view nothing is registered and the count stays 0.
        if (auto* v = GetComponent<net::NetworkView>())
            v->AddRpcHandler("SetTuningRPC", this,
                             [this](const net::Args&, const net::MessageInfo&) { ++calls; });
    }
};

net::RoomOptions Options() {
    net::RoomOptions o;
    o.maxPlayers = 8;
    o.playerTtl = 3000;
    o.cleanupCacheOnLeave = true;
    return o;
}

class CarsSync : public ::testing::Test {
protected:
    // Declared before the worlds because members are initialised in declaration order and both
    // references come from it.
    net::LocalSession s;
    World& host = s.AddWorld();
    World& guest = s.AddWorld();

    void SetUp() override {
        for (World* w : {&host, &guest}) {
            World::Scope scope(*w);
            content::BuildWheelsTunings(*w);
            engine::GameObject* model = content::BuildCarModel(*w);
            // Added to the model, not to an instance, so that each car made from it in this world
            // carries its own counter.
            model->AddComponent<TuningCallCounter>();
        }
        // Each player has painted car 3 differently.
        Paint(host, "3Color", {1, 0, 0});
        Paint(host, "3Diski", {0, 1, 0});
        // The car id leads the paint keys but ends the option and fitment keys. On car 3 these
        // values show up later as paintTypes[2], rim 2, option 1 of group 5 and a front camber of
        // -4.
        host.prefs().SetInt("3PaintType", 2);
        host.prefs().SetInt("0Tuned3", 2);
        host.prefs().SetInt("5Tuned3", 1);
        host.prefs().SetFloat("CollapseFront3", 4.0f);
        // Blue appears only in the guest's keys, so a host's car that turned blue in the guest's
        // world would have been painted from the wrong player's keys.
        Paint(guest, "3Color", {0, 0, 1});
    }

    // Writes three floats, such as 3ColorR, 3ColorG and 3ColorB for the key 3Color. Alpha is not
    // stored; the tests expect it to be 1 when the colour is read back.
    static void Paint(World& w, const std::string& key, Color c) {
        w.prefs().SetFloat(key + "R", c.r);
        w.prefs().SetFloat(key + "G", c.g);
        w.prefs().SetFloat(key + "B", c.b);
    }

    // The ASSERT macros require a void return type and leave only this helper, so a failure here
    // is recorded while the calling test carries on. The user id is set before connecting.
    void Connect(World& w, const char* user) {
        auto& c = net::Network::Of(w).client();
        c.SetAuthUserId(user);
        ASSERT_TRUE(c.ConnectUsingSettings());
        ASSERT_TRUE(s.StepUntil([&] { return net::Network::Of(w).IsConnectedAndReady(); }));
    }
    // The room name is fixed because JoinRoom and Kept refer to the same one.
    void CreateRoom(World& w) {
        ASSERT_TRUE(net::Network::Of(w).client().CreateRoom("R", Options()));
        ASSERT_TRUE(s.StepUntil([&] { return net::Network::Of(w).InRoom(); }));
    }
    // Needs the room to exist already, so a test calls CreateRoom on another world first.
    void JoinRoom(World& w) {
        ASSERT_TRUE(net::Network::Of(w).client().JoinRoom("R"));
        ASSERT_TRUE(s.StepUntil([&] { return net::Network::Of(w).InRoom(); }));
    }

    // The spawner's way: a networked instance, then its car id.
    T_Rings* SpawnNetworked(World& w, int carID) {
        World::Scope scope(w);
        engine::GameObject* go =
            net::Network::Of(w).Instantiate("Cars/Car0", {0, 0, 0}, engine::Quaternion::identity());
        if (!go) return nullptr;
        auto* car = go->GetComponent<T_Rings>();
        // Set right after creation, before the session steps again. The car's start step picks its
        // stored keys by this id and sends the id with the record, so it must be in place by then.
        car->carID = carID;
        return car;
    }
    // The copy of another player's car in a World.
    static T_Rings* CopyIn(World& w) {
        // With one networked car per test, the first view that is not ours is the host's car. The
        // result is null until the instantiation arrives, which is why the waiting conditions test
        // it before reading the counter.
        for (T_Rings* c : w.FindObjectsOfType<T_Rings>())
            if (!c->GetComponent<net::NetworkView>()->IsMine()) return c;
        return nullptr;
    }
    // Counts the events the server keeps to replay to players who join later. One spawned car
    // accounts for two: its instantiation and its tuning record.
    size_t Kept() { return s.server().CachedEventCount("eu", "R"); }
};

TEST_F(CarsSync, OnlineOwnerSendsOneKeptRecordToTheOthersOnly) {
    Connect(host, "host");
    Connect(guest, "guest");
    CreateRoom(host);
    JoinRoom(guest);
    T_Rings* car = SpawnNetworked(host, 3);
    ASSERT_NE(car, nullptr);
    ASSERT_TRUE(s.StepUntil([&] {
        return CopyIn(guest) && CopyIn(guest)->GetComponent<TuningCallCounter>()->calls > 0;
    }));
    // The wait above ends at the first call. A further second of steps gives a repeated send time
    // to arrive, so the count of 1 below means exactly one.
    s.StepSeconds(1.0f);
    T_Rings* copy = CopyIn(guest);
    EXPECT_EQ(copy->GetComponent<TuningCallCounter>()->calls, 1);
    EXPECT_EQ(car->GetComponent<TuningCallCounter>()->calls, 0);  // never to the sender
    EXPECT_EQ(Kept(), 2u);  // the instantiation and the one record
    EXPECT_EQ(copy->carID, 3);
    // Compares what the guest received with what the owner's keys say now, so a field lost or
    // altered on the way shows up even if no line below looks at it.
    EXPECT_EQ(copy->rpcData(), car->ReadStoredTuning());
    ExpectColor(copy->GetColorKuzov(), {1, 0, 0, 1});
    ExpectColor(copy->GetColorDisks(), {0, 1, 0, 1});
    ExpectColor(car->GetColorKuzov(), {1, 0, 0, 1});
    EXPECT_EQ(copy->wheels[0].diskIndex(), 2);
    EXPECT_TRUE(copy->ArrayForTuning[5][1]->activeSelf());
    EXPECT_FLOAT_EQ(copy->GetComponent<engine::CarController>()->FrontLeftWheelCollider->camber,
                    -4);
}

TEST_F(CarsSync, RemoteCopyShowsTheEmptyRecordUntilTheOwnersArrives) {
    Connect(host, "host");
    Connect(guest, "guest");
    CreateRoom(host);
    JoinRoom(guest);
    // The host's car is made now; its start step, which sends the record, is held back.
    T_Rings* car = SpawnNetworked(host, 3);
    ASSERT_NE(car, nullptr);
    car->set_enabled(false);
    ASSERT_TRUE(s.StepUntil([&] { return CopyIn(guest) != nullptr; }));
    T_Rings* copy = CopyIn(guest);
    s.StepSeconds(0.2f);  // the copy's start step has run, no record yet
    ASSERT_EQ(copy->GetComponent<TuningCallCounter>()->calls, 0);
    // Clear is the colour of an empty record. Blue here would mean the copy had fallen back on the
    // guest's own keys for car 3.
    ExpectColor(copy->GetColorKuzov(), Color::clear());
    ExpectColor(copy->GetColorSalon(), Color::clear());
    auto body = copy->transform()->Find("Body")->gameObject()->GetComponent<engine::Renderer>();
    EXPECT_FLOAT_EQ(body->sharedMaterials()[0]->GetFloat("_Metallic"),
                    T_Rings::paintTypes[0].metallic);
    // Tyres are not built from the empty record either; the instance appears once the owner's
    // record is applied, as checked at the end.
    EXPECT_EQ(copy->wheels[0].tyreInstance(), nullptr);
    // A body-kit object switched on now registers from the empty record as well.
    copy->ArrayForTuning[5][2]->SetActive(true);
    ExpectColor(copy->ArrayForTuning[5][2]
                    ->GetComponent<engine::Renderer>()
                    ->sharedMaterials()[0]
                    ->GetColor("_Color"),
                Color::clear());
    // Lets the postponed start step run, so the record goes out now and must replace the empty one
    // on a copy that has already started.
    car->set_enabled(true);
    ASSERT_TRUE(s.StepUntil([&] { return copy->GetComponent<TuningCallCounter>()->calls == 1; }));
    ExpectColor(copy->GetColorKuzov(), {1, 0, 0, 1});
    EXPECT_NE(copy->wheels[0].tyreInstance(), nullptr);
}

TEST_F(CarsSync, LateJoinerAppliesTheKeptRecordAndLaterBodyKitTakesItsColours) {
    Connect(host, "host");
    CreateRoom(host);
    T_Rings* car = SpawnNetworked(host, 3);
    ASSERT_NE(car, nullptr);
    // Gives the car time to start and send before the guest even connects, so the guest can only
    // get the record from the server's kept events.
    s.StepSeconds(0.5f);
    EXPECT_EQ(Kept(), 2u);
    Connect(guest, "guest");
    JoinRoom(guest);
    ASSERT_TRUE(s.StepUntil([&] {
        return CopyIn(guest) && CopyIn(guest)->GetComponent<TuningCallCounter>()->calls == 1;
    }));
    // Leaves time for a second delivery, since a kept record must be replayed once and not also
    // sent afresh by the owner.
    s.StepSeconds(0.5f);
    T_Rings* copy = CopyIn(guest);
    EXPECT_EQ(copy->GetComponent<TuningCallCounter>()->calls, 1);
    EXPECT_EQ(copy->carID, 3);
    ExpectColor(copy->GetColorKuzov(), {1, 0, 0, 1});
    // This option is still off when the record is applied, so it has to take its paint from the
    // kept record at the moment it is switched on.
    engine::GameObject* option = copy->ArrayForTuning[6][1];
    ASSERT_FALSE(option->activeSelf());
    option->SetActive(true);
    auto m = option->GetComponent<engine::Renderer>()->sharedMaterials()[0];
    ExpectColor(m->GetColor("_Color"), {1, 0, 0, 1});  // the owner's red, not the guest's blue
    EXPECT_FLOAT_EQ(m->GetFloat("_Metallic"), T_Rings::paintTypes[2].metallic);
    EXPECT_EQ(m->renderQueue(), 1995);
}

TEST_F(CarsSync, OfflineRoomAndNoRoomSendNothing) {
    auto& client = net::Network::Of(host).client();
    client.SetOfflineMode(true);
    ASSERT_TRUE(client.CreateRoom("Offline", {}));
    // True without a single step, unlike the online path, which has to step the session until the
    // room is entered.
    ASSERT_TRUE(net::Network::Of(host).InRoom());
    // Opened before the spawn so that it covers the start step, where an online car would send its
    // record.
    engine::LogCapture cap(host.log());
    T_Rings* car = SpawnNetworked(host, 3);
    ASSERT_NE(car, nullptr);
    s.StepSeconds(0.5f);
    ExpectColor(car->GetColorKuzov(), {1, 0, 0, 1});  // applied from the keys
    EXPECT_EQ(car->GetComponent<TuningCallCounter>()->calls, 0);
    // Outside rooms: a plain instance applies its keys and sends nothing either.
    World::Scope scope(guest);
    engine::GameObject* plain =
        guest.Instantiate(engine::Resources::Of(guest).LoadPrefab("Cars/Car0"));
    plain->GetComponent<T_Rings>()->carID = 3;
    engine::LogCapture guestLog(guest.log());
    s.StepSeconds(0.2f);
    ExpectColor(plain->GetComponent<T_Rings>()->GetColorKuzov(), {0, 0, 1, 1});
    // The counter sees only calls that arrive, so the logs of both worlds are also checked for any
    // mention of the call.
    EXPECT_FALSE(guestLog.Contains("SetTuningRPC"));
    EXPECT_FALSE(cap.Contains("SetTuningRPC"));
}

class CarsSyncThree : public CarsSync {
protected:
    World& third = s.AddWorld();
    // The base set-up prepares only the host and the guest, so the third world gets its model,
    // counter and a colour of its own here.
    void SetUp() override {
        CarsSync::SetUp();
        World::Scope scope(third);
        content::BuildWheelsTunings(third);
        content::BuildCarModel(third)->AddComponent<TuningCallCounter>();
        Paint(third, "3Color", {0, 1, 1});
    }
};

TEST_F(CarsSyncThree, ForgedCallsFromNonOwnersChangeNothing) {
    Connect(host, "host");
    Connect(guest, "guest");
    Connect(third, "third");
    CreateRoom(host);
    JoinRoom(guest);
    JoinRoom(third);
    T_Rings* car = SpawnNetworked(host, 3);
    ASSERT_NE(car, nullptr);
    ASSERT_TRUE(s.StepUntil([&] {
        return CopyIn(guest) && CopyIn(third) &&
               CopyIn(guest)->GetComponent<TuningCallCounter>()->calls == 1 &&
               CopyIn(third)->GetComponent<TuningCallCounter>()->calls == 1;
    }));
    T_Rings* guestCopy = CopyIn(guest);
    T_Rings* thirdCopy = CopyIn(third);
    const TuningData before = thirdCopy->rpcData();

    // The guest speaks for the host's car: to the host's own car and to the third copy.
    TuningData forged = before;
    // The body colour, the tyre and the id 9 sent below all differ from what the car holds (red,
    // tyre 0, id 3), so applying even one of them would fail a check.
    forged.kuzov = {0, 0, 0, 1};
    forged.tyre = 1;
    engine::LogCapture hostLog(host.log());
    engine::LogCapture thirdLog(third.log());
    {
        World::Scope scope(guest);
        guestCopy->GetComponent<net::NetworkView>()->RPC("SetTuningRPC", net::RpcTarget::Others,
                                                         ToJson(forged), std::int32_t{9});
    }
    ASSERT_TRUE(
        s.StepUntil([&] { return thirdCopy->GetComponent<TuningCallCounter>()->calls == 2; }));
    // The wait above watches only the third world; these steps let the same call reach the host
    // before its log is read.
    s.StepSeconds(0.2f);
    EXPECT_TRUE(hostLog.Contains("own car dropped"));
    // Player 1 is the host, the first to enter the room. The two receivers give different reasons:
    // the host refuses records for a car it owns, the third world refuses a sender who is not the
    // owner.
    EXPECT_TRUE(thirdLog.Contains("dropped: the car belongs to player 1"));
    ExpectColor(car->GetColorKuzov(), {1, 0, 0, 1});
    ExpectColor(thirdCopy->GetColorKuzov(), {1, 0, 0, 1});
    EXPECT_EQ(thirdCopy->rpcData(), before);
    EXPECT_EQ(thirdCopy->carID, 3);
    EXPECT_EQ(thirdCopy->wheels[0].tyreIndex(), 0);
    EXPECT_EQ(car->wheels[0].tyreIndex(), 0);
}

TEST_F(CarsSync, FitmentFromTheOwnerIsHeldToTheSliderRanges) {
    Connect(host, "host");
    Connect(guest, "guest");
    CreateRoom(host);
    JoinRoom(guest);
    T_Rings* car = SpawnNetworked(host, 3);
    ASSERT_NE(car, nullptr);
    ASSERT_TRUE(s.StepUntil([&] {
        return CopyIn(guest) && CopyIn(guest)->GetComponent<TuningCallCounter>()->calls == 1;
    }));
    T_Rings* copy = CopyIn(guest);
    TuningData huge = copy->rpcData();
    // 3e38 still fits in a float, whose largest value is about 3.4e38, so the record parses and
    // the limits are what is tested. A value such as 1e39 would be refused as a whole instead.
    huge.dF = 3e38f;
    huge.dR = 3e38f;
    huge.sF = -3e38f;
    huge.hR = 1e30f;
    huge.cF = 3e38f;
    huge.wR = 1.2f;  // in range: kept
    engine::LogCapture cap(guest.log());
    {
        World::Scope scope(host);
        car->GetComponent<net::NetworkView>()->RPC("SetTuningRPC", net::RpcTarget::Others,
                                                   ToJson(huge), std::int32_t{3});
    }
    ASSERT_TRUE(s.StepUntil([&] { return copy->GetComponent<TuningCallCounter>()->calls == 2; }));
    EXPECT_TRUE(cap.Contains("fitment held to the slider ranges: sF -3E+38 to 0.5"));
    // Every wheel part of the copy stays at a place the sliders can give it.
    engine::Transform* wheels = copy->transform()->Find("Wheels");
    ASSERT_NE(wheels, nullptr);
    for (engine::Transform* t :
         wheels->gameObject()->GetComponentsInChildren<engine::Transform>()) {
        const engine::Vector3 p = t->position();
        // Huge offsets or scales multiplied down the hierarchy could overflow to infinity or NaN,
        // so finiteness is checked before the distance.
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))
            << t->gameObject()->name();
        EXPECT_LT(engine::Vector3::Distance(p, copy->transform()->position()), 5.0f)
            << t->gameObject()->name();
    }
    const TuningOptionGroup& m = copy->ArrayForTuning[2];
    // Both offsets are held to their maximum, and the rear pair mirrors it: m[2] gets the positive
    // value and m[3] the negative one.
    EXPECT_FLOAT_EQ(m[0]->transform()->localPosition().x, fitment::kOffsetFront.max);
    EXPECT_FLOAT_EQ(m[2]->transform()->localPosition().x, fitment::kOffsetRear.max);
    EXPECT_FLOAT_EQ(m[3]->transform()->localPosition().x, -fitment::kOffsetRear.max);
    EXPECT_FLOAT_EQ(m[6]->transform()->localPosition().y, fitment::kHeight.max);
    EXPECT_FLOAT_EQ(copy->razval[0]->transform()->localScale().y, fitment::kSize.min);
    EXPECT_FLOAT_EQ(copy->razval[2]->transform()->localScale().x, 1.2f);
    // A cF of 3e38 means a slider value of -3e38, which is held to the slider's minimum and then
    // negated again for the collider.
    auto* controller = copy->GetComponent<engine::CarController>();
    // The record carries the colliders' camber, the slider's value negated.
    EXPECT_FLOAT_EQ(controller->FrontLeftWheelCollider->camber, -fitment::kCamber.min);
    // The copy keeps the limited record, not the one received, so parts built from it later get
    // values within range too.
    ASSERT_TRUE(copy->rpcData().dF);
    EXPECT_FLOAT_EQ(*copy->rpcData().dF, fitment::kOffsetFront.max);
}

TEST_F(CarsSync, MalformedRecordsFromTheOwnerChangeNothing) {
    Connect(host, "host");
    Connect(guest, "guest");
    CreateRoom(host);
    JoinRoom(guest);
    T_Rings* car = SpawnNetworked(host, 3);
    ASSERT_NE(car, nullptr);
    ASSERT_TRUE(s.StepUntil([&] {
        return CopyIn(guest) && CopyIn(guest)->GetComponent<TuningCallCounter>()->calls == 1;
    }));
    T_Rings* copy = CopyIn(guest);
    const TuningData before = copy->rpcData();
    TuningData wrong = before;
    // This record and the shortened list are valid JSON of the right types; they have to be
    // refused for what they hold, not by the parser.
    wrong.tyre = 50;
    TuningData shortList = before;
    shortList.tunes.resize(2);
    const std::string good = ToJson(before);
    const std::string texts[] = {
        "{not json",
        ToJson(wrong),
        ToJson(shortList),
        good.substr(0, good.size() - 10),
        "{\"paintID\":1,\"sF\":1e39,\"tunes\":[0,0,0,0,0,0,0]}",
        "{\"paintID\":9,\"tunes\":[0,0,0,0,0,0,0]}",
        "{\"tunes\":[0,0,0,0,0,0,0]" + std::string(kMaxTuningJsonLength, ' ') + "}",
    };
    engine::LogCapture cap(guest.log());
    auto* view = car->GetComponent<net::NetworkView>();
    // Starts at 1 for the record the car sent when it started. Seven texts and two calls with
    // wrong arguments bring it to 10.
    int sent = 1;
    for (const std::string& t : texts) {
        World::Scope scope(host);
        view->RPC("SetTuningRPC", net::RpcTarget::Others, t, std::int32_t{7});
        ++sent;
    }
    {
        // Arguments of the wrong kinds.
        World::Scope scope(host);
        // First the two arguments in swapped order, then the text without its id.
        view->RPC("SetTuningRPC", net::RpcTarget::Others, std::int32_t{3}, good);
        view->RPC("SetTuningRPC", net::RpcTarget::Others, good);
        sent += 2;
    }
    ASSERT_TRUE(
        s.StepUntil([&] { return copy->GetComponent<TuningCallCounter>()->calls == sent; }));
    EXPECT_EQ(cap.Count("refused"), 7);
    EXPECT_EQ(cap.Count("arguments are not (string, int)"), 2);
    EXPECT_EQ(copy->rpcData(), before);
    EXPECT_EQ(copy->carID, 3);
    ExpectColor(copy->GetColorKuzov(), {1, 0, 0, 1});
    EXPECT_EQ(copy->wheels[0].tyreIndex(), 0);
    EXPECT_EQ(copy->wheels[0].diskIndex(), 2);

    // An honest later record from the owner still applies.
    TuningData next = before;
    next.kuzov = {0.5f, 0.5f, 0.5f, 1};
    {
        World::Scope scope(host);
        view->RPC("SetTuningRPC", net::RpcTarget::Others, ToJson(next), std::int32_t{4});
    }
    // Waits on the id, not the counter, because the id changes from 3 to 4 only when the record is
    // applied.
    ASSERT_TRUE(s.StepUntil([&] { return copy->carID == 4; }));
    ExpectColor(copy->GetColorKuzov(), {0.5f, 0.5f, 0.5f, 1});
}

}  // namespace
}  // namespace game
