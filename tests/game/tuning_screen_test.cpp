// The tuning screen's categories, stepping, prices, buying and the way back to the garage.
#include <limits>
#include <vector>

#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_registry.h"
#include "tuning_fixture.h"

namespace game::testing {
namespace {

// ------------------------------------------------------------------------------ rules

TEST(TuningRules, PriceOfEveryCategoryAndItem) {
    struct Case {
        int category, item;
        long long price;
    };
    // Rims and tyres have a flat price whatever the item, while the other rows charge 2,000 times
    // the item's index: item 3 of category 5 gives 6,000 and item 12 of category 9 gives 24,000.
    // The last row needs the magnitude taken in 64 bits, because 2147483648 does not fit in an
    // int.
    const std::vector<Case> cases{
        {0, 0, 10000},
        {0, 1, 10000},
        {0, 3, 10000},  // every rim, rim 0 included
        {1, 0, 2000},
        {1, 2, 2000},  // every tyre
        {2, 0, 0},
        {5, 0, 0},
        {5, 3, 6000},
        {6, 1, 2000},
        {9, 12, 24000},
        {-1, 1, 2000},
        {-2, 1, 2000},  // interior and calipers show item 1
        {5, -2, 4000},  // the magnitude of the item
        {5, std::numeric_limits<int>::min(), 2147483648LL * 2000},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the message
    // names the row.
    for (const Case& c : cases)
        EXPECT_EQ(tuning::Price(c.category, c.item), c.price)
            << "category " << c.category << " item " << c.item;
}

// Zero keeps the " $" suffix with no digits in front. The screen tests below compare a free item's
// label with that same text.
TEST(TuningRules, PriceLabelGroupsDigitsAndShowsNothingForZero) {
    EXPECT_EQ(tuning::PriceText(10000), "10,000 $");
    EXPECT_EQ(tuning::PriceText(tuning::Price(5, 3)), "6,000 $");
    EXPECT_EQ(tuning::PriceText(2000), "2,000 $");
    EXPECT_EQ(tuning::PriceText(999), "999 $");
    EXPECT_EQ(tuning::PriceText(1234567), "1,234,567 $");
    EXPECT_EQ(tuning::PriceText(0), " $");
}

// The parts of a KuplenoKey are category, item and car id, and those of a TunedKey are category
// and car id. So "0Kupleno10" marks rim 1 of car 0 as bought, and "5Tuned2" holds the item
// equipped in category 5 on car 2.
TEST(TuningRules, KeysJoinTheirPartsWithoutSeparators) {
    EXPECT_EQ(tuning::KuplenoKey(0, 1, 0), "0Kupleno10");
    EXPECT_EQ(tuning::TunedKey(5, 2), "5Tuned2");
    EXPECT_EQ(tuning::TunedKey(-1, 12), "-1Tuned12");
    // Stored installs use this form, so it stays, although two items can share a key.
    EXPECT_EQ(tuning::KuplenoKey(5, 12, 3), "5Kupleno123");
    // Item 12 with car 3 and item 1 with car 23 both end in "123", which is the shared key meant
    // above.
    EXPECT_EQ(tuning::KuplenoKey(5, 1, 23), "5Kupleno123");
}

// ------------------------------------------------------------------------------ start

class TuningScreenTest : public TuningFixture {};

// With nothing stored, rim 0 still shows its 10,000 price although there is no buy button. The
// label and the button therefore follow different rules.
TEST_F(TuningScreenTest, FreshCarOpensOnRimZeroWithoutBuyButton) {
    Open(0);
    EXPECT_EQ(screen()->FlagForTuning, TuningCategory::Rims);
    EXPECT_EQ(screen()->FlagForCurrent, 0);
    EXPECT_EQ(screen()->CurrentTuning(), 0);
    EXPECT_FALSE(BuyShown());
    EXPECT_EQ(Price(), "10,000 $");
    EXPECT_EQ(RimOnCar(), 0);
    EXPECT_FALSE(prefs().HasKey("0Tuned0")) << "the start step equips nothing";
    // The camber step stores both cambers every time the screen starts.
    ASSERT_TRUE(prefs().HasKey("CollapseFront0"));
    ASSERT_TRUE(prefs().HasKey("CollapseREAR0"));
    // The fallback of 9 differs from the expected 0, so a missing key could not pass as a stored
    // zero camber.
    EXPECT_EQ(prefs().GetFloat("CollapseFront0", 9.0f), 0.0f);
    EXPECT_EQ(prefs().GetFloat("CollapseREAR0", 9.0f), 0.0f);
}

// The keys are written before Open because the screen reads them as it starts. Category 5 gets no
// key here, so it shows what an unset slot falls back to.
TEST_F(TuningScreenTest, StartTakesTheEquippedItemsAndTheCarsData) {
    prefs().SetInt("0Tuned0", 2);
    prefs().SetInt("1Tuned0", 1);
    prefs().SetInt("6Tuned0", 1);
    prefs().SetInt("0Kupleno20", 1);
    Open(0);
    EXPECT_EQ(screen()->FlagForCurrent, 2);
    EXPECT_FALSE(BuyShown()) << "rim 2 is bought";
    EXPECT_EQ(RimOnCar(), 2);
    EXPECT_EQ(car()->wheels.at(0).tyreIndex(), 1);
    const auto& flags = screen()->FlagsForCurrentTuning;
    ASSERT_EQ(flags.size(), car()->ArrayForTuning.size());
    // Rims and tyres keep a single entry holding the item's index. Body-kit groups keep one entry
    // per option, with 1 at the item in use, so item 1 of two options reads {0, 1}.
    EXPECT_EQ(flags[0], std::vector<int>{2});
    EXPECT_EQ(flags[1], std::vector<int>{1});
    EXPECT_EQ(flags[5], (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(flags[6], (std::vector<int>{0, 1}));
    EXPECT_TRUE(flags[3].empty());
    EXPECT_EQ(screen()->ArrayForTuning.size(), car()->ArrayForTuning.size());
    // The option itself is compared too, so the screen has to refer to the car's own parts and not
    // just to a list of equal size.
    EXPECT_EQ(screen()->ArrayForTuning[5][1], car()->ArrayForTuning[5][1]);

    // The orbit rig turns around the car.
    engine::GameObject* cm = world.FindWithTag("CM");
    ASSERT_NE(cm, nullptr);
    auto* rig = cm->GetComponent<engine::FreeLook>();
    EXPECT_EQ(rig->follow.get(), car()->transform());
    EXPECT_EQ(rig->lookAt.get(), car()->transform());

    // Opening the slot picks up the stored "6Tuned0" value, so the current item becomes 1 instead
    // of carrying over rim 2.
    screen()->SelectTuning(6);
    EXPECT_EQ(screen()->FlagForCurrent, 1);
}

// Both directions are covered: 99 is past the four rims and 7 is past the three options of slot 5,
// while -3 and -1 lie below zero.
TEST_F(TuningScreenTest, StoredIndicesThatDoNotFitTheCarCountAsZero) {
    prefs().SetInt("0Tuned0", 99);
    prefs().SetInt("1Tuned0", -3);
    prefs().SetInt("5Tuned0", 7);
    prefs().SetInt("6Tuned0", -1);
    // The capture has to exist before Open, since the messages checked below are logged while the
    // screen starts.
    engine::LogCapture cap(world.log());
    Open(0);
    EXPECT_EQ(screen()->FlagForCurrent, 0);
    EXPECT_EQ(RimOnCar(), 0);
    EXPECT_EQ(car()->wheels.at(0).tyreIndex(), 0);
    EXPECT_EQ(screen()->FlagsForCurrentTuning[0], std::vector<int>{0});
    EXPECT_EQ(screen()->FlagsForCurrentTuning[1], std::vector<int>{0});
    EXPECT_EQ(screen()->FlagsForCurrentTuning[5], (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(screen()->FlagsForCurrentTuning[6], (std::vector<int>{1, 0}));
    // The message quotes the key together with the rejected value, so a bad entry can be found
    // from the log.
    EXPECT_TRUE(cap.Contains("'0Tuned0' = 99"));
    EXPECT_TRUE(cap.Contains("'5Tuned0' = 7"));
    // Stepping works from there as from item 0.
    EXPECT_TRUE(Tap("Canvas/SelectButtons/Next"));
    EXPECT_EQ(RimOnCar(), 1);
}

TEST_F(TuningScreenTest, TilesOfCategoriesTheCarLacksAreHiddenAndKitTilesShowItsIcons) {
    Open(0);  // groups 0..4 and two body-kit slots
    EXPECT_TRUE(Shown("Canvas/Tiles/Kit0"));
    EXPECT_TRUE(Shown("Canvas/Tiles/Kit1"));
    EXPECT_FALSE(Shown("Canvas/Tiles/Kit2"));
    EXPECT_FALSE(Shown("Canvas/Tiles/Kit3"));
    EXPECT_TRUE(Shown("Canvas/Tiles/Interior"));
    auto icon = [&](const std::string& tile) {
        auto* image = At("Canvas/Tiles/" + tile)->GetComponent<engine::Image>();
        return image && image->sprite ? image->sprite->name : std::string("<none>");
    };
    // Kit tiles count from group 5 on: Kit0 stands for group 5 and Kit1 for group 6.
    EXPECT_EQ(icon("Kit0"), "Spoiler");
    EXPECT_EQ(icon("Kit1"), "Bumper");
}

TEST_F(TuningScreenTest, ACarWithMoreSlotsShowsMoreTiles) {
    Open(2);  // the coupe: three body-kit slots
    // The spawner made the stored car, gave it its id and made it the active player car.
    EXPECT_EQ(car()->carID, 2);
    auto* controller = car()->GetComponent<engine::CarController>();
    // The comparison is with the controller on this very car, so another car registered as the
    // player's would fail.
    EXPECT_EQ(engine::VehicleRegistry::Of(world).activePlayerVehicle(), controller);
    EXPECT_FALSE(controller->engineRunning);
    EXPECT_TRUE(Shown("Canvas/Tiles/Kit2"));
    EXPECT_FALSE(Shown("Canvas/Tiles/Kit3"));
    auto* image = At("Canvas/Tiles/Kit2")->GetComponent<engine::Image>();
    ASSERT_TRUE(image->sprite);
    EXPECT_EQ(image->sprite->name, "Skirts");
}

// ------------------------------------------------------------------------------ buying

struct BuyCase {
    // Coins held when the screen opens. The rim costs 10,000, so the two cases used sit exactly on
    // the price and one coin below it.
    int balance;
    // Selects which set of expectations the test body checks after the tap on Buy.
    bool buys;
};

// The body of a TEST_P runs once for each BuyCase in the suite's list, with a new fixture each
// time, so one case's wallet and keys do not depend on the other's run.
class TuningBuyTest : public TuningFixture, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(TuningBuyTest, NextRimPreviewsItAndBuyingNeedsTheFullPrice) {
    const BuyCase c = GetParam();
    Open(0, c.balance);
    ASSERT_TRUE(Tap("Canvas/SelectButtons/Next"));
    EXPECT_EQ(RimOnCar(), 1) << "the car shows the rim at once";
    EXPECT_TRUE(BuyShown());
    EXPECT_EQ(Price(), "10,000 $");
    EXPECT_FALSE(prefs().HasKey("0Tuned0")) << "a preview equips nothing";

    // The tap itself is expected to succeed in both cases. Whether the purchase went through is
    // judged from the stored values below.
    ASSERT_TRUE(Tap("Canvas/Buy"));
    world.Step();
    // A purchase changes four things together: the coins, the bought mark, the equipped item and
    // the button. A refused one must leave all four as they were.
    if (c.buys) {
        EXPECT_EQ(prefs().GetInt("Coins", -1), 0);
        EXPECT_EQ(prefs().GetInt("0Kupleno10", 0), 1);
        EXPECT_EQ(prefs().GetInt("0Tuned0", -1), 1);
        EXPECT_FALSE(BuyShown());
        EXPECT_EQ(TextAt("Canvas/Wallet"), "0 $");
    } else {
        EXPECT_EQ(prefs().GetInt("Coins", -1), c.balance);
        EXPECT_FALSE(prefs().HasKey("0Kupleno10"));
        EXPECT_FALSE(prefs().HasKey("0Tuned0"));
        EXPECT_TRUE(BuyShown());
        // This text is written for the 9,999 case, so another refused balance in the list would
        // need it derived from the balance.
        EXPECT_EQ(TextAt("Canvas/Wallet"), "9,999 $");
    }
    // The preview stays on the car whether or not the purchase went through.
    EXPECT_EQ(RimOnCar(), 1);
    EXPECT_EQ(prefs().saveCount(), 0) << "buying relies on the flush at pause or quit";
}

// Exactly 10,000 must be enough, which catches a comparison that demands more than the price.
INSTANTIATE_TEST_SUITE_P(Balances, TuningBuyTest,
                         ::testing::Values(BuyCase{10000, true}, BuyCase{9999, false}));

// The balance of 6,000 is just what item 3 costs, 3 times 2,000, so the wallet ends at zero.
TEST_F(TuningScreenTest, BodyKitItemsCostTheirIndexAndItemZeroIsFree) {
    Open(2, 6000);  // the coupe's spoiler slot has four options
    ASSERT_TRUE(Tap("Canvas/Tiles/Kit0"));
    EXPECT_EQ(screen()->FlagForTuning, 5);
    EXPECT_EQ(Price(), " $");
    EXPECT_FALSE(BuyShown());
    EXPECT_EQ(prefs().GetInt("5Tuned2", -1), 0) << "item 0 is equipped just by showing it";

    // This refers to the car's own group, so the activeSelf checks after each tap see the present
    // state of the parts.
    const TuningOptionGroup& spoilers = car()->ArrayForTuning.at(5);
    // Three steps lead from item 0 to item 3. Items 1 and 2 are passed as previews and are not
    // bought.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Tap("Canvas/SelectButtons/Next"));
    EXPECT_EQ(screen()->FlagForCurrent, 3);
    EXPECT_EQ(Price(), "6,000 $");
    EXPECT_TRUE(BuyShown());
    EXPECT_TRUE(spoilers[3]->activeSelf());
    EXPECT_FALSE(spoilers[2]->activeSelf());
    EXPECT_FALSE(spoilers[0]->activeSelf());
    // The mark moves with the previewed option, while the stored "5Tuned2" stays at 0 until the
    // purchase. The flags tell what is shown, the key what is equipped.
    EXPECT_EQ(screen()->FlagsForCurrentTuning[5], (std::vector<int>{0, 0, 0, 1}));
    EXPECT_EQ(prefs().GetInt("5Tuned2", -1), 0);

    ASSERT_TRUE(Tap("Canvas/Buy"));
    EXPECT_EQ(prefs().GetInt("Coins", -1), 0);
    // The key reads as category 5, item 3, car 2.
    EXPECT_EQ(prefs().GetInt("5Kupleno32", 0), 1);
    EXPECT_EQ(prefs().GetInt("5Tuned2", -1), 3);
    EXPECT_FALSE(BuyShown());

    // The last option: next does nothing.
    ASSERT_TRUE(Tap("Canvas/SelectButtons/Next"));
    EXPECT_EQ(screen()->FlagForCurrent, 3);
    EXPECT_TRUE(spoilers[3]->activeSelf());

    // Back to item 0: it is equipped again and the others are off.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Tap("Canvas/SelectButtons/Prev"));
    EXPECT_TRUE(spoilers[0]->activeSelf());
    for (int k = 1; k < 4; ++k)
        EXPECT_FALSE(spoilers[k]->activeSelf()) << k;
    EXPECT_FALSE(BuyShown());
    // Item 0 needs no purchase, so stepping onto it replaces the bought item 3 as the equipped
    // one.
    EXPECT_EQ(prefs().GetInt("5Tuned2", -1), 0);
    EXPECT_EQ(Price(), " $");
    ASSERT_TRUE(Tap("Canvas/SelectButtons/Prev"));
    EXPECT_EQ(screen()->FlagForCurrent, 0);
}

// More taps are made than there are items: five against four rims, four against three tyres. The
// index has to stop at the last item and not wrap round, and the tap still counts as made.
TEST_F(TuningScreenTest, SteppingStopsAtBothEndsOfRimsAndTyres) {
    Open(0);
    ASSERT_TRUE(Tap("Canvas/SelectButtons/Prev"));
    EXPECT_EQ(screen()->FlagForCurrent, 0);
    EXPECT_FALSE(BuyShown());
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(Tap("Canvas/SelectButtons/Next"));
    EXPECT_EQ(screen()->FlagForCurrent, 3) << "four rim templates";
    EXPECT_EQ(RimOnCar(), 3);

    ASSERT_TRUE(Tap("Canvas/Tiles/Tyres"));
    EXPECT_EQ(screen()->FlagForTuning, 1);
    // Tyre 0 already shows the flat tyre price, unlike item 0 of a body-kit slot.
    EXPECT_EQ(Price(), "2,000 $");
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(Tap("Canvas/SelectButtons/Next"));
    EXPECT_EQ(screen()->FlagForCurrent, 2) << "three tyre templates";
    EXPECT_EQ(car()->wheels.at(0).tyreIndex(), 2);
    EXPECT_EQ(RimOnCar(), 3) << "the rim preview stays while tyres are stepped";
}

// The tile reopens the category on the item now on the car, not on the equipped one, so an unpaid
// preview survives a visit to another category.
TEST_F(TuningScreenTest, ReturningToRimsShowsTheUnboughtRimStillOnTheCar) {
    Open(0);
    ASSERT_TRUE(Tap("Canvas/SelectButtons/Next"));
    ASSERT_TRUE(Tap("Canvas/Tiles/Tyres"));
    EXPECT_FALSE(BuyShown());
    ASSERT_TRUE(Tap("Canvas/Tiles/Rims"));
    EXPECT_EQ(screen()->FlagForCurrent, 1);
    EXPECT_EQ(RimOnCar(), 1);
    EXPECT_TRUE(BuyShown());
    EXPECT_FALSE(prefs().HasKey("0Tuned0"));
}

// Rim 0 is treated differently by the two ways of reaching it. A step asks for its bought mark,
// which is absent here, while the tile takes it as owned.
TEST_F(TuningScreenTest, SteppingBackOntoUnboughtRimZeroOffersItUntilTheTileIsTapped) {
    Open(0, 10000);
    ASSERT_TRUE(Tap("Canvas/SelectButtons/Next"));
    ASSERT_TRUE(Tap("Canvas/Buy"));
    ASSERT_EQ(prefs().GetInt("0Tuned0", -1), 1);

    ASSERT_TRUE(Tap("Canvas/SelectButtons/Prev"));
    EXPECT_EQ(RimOnCar(), 0);
    EXPECT_TRUE(BuyShown());
    EXPECT_EQ(Price(), "10,000 $");
    EXPECT_EQ(prefs().GetInt("0Tuned0", -1), 1) << "stepping back equips only what was bought";

    ASSERT_TRUE(Tap("Canvas/Tiles/Rims"));
    EXPECT_FALSE(BuyShown());
    EXPECT_EQ(prefs().GetInt("0Tuned0", -1), 0) << "the tile equips the stock rim for free";
    // The purchase of rim 1 used up all 10,000 coins, so a balance still at 0 shows that the tile
    // charged nothing.
    EXPECT_EQ(prefs().GetInt("Coins", -1), 0);
}

// Only the bought marks are stored, with no equipped item, so the screen opens on rim 0. The steps
// to 1, to 2 and back to 1 must each store the rim reached.
TEST_F(TuningScreenTest, SteppingBackOntoABoughtRimEquipsIt) {
    prefs().SetInt("0Kupleno10", 1);
    prefs().SetInt("0Kupleno20", 1);
    Open(0);
    ASSERT_TRUE(Tap("Canvas/SelectButtons/Next"));
    EXPECT_EQ(prefs().GetInt("0Tuned0", -1), 1);
    ASSERT_TRUE(Tap("Canvas/SelectButtons/Next"));
    EXPECT_EQ(prefs().GetInt("0Tuned0", -1), 2);
    ASSERT_TRUE(Tap("Canvas/SelectButtons/Prev"));
    EXPECT_FALSE(BuyShown());
    EXPECT_EQ(prefs().GetInt("0Tuned0", -1), 1);
}

TEST_F(TuningScreenTest, PanelsFollowTheCategory) {
    Open(0);
    struct Case {
        const char* tile;
        const char* panel;  // null: the step buttons' categories
        bool saveBar;
    };
    // The order matters: the last two rows follow the paint tiles, so they show that an open panel
    // and the save bar are closed again and the step buttons return.
    const std::vector<Case> cases{
        {"Fitment", "Canvas/Fitment", false},
        {"BodyPaint", "Canvas/BodyPaint", true},
        {"RimPaint", "Canvas/RimPaint", true},
        {"Interior", "Canvas/InteriorPaint", true},
        {"Calipers", "Canvas/CaliperPaint", true},
        {"Kit1", nullptr, false},
        {"Rims", nullptr, false},
    };
    const std::vector<std::string> panels{"Canvas/Fitment", "Canvas/BodyPaint", "Canvas/RimPaint",
                                          "Canvas/InteriorPaint", "Canvas/CaliperPaint"};
    for (const Case& c : cases) {
        ASSERT_TRUE(Tap(std::string("Canvas/Tiles/") + c.tile)) << c.tile;
        // The null test has to come first, because comparing a std::string with a null pointer is
        // undefined.
        for (const std::string& p : panels)
            EXPECT_EQ(Shown(p), c.panel && p == c.panel) << c.tile << ": " << p;
        EXPECT_EQ(Shown("Canvas/SaveBar"), c.saveBar) << c.tile;
        EXPECT_EQ(Shown("Canvas/SelectButtons"), c.panel == nullptr) << c.tile;
        // With step buttons the buy button depends on the item shown, so it is checked here just
        // for the categories that have a panel.
        if (c.panel) {
            EXPECT_FALSE(BuyShown()) << c.tile;
        }
    }
}

TEST_F(TuningScreenTest, InteriorAndCaliperTilesShowTheirPriceAndWriteNoKey) {
    Open(0);
    for (const char* tile : {"Interior", "Calipers"}) {
        // Taken again for each tile and after Open, which stores keys of its own such as the
        // cambers. A difference can then come only from this tile.
        const std::vector<std::string> before = prefs().Keys();
        ASSERT_TRUE(Tap(std::string("Canvas/Tiles/") + tile));
        EXPECT_EQ(screen()->FlagForCurrent, 1) << tile;
        EXPECT_EQ(Price(), "2,000 $") << tile;
        EXPECT_FALSE(BuyShown()) << tile;
        EXPECT_EQ(prefs().Keys(), before) << tile;
        // Next and previous do nothing here.
        screen()->NextButton();
        screen()->PrevButton();
        EXPECT_EQ(screen()->FlagForCurrent, 1) << tile;
    }
}

// Item 0 is what these categories remember on a fresh car. The fallback of -1 tells a stored 0
// from a key that was not written.
TEST_F(TuningScreenTest, PaintAndFitmentTilesEquipTheirRememberedItem) {
    Open(0);
    ASSERT_TRUE(Tap("Canvas/Tiles/BodyPaint"));
    EXPECT_EQ(prefs().GetInt("3Tuned0", -1), 0);
    ASSERT_TRUE(Tap("Canvas/Tiles/RimPaint"));
    EXPECT_EQ(prefs().GetInt("4Tuned0", -1), 0);
    ASSERT_TRUE(Tap("Canvas/Tiles/Fitment"));
    EXPECT_EQ(prefs().GetInt("2Tuned0", -1), 0);
    EXPECT_EQ(Price(), " $");
}

TEST_F(TuningScreenTest, OpeningACategoryLogsItAndItsItem) {
    Open(0);
    // Started after Open, so the lines logged during the start are not among those indexed below.
    engine::LogCapture cap(world.log());
    ASSERT_TRUE(Tap("Canvas/Tiles/Kit1"));
    // Guards the two lookups that follow. Further lines after these two are allowed.
    ASSERT_GE(cap.lines().size(), 2u);
    EXPECT_EQ(cap.lines()[0].text, "6FlagForTuning");
    EXPECT_EQ(cap.lines()[1].text, "0FlagForCurrent");
}

// ------------------------------------------------------------------------------ leaving

TEST_F(TuningScreenTest, TheGarageButtonLeavesThroughTheTransition) {
    Open(0);
    EXPECT_FALSE(Shown("Canvas/Transition"));
    ASSERT_TRUE(Tap("Canvas/Garage"));
    EXPECT_TRUE(Shown("Canvas/Transition"));
    EXPECT_FALSE(Shown("Canvas/Loading"));
    // The waits fix the order of leaving: the loading object appears while the tuning scene is
    // still active, and the garage becomes active after that.
    EXPECT_TRUE(world.StepUntil([&] { return world.Find("Canvas/Loading") != nullptr; }, 2.0f));
    EXPECT_EQ(world.activeScene().buildIndex, content::scene::kTuning);
    EXPECT_TRUE(world.StepUntil([&] { return world.activeScene().buildIndex == 1; }, 2.0f));
    EXPECT_EQ(world.activeScene().name, "Garage");
}

TEST_F(TuningScreenTest, WithoutACarTheScreenSaysSoAndStaysSafe) {
    // No catalogue entry for the stored car: nothing to tune, nothing crashes.
    prefs().SetInt("CarID", 57);
    // Placed before the scene loads, because both messages are logged while it starts.
    engine::LogCapture cap(world.log());
    world.LoadSceneNow(content::scene::kTuning);
    world.Step();
    // The calls below go through this pointer, so the test has to stop here if the screen was not
    // created.
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(screen()->car(), nullptr);
    EXPECT_TRUE(cap.Contains("not in the vehicle catalogue"));
    EXPECT_TRUE(cap.Contains("no active player car"));
    for (const char* tile : {"Rims", "Tyres", "Fitment", "BodyPaint", "RimPaint", "Interior"})
        EXPECT_TRUE(Tap(std::string("Canvas/Tiles/") + tile)) << tile;
    screen()->NextButton();
    screen()->PrevButton();
    screen()->SaveColorButton();
    // A few more frames let the work done on each update run without a car as well.
    world.StepFrames(3);
}

}  // namespace
}  // namespace game::testing
