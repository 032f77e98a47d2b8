/*
 * Exercises the garage showroom in a simulated world: which car is shown, and what stepping,
 * buying, selecting, customising and tuning do to it. A test calls Open, which adds a
 * VehicleSelect and steps the world once, then calls the button methods directly. Results are read
 * from the preference store, the widgets in parts and the wallet's label. The store is what the
 * showroom and the wallet share: CarID, Coins and keys such as Car1 carry the state between them.
 * Values written before Open set up the start, while values written after it imitate other code
 * changing the store.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_registry.h"
#include "game/garage/garage_keys.h"
#include "garage_fixture.h"

namespace game::testing {
namespace {

// Registers cars 0 to 2 and adds a wallet before each test. The wallet has not started at that
// point, so its label and totalMoney are read only after a world step, normally the one inside
// Open.
class ShowroomTest : public GarageFixture {
protected:
    T_Money* money = nullptr;
    // With the default order, car 1 costs 1500 and car 2 costs 4000. Car 0 costs nothing and is
    // already owned on a new install.
    std::vector<int> prices{0, 1500, 4000};

    void SetUp() override {
        RegisterCars(3);
        money = AddWallet();
    }
    // A garage as a player reaches it: defaults written, the showroom woken, the wallet
    // started.
    VehicleSelect* Open(std::vector<int> order = {0, 1, 2}) {
        VehicleSelect* s = AddShowroom(std::move(order), prices);
        // Showroom and wallet read the store as they start, so a CarID meant to choose the first
        // car has to be written before Open is called.
        world.Step();
        return s;
    }
    // The one shown car.
    T_Rings* Shown() {
        // Null means no car or more than one, so a non-null result also proves that no second car
        // was left standing.
        auto cars = Cars();
        return cars.size() == 1 ? cars.front() : nullptr;
    }
    // The default of -1 tells a key that was never written from a stored car 0.
    int StoredCar() { return prefs().GetInt("CarID", -1); }
};

TEST_F(ShowroomTest, ShowsTheStoredCarAtThePointAsTheActiveCarWithItsEngineOff) {
    // The defaults go in first so that the CarID written next is the last word on which car is
    // shown.
    WriteFirstRunDefaults(prefs());
    prefs().SetInt("CarID", 2);
    VehicleSelect* s = Open();
    EXPECT_EQ(s->ID, 2);
    EXPECT_EQ(s->remapedID, 2);
    T_Rings* car = Shown();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->gameObject(), s->loadedCar.get());
    EXPECT_EQ(car->carID, 2);
    EXPECT_EQ(car->transform()->position(), parts.point->position());
    auto* controller = car->GetComponent<engine::CarController>();
    EXPECT_EQ(engine::VehicleRegistry::Of(world).activePlayerVehicle(), controller);
    EXPECT_FALSE(controller->engineRunning);
    EXPECT_EQ(parts.price->text(), "4000 $");
    // Being the stored car does not make it owned: car 2 is shown, yet lock and buy button stay
    // visible.
    EXPECT_TRUE(parts.lock->activeSelf());
    EXPECT_TRUE(parts.buy->activeSelf());
    EXPECT_EQ(LabelOf(money), "2,000 $");
}

TEST_F(ShowroomTest, ANewInstallSeesCarZeroOwnedAndTheFirstBalance) {
    VehicleSelect* s = Open();
    // Nothing in this test writes the defaults itself; opening the garage has to be enough.
    EXPECT_EQ(prefs().GetInt("FirstRun"), 3);
    EXPECT_EQ(s->ID, 0);
    EXPECT_FALSE(parts.lock->activeSelf());
    EXPECT_FALSE(parts.buy->activeSelf());
    EXPECT_EQ(parts.price->text(), "0 $");
    EXPECT_EQ(LabelOf(money), "2,000 $");
}

TEST_F(ShowroomTest, StepsFollowTheOrderAndStoreEveryShownCar) {
    VehicleSelect* s = Open({2, 0, 1});
    // ID is the car's number and remapedID its position in the order. They differ here, so mixing
    // them up would fail the test.
    ASSERT_EQ(s->remapedID, 1);               // car 0 sits at position 1
    // Starting at position 1, the first step reaches position 2, which holds car 1. The second has
    // nowhere to go and shows car 1 again.
    const std::vector<int> expectNext{1, 1};  // position 2, then the end of the order
    for (int id : expectNext) {
        s->NextCar();
        EXPECT_EQ(s->ID, id);
        EXPECT_EQ(StoredCar(), id);
        ASSERT_NE(s->loadedCar.get(), nullptr);
        EXPECT_EQ(s->loadedCar->GetComponent<T_Rings>()->carID, id);
    }
    // Going back from position 2: position 1 holds car 0, position 0 holds car 2, and the third
    // step stays on car 2.
    const std::vector<int> expectPrev{0, 2, 2};
    for (int id : expectPrev) {
        s->PrevCar();
        EXPECT_EQ(s->ID, id);
        EXPECT_EQ(StoredCar(), id);
    }
    // Five steps have been made by now, so a car left behind by one of them would push the count
    // above 1.
    world.Step();
    EXPECT_EQ(Cars().size(), 1u) << "each step replaces the shown car";
    EXPECT_TRUE(parts.prev->activeSelf());
    EXPECT_TRUE(parts.next->activeSelf());
    // NextCar does nothing while posicia is false, so a finished step has to leave it true or the
    // next press would be lost.
    EXPECT_TRUE(s->posicia);
}

TEST_F(ShowroomTest, NextOnTheLastCarReShowsItWithoutWrapping) {
    prefs().SetInt("CarID", 2);
    VehicleSelect* s = Open();
    // Kept as a raw pointer only to compare it and to ask whether the object still lives; it must
    // not be dereferenced after the step.
    engine::GameObject* before = s->loadedCar.get();
    int unloads = engine::Resources::Of(world).unloadUnusedCalls();
    // The shown car does not change at the end of the order, so a wrong value is planted: reading
    // 2 afterwards proves that the step wrote the store.
    prefs().SetInt("CarID", 99);  // rewritten by the step
    s->NextCar();
    EXPECT_EQ(s->ID, 2);
    EXPECT_EQ(s->remapedID, 2);
    EXPECT_EQ(StoredCar(), 2);
    EXPECT_NE(s->loadedCar.get(), before);
    EXPECT_FALSE(engine::IsAlive(before));
    EXPECT_EQ(engine::Resources::Of(world).unloadUnusedCalls(), unloads + 1);

    prefs().SetInt("CarID", 0);
    // The old showroom goes before the second Open, so that the lower end of the order is tested
    // by a fresh one starting at car 0.
    world.DestroyImmediate(s->gameObject());
    VehicleSelect* first = Open();
    first->PrevCar();
    EXPECT_EQ(first->ID, 0);
    EXPECT_EQ(first->remapedID, 0);
}

TEST_F(ShowroomTest, StepToAnUnownedCarShowsLockAndBuyAndSelectingItDoesNothing) {
    VehicleSelect* s = Open();
    s->NextCar();
    EXPECT_EQ(StoredCar(), 1);
    EXPECT_TRUE(parts.lock->activeSelf());
    EXPECT_TRUE(parts.buy->activeSelf());
    EXPECT_EQ(parts.price->text(), "1500 $");
    s->SelectCar();
    s->OpenCustomizeMenu();
    // For an owned car this call hides the object passed in, so a main menu that stays active
    // shows the refusal.
    s->GoToCustomize(parts.mainMenu);
    EXPECT_FALSE(parts.loading->activeSelf());
    EXPECT_FALSE(world.scenePending());
    EXPECT_TRUE(parts.mainMenu->activeSelf());
    EXPECT_FALSE(parts.customizeMenu->activeSelf());
    // A few more frames would bring out a scene load that only starts later.
    world.StepFrames(3);
    EXPECT_EQ(world.sceneLoadCount(), 0);

    s->PrevCar();
    EXPECT_FALSE(parts.lock->activeSelf());
    EXPECT_FALSE(parts.buy->activeSelf());
}

TEST_F(ShowroomTest, AStoredCarOutsideTheOrderStartsTheNextStepAtTheFirstPosition) {
    WriteFirstRunDefaults(prefs());
    prefs().SetInt("CarID", 2);
    VehicleSelect* s = Open({0, 1});  // car 2 exists but is not in the order
    // The car is still shown although it has no position; -1 records that.
    EXPECT_EQ(s->remapedID, -1);
    EXPECT_EQ(s->ID, 2);
    s->PrevCar();
    EXPECT_EQ(s->ID, 2);
    EXPECT_EQ(s->remapedID, -1);
    // From -1 one step forward gives position 0, while the step back above had nothing before it
    // and changed nothing.
    s->NextCar();
    EXPECT_EQ(s->remapedID, 0);
    EXPECT_EQ(s->ID, 0);
}

TEST_F(ShowroomTest, AStoredCarOutsideTheShowroomShowsNothingAndLogs) {
    // With cars 0 to 2 registered, 3 is the first number past the end; the others lie far above or
    // below the range.
    for (int bad : {3, 99, -1, -2147483647}) {
        SCOPED_TRACE(bad);
        // Each round ends with a showroom and a shown car, which would spoil the next round's
        // check that no car is present.
        for (auto* old : world.FindObjectsOfType<VehicleSelect>())
            world.DestroyImmediate(old->gameObject());
        for (auto* car : Cars())
            world.DestroyImmediate(car->gameObject());
        // Capturing starts before Open because the message is logged while the showroom starts.
        engine::LogCapture log(world.log());
        prefs().SetInt("CarID", bad);
        VehicleSelect* s = Open();
        EXPECT_TRUE(Cars().empty());
        EXPECT_TRUE(log.Contains("is not in the showroom"));
        EXPECT_EQ(parts.price->text(), "");
        s->BuyCar();  // no price: nothing bought, nothing charged
        EXPECT_EQ(prefs().GetInt("Coins"), 2000);
        // The bad number is not a dead end: one step forward shows the first car of the order.
        s->NextCar();
        EXPECT_EQ(s->ID, 0);
        EXPECT_EQ(Cars().size(), 1u);
    }
}

TEST_F(ShowroomTest, BuyingWithExactlyThePriceLeavesZero) {
    VehicleSelect* s = Open();
    // Written after Open, so it replaces the first balance of 2000.
    prefs().SetInt("Coins", 1500);
    s->NextCar();
    s->BuyCar();
    // A stored 3 marks the car as owned. The price check must accept equality: 1500 - 1500 = 0.
    EXPECT_EQ(prefs().GetInt("Car1"), 3);
    EXPECT_EQ(prefs().GetInt("Coins"), 0);
    EXPECT_EQ(LabelOf(money), "0 $");
    EXPECT_FALSE(parts.lock->activeSelf());
    EXPECT_FALSE(parts.buy->activeSelf());
    // Now owned, it can be chosen: the garage opens again.
    s->SelectCar();
    EXPECT_TRUE(parts.loading->activeSelf());
    EXPECT_EQ(StoredCar(), 1);
    // The load finishes during later steps, so the test steps until it is counted, within a time
    // limit.
    ASSERT_TRUE(world.StepUntil([&] { return world.sceneLoadCount() == 1; }, 1.0f));
    EXPECT_EQ(world.activeScene().buildIndex, 1);
}

TEST_F(ShowroomTest, OneCoinShortBuysNothing) {
    VehicleSelect* s = Open();
    // One below car 1's price of 1500, the nearest balance that must be refused.
    prefs().SetInt("Coins", 1499);
    s->NextCar();
    s->BuyCar();
    EXPECT_NE(prefs().GetInt("Car1"), 3);
    EXPECT_EQ(prefs().GetInt("Coins"), 1499);
    EXPECT_TRUE(parts.lock->activeSelf());
    EXPECT_TRUE(parts.buy->activeSelf());
}

TEST_F(ShowroomTest, BuyingAnOwnedCarChargesNothing) {
    VehicleSelect* s = Open();
    prefs().SetInt("Car2", 3);
    s->NextCar();
    s->NextCar();
    ASSERT_EQ(s->ID, 2);
    s->BuyCar();
    s->BuyCar();
    EXPECT_EQ(prefs().GetInt("Coins"), 2000);
}

TEST_F(ShowroomTest, ARewardAddedWhileTheWalletIsAliveSurvivesAPurchase) {
    VehicleSelect* s = Open();
    ASSERT_EQ(money->totalMoney, 2000);
    // A level reward lands in the store while the garage's wallet is alive.
    prefs().SetInt("Coins", prefs().GetInt("Coins") + 10000);
    s->NextCar();
    s->NextCar();
    s->BuyCar();
    EXPECT_EQ(prefs().GetInt("Car2"), 3);
    // The price comes off the stored 12000. The 2000 the wallet loaded at its start would not even
    // cover the 4000.
    EXPECT_EQ(prefs().GetInt("Coins"), 12000 - 4000);
    EXPECT_EQ(LabelOf(money), "8,000 $");
}

TEST_F(ShowroomTest, ThePurchaseComparesThePriceWithTheStoredBalance) {
    VehicleSelect* s = Open();
    prefs().SetInt("Coins", 0);
    // This step lets the wallet take over the 0, so that its own balance and the stored one differ
    // after the next write.
    world.Step();
    ASSERT_EQ(money->totalMoney, 0);
    prefs().SetInt("Coins", 1500);  // a rewarded video, not yet seen by the wallet
    s->NextCar();
    // Judged by the wallet's 0 the purchase would be refused; judged by the stored 1500 it goes
    // through and leaves 0.
    s->BuyCar();
    EXPECT_EQ(prefs().GetInt("Car1"), 3);
    EXPECT_EQ(prefs().GetInt("Coins"), 0);
}

TEST_F(ShowroomTest, TuningOpensWhateverTheOwnership) {
    VehicleSelect* s = Open();
    s->NextCar();  // not owned
    s->GoToTuning();
    EXPECT_TRUE(parts.loading->activeSelf());
    ASSERT_TRUE(world.StepUntil([&] { return world.sceneLoadCount() == 1; }, 1.0f));
    // Tuning leads to scene 3, whereas SelectCar on an owned car leads to scene 1.
    EXPECT_EQ(world.activeScene().buildIndex, 3);
}

TEST_F(ShowroomTest, CustomiseOpensOnlyForAnOwnedCar) {
    VehicleSelect* s = Open();
    // Car 0 is shown and owned from the first run, so the menu may open.
    s->OpenCustomizeMenu();
    EXPECT_FALSE(parts.mainMenu->activeSelf());
    EXPECT_TRUE(parts.customizeMenu->activeSelf());
    EXPECT_FALSE(parts.selectButtons->activeSelf());
    engine::GameObject* target = world.CreateObject("Target");
    s->GoToCustomize(target);
    EXPECT_FALSE(target->activeSelf());
    s->GoToCustomize(nullptr);  // a button without a target
}

TEST_F(ShowroomTest, ArrowsDoNothingWhileAStepIsUnderWay) {
    VehicleSelect* s = Open();
    // Set by hand to hold the showroom in the middle of a step.
    s->posicia = false;
    s->NextCar();
    EXPECT_EQ(s->ID, 0);
    // Still unset: opening the garage does not store CarID, and the ignored press must not either.
    EXPECT_EQ(StoredCar(), -1);
}

TEST_F(ShowroomTest, RemapLookups) {
    // Car 0 is listed twice to pin down which position a duplicate gives. GetRemapedCarID goes
    // from car to position, GetOriginalCarID from position to car.
    VehicleSelect* s = Open({2, 0, 1, 0});
    EXPECT_EQ(s->GetRemapedCarID(2), 0);
    EXPECT_EQ(s->GetRemapedCarID(0), 1);  // the first position
    EXPECT_EQ(s->GetRemapedCarID(7), -1);
    EXPECT_EQ(s->GetOriginalCarID(2), 1);
    // Four entries give positions 0 to 3, so 4 is the first one past the end.
    EXPECT_EQ(s->GetOriginalCarID(4), -1);
    EXPECT_EQ(s->GetOriginalCarID(-1), -1);
}

}  // namespace
}  // namespace game::testing
