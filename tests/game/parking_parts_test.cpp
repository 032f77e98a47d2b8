// The smaller parts of a parking level: the result menus' help toggle, the checkpoint chain,
// the fitting of a car that lacks a body or end markers, the axis driving and the reward line.
#include <string>

#include "engine/input/input.h"
#include "engine/physics/wheel_collider.h"
#include "engine/vehicle/vehicle_settings.h"
#include "game/parking/car_fit.h"
#include "game/parking/checkpoint_manager.h"
#include "game/parking/level_hud.h"
#include "game/parking/level_select.h"
#include "game/parking/success.h"
#include "parking_fixture.h"

namespace game::testing {
namespace {

// The class adds nothing to ParkingFixture. Each test builds just the parts it needs from the
// fixture's helpers, then moves time on by hand with Step, StepUntil or DriveTo, so a result that
// takes effect in a frame has to be given that frame before it is checked.
class ParkingParts : public ParkingFixture {};

TEST_F(ParkingParts, HelpTogglesTheManagersPanelAndNothingOnceTheManagerIsGone) {
    // A stored id above 0 matters here: on level 0 the contact with a plain obstacle decides
    // nothing, so the failure that removes the manager would not come.
    prefs().SetInt("LevelID", 1);
    BuildManager();
    BuildParkPlace();
    BuildCar({4.0f, 0.0f, 5.0f});
    AddObstacle({4.0f, 0.75f, 10.0f});
    GameObject* menuObject = Child(world, "Menu", nullptr);
    auto* menu = menuObject->AddComponent<Success>();
    EXPECT_EQ(menu->manager.get(), nullptr);
    world.Step();  // the manager is looked up at the end of the first frame
    ASSERT_EQ(menu->manager.get(), manager.get());
    menu->ActiveHelper();
    EXPECT_TRUE(helper->activeSelf());
    menu->ActiveHelper();
    EXPECT_FALSE(helper->activeSelf());

    DriveTo({4.0f, 0.0f, 20.0f}, 6.0f, 3.0f, [&] { return failedMenu->activeSelf(); });
    ASSERT_TRUE(failedMenu->activeSelf());
    world.Step();
    EXPECT_EQ(menu->manager.get(), nullptr) << "the removed manager reads as gone";
    // The second toggle left the panel hidden, so a call that still reached it would show it again
    // and fail the next check.
    menu->ActiveHelper();
    EXPECT_FALSE(helper->activeSelf());
}

TEST_F(ParkingParts, TheCheckpointChainShowsOneCheckpointAtATimeAndAimsTheLight) {
    BuildCar({0.0f, 0.0f, 0.0f});
    GameObject* level = world.CreateObject("Level");
    auto* chain = level->AddComponent<CheckpointManager>();
    GameObject* lamp = Child(world, "Indicator", level);
    lamp->transform()->set_position({0.0f, 5.0f, 0.0f});
    auto* light = lamp->AddComponent<IndicatorLight>();
    chain->fLight = light;
    // The triggers stand at z = 10 and z = 20, and the first one alone starts active, which is the
    // state the chain keeps up from then on.
    for (int i = 0; i < 2; ++i) {
        GameObject* cp = Trigger(world, "Checkpoint " + std::to_string(i), level,
                                 {0.0f, 0.75f, 10.0f + 10.0f * i}, {4.0f, 2.0f, 1.0f});
        cp->AddComponent<CheckpointTrigger>();
        cp->SetActive(i == 0);
        chain->checkpoints.emplace_back(cp);
    }
    // The first aim is set by hand; from here on the chain moves the target.
    light->target = chain->checkpoints[0]->transform();
    world.Step();
    GameObject* first = chain->checkpoints[0].get();
    GameObject* second = chain->checkpoints[1].get();

    // Stopping at z = 12 passes the trigger at 10 and stays short of the one at 20, so the index
    // moves by exactly one.
    ASSERT_TRUE(DriveTo({0.0f, 0.0f, 12.0f}));
    EXPECT_EQ(chain->currentCheckpoint, 1);
    EXPECT_FALSE(first->activeSelf()) << "a passed checkpoint hides itself";
    EXPECT_TRUE(second->activeSelf());
    EXPECT_EQ(light->target.get(), second->transform());
    world.Step();
    const Vector3 toTarget = (second->transform()->position() - lamp->transform()->position());
    // From the lamp at height 5, the second checkpoint lies about 12 degrees below the horizon and
    // the first about 23. A lamp still aimed at the first would give a dot product near 0.98, so
    // 0.999 tells the two apart.
    EXPECT_GT(Vector3::Dot(lamp->transform()->forward(), toTarget.normalized()), 0.999f);

    ASSERT_TRUE(DriveTo({0.0f, 0.0f, 24.0f}));
    // The index now equals the list size and names no checkpoint, so it must not be used to look
    // up a new target for the light.
    EXPECT_EQ(chain->currentCheckpoint, 2);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_FALSE(second->activeSelf()) << "after the last, all stay hidden";
    EXPECT_EQ(light->target.get(), second->transform()) << "the light keeps its target";
}

TEST_F(ParkingParts, ACarWithoutBodyOrMarkersIsFittedFromItsWheels) {
    GameObject* bare = world.CreateObject("Bare car");
    bare->set_tag("Player");
    auto* rb = bare->AddComponent<engine::Rigidbody>();
    // Without gravity the car does not fall during the step below.
    rb->useGravity = false;
    // The axles are not symmetric about the origin: their middle is at z = 0.05. That is why the
    // markers are later compared with the body's centre and not with zero.
    const float x = 0.8f, front = 1.3f, rear = -1.2f, y = 0.35f;
    for (Vector3 at :
         {Vector3{x, y, front}, Vector3{-x, y, front}, Vector3{x, y, rear}, Vector3{-x, y, rear}}) {
        GameObject* w = Child(world, "Wheel", bare);
        w->transform()->set_localPosition(at);
        w->AddComponent<engine::WheelCollider>()->radius = 0.34f;
    }
    world.Step();
    // Taken before the fitting, because a new collider would shift a centre of mass that is
    // computed from the colliders.
    const Vector3 comBefore = rb->centerOfMass();
    ParkingFit fit = FitForParking(*bare);
    EXPECT_TRUE(fit.body);
    EXPECT_TRUE(fit.front);
    EXPECT_TRUE(fit.back);
    auto* body = bare->GetComponent<engine::BoxCollider>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->isTrigger);
    // The track width plus a margin: 2 * 0.8 + 0.3 = 1.9.
    EXPECT_NEAR(body->size.x, 2.0f * x + 0.3f, 1e-4f);
    // The wheelbase, a wheel radius at both ends and a margin: 2.5 + 0.68 + 0.6 = 3.78.
    EXPECT_NEAR(body->size.z, front - rear + 2.0f * 0.34f + 0.6f, 1e-4f);
    EXPECT_GT(body->center.y - body->size.y * 0.5f, y - 1e-4f) << "clear of the ground";
    EXPECT_FALSE(rb->automaticCenterOfMass()) << "the body does not move the centre of mass";
    EXPECT_EQ(rb->centerOfMass(), comBefore);
    engine::Transform* f = bare->transform()->Find("Front");
    engine::Transform* b = bare->transform()->Find("Back");
    ASSERT_NE(f, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(f->gameObject()->tag(), "Front");
    EXPECT_EQ(b->gameObject()->tag(), "Back");
    EXPECT_GT(f->localPosition().z, body->center.z);
    EXPECT_LT(b->localPosition().z, body->center.z);
    EXPECT_TRUE(f->gameObject()->GetComponent<engine::BoxCollider>()->isTrigger);

    // The fixture car brings all three: it is left alone.
    BuildCar({10.0f, 0.0f, 0.0f});
    // Counting the colliders before and after also catches a fit that adds one but reports false.
    const size_t colliders = car->GetComponentsInChildren<engine::Collider>(true).size();
    ParkingFit none = FitForParking(*car);
    EXPECT_FALSE(none.body || none.front || none.back);
    EXPECT_EQ(car->GetComponentsInChildren<engine::Collider>(true).size(), colliders);
}

TEST_F(ParkingParts, TheAxesDriveWhilePushedAndLetGoWhenReleased) {
    GameObject* controls = world.CreateObject("Controls");
    controls->AddComponent<AxisDriving>();
    engine::VehicleInput& in = engine::VehicleInput::Of(world);
    engine::Input& input = engine::Input::Of(world);
    in.throttle = 0.25f;  // what the on-screen controls gave
    world.Step();
    EXPECT_FLOAT_EQ(in.throttle, 0.25f) << "untouched axes leave the input alone";
    input.SetAxis("Vertical", 0.7f);
    // Twice the full range on purpose: the steering has to be cut to -1.
    input.SetAxis("Horizontal", -2.0f);
    world.Step();
    EXPECT_FLOAT_EQ(in.throttle, 0.7f);
    EXPECT_FLOAT_EQ(in.brake, 0.0f);
    EXPECT_FLOAT_EQ(in.steer, -1.0f);
    // One axis feeds two pedals. A negative value clears the throttle and goes to the brake with
    // its sign dropped.
    input.SetAxis("Vertical", -0.5f);
    input.SetAxis("Horizontal", 0.0f);
    world.Step();
    EXPECT_FLOAT_EQ(in.throttle, 0.0f);
    EXPECT_FLOAT_EQ(in.brake, 0.5f);
    // A resting axis has two meanings. Before the first push it left the 0.25 in place; after a
    // push it must clear the input once, or the car would keep braking.
    input.SetAxis("Vertical", 0.0f);
    world.Step();
    EXPECT_FLOAT_EQ(in.brake, 0.0f) << "released";
    input.SetAxis("Vertical", 1.0f);
    world.Step();
    // No step follows, so the throttle has to be cleared while the object is being hidden, not in
    // a later frame.
    controls->SetActive(false);
    EXPECT_FLOAT_EQ(in.throttle, 0.0f) << "hidden controls stop driving";
}

TEST_F(ParkingParts, TheRewardLineShowsWhatTheWinPaid) {
    // With no stored level id the level played is 0. It equals the count of won levels, so this
    // win pays.
    prefs().SetInt("SuccessLevels", 0);
    BuildManager();
    BuildParkPlace();
    // Differs from the 3 coins a manager pays when this is left alone, so the label cannot pass by
    // showing a fixed number.
    manager->CollisionScore0 = 7;
    GameObject* line = Child(world, "Reward", finishMenu);
    auto* label = line->AddComponent<engine::Label>();
    line->AddComponent<RewardLabel>()->label = label;
    world.Step();
    // There is no car in this test, so the park flags are set by hand. The hold takes 4 s and the
    // wait below allows 4.5.
    manager->t0 = manager->t1 = manager->t2 = manager->t3 = true;
    manager->tFront = manager->tBack = true;
    ASSERT_TRUE(world.StepUntil([&] { return manager->FinisheD; }, 4.5f));
    EXPECT_EQ(label->text(), "+7 $");
}

TEST_F(ParkingParts, ChoosingALevelForAnOnlineRoomOnlyStoresIt) {
    prefs().SetInt("SuccessLevelsPrime2", 1);
    GameObject* go = world.CreateObject("List");
    auto* list = go->AddComponent<LevelSelect>();
    list->levelKey = "Prime2";
    world.Step();
    EXPECT_EQ(list->temp, 1);
    // One level is won, so levels 0 and 1 are open and 2 is the first locked one.
    list->SelectLevel(2);
    list->SelectLevelNowOnline();
    EXPECT_FALSE(prefs().HasKey("LevelIDPrime2")) << "a locked level is not stored";
    list->SelectLevel(1);
    list->SelectLevelNowOnline();
    EXPECT_EQ(prefs().GetInt("LevelIDPrime2"), 1);
    // Storing the choice must not queue a scene change; in the online case the selection ends with
    // the key.
    EXPECT_FALSE(world.scenePending());
    EXPECT_FALSE(list->launching());
}

}  // namespace
}  // namespace game::testing
