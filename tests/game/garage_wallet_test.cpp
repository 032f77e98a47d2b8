/*
 * Checks the wallet: how it formats its label, how it changes the balance and which sound it
 * plays. The stored Coins value is the real balance, and totalMoney and the label follow it. Tests
 * therefore write Coins directly, as a reward would, and then either step the world or change the
 * money through the wallet. A wallet has to be stepped once after AddWallet before its start-up
 * results can be read.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "garage_fixture.h"

namespace game::testing {
namespace {

struct LabelCase {
    long long amount;
    const char* shown;
};

// Grouping depends on the amount being above 50, not on its length. That is why -1000 keeps plain
// digits while 1000 becomes 1,000.
TEST(Wallet, LabelShowsPlainDigitsUpToFiftyAndGroupsFromFiftyOne) {
    const std::vector<LabelCase> cases{
        {0, "0 $"},        {1, "1 $"},          {50, "50 $"},
        {51, "51 $"},      {999, "999 $"},      {1000, "1,000 $"},
        {2000, "2,000 $"}, {10050, "10,050 $"}, {1234567, "1,234,567 $"},
        {-5, "-5 $"},      {-1000, "-1000 $"},  {2147483647, "2,147,483,647 $"},
    };
    for (const LabelCase& c : cases)
        EXPECT_EQ(T_Money::FormatLabel(c.amount), c.shown) << c.amount;
}

class WalletTest : public GarageFixture {};

TEST_F(WalletTest, StartLoadsTheStoredBalanceAndShowsIt) {
    prefs().SetInt("Coins", 1000);
    T_Money* money = AddWallet();
    world.Step();
    EXPECT_EQ(money->totalMoney, 1000);
    EXPECT_EQ(LabelOf(money), "1,000 $");

    // No stored balance reads as 0.
    prefs().DeleteKey("Coins");
    // A second wallet is needed because the missing key has to be met at start-up.
    T_Money* fresh = AddWallet("Other");
    world.Step();
    EXPECT_EQ(fresh->GetMoney(), 0);
    EXPECT_EQ(LabelOf(fresh), "0 $");
}

TEST_F(WalletTest, ChangesKeepCoinsThatRewardsAddedToTheStore) {
    prefs().SetInt("Coins", 100);
    T_Money* money = AddWallet();
    world.Step();
    ASSERT_EQ(money->totalMoney, 100);

    // A rewarded video adds to the store directly, behind the wallet's back.
    prefs().SetInt("Coins", prefs().GetInt("Coins") + 500);
    // The argument is a change, not a new balance: 100 + 500 - 50 = 550. Working from the wallet's
    // own 100 would give 50 and lose the reward.
    money->SetMoney(-50);
    EXPECT_EQ(prefs().GetInt("Coins"), 550);
    EXPECT_EQ(money->GetMoney(), 550);
    EXPECT_EQ(LabelOf(money), "550 $");

    prefs().SetInt("Coins", prefs().GetInt("Coins") + 10000);
    money->ChangeMoney(25);
    // ChangeMoney adds to the stored value in the same way: 550 + 10000 + 25 = 10575.
    EXPECT_EQ(prefs().GetInt("Coins"), 10575);
}

TEST_F(WalletTest, LabelFollowsCoinsAddedToTheStore) {
    prefs().SetInt("Coins", 40);
    T_Money* money = AddWallet();
    world.Step();
    ASSERT_EQ(LabelOf(money), "40 $");
    prefs().SetInt("Coins", 10040);
    // No wallet method is called here; a world step alone has to bring in the new balance.
    world.Step();
    EXPECT_EQ(LabelOf(money), "10,040 $");
    EXPECT_EQ(money->totalMoney, 10040);
}

TEST_F(WalletTest, BalanceHasNoLowerBoundButStaysInsideTheIntRange) {
    T_Money* money = AddWallet();
    world.Step();
    money->SetMoney(-30);
    EXPECT_EQ(prefs().GetInt("Coins"), -30);
    EXPECT_EQ(LabelOf(money), "-30 $");

    // Adding 10 to max - 1 would pass the int limit by 9, so the sum must stop at the limit
    // instead of wrapping to a negative balance. The lower end mirrors this.
    prefs().SetInt("Coins", std::numeric_limits<int>::max() - 1);
    money->SetMoney(10);
    EXPECT_EQ(prefs().GetInt("Coins"), std::numeric_limits<int>::max());
    prefs().SetInt("Coins", std::numeric_limits<int>::min() + 1);
    money->SetMoney(-10);
    EXPECT_EQ(prefs().GetInt("Coins"), std::numeric_limits<int>::min());
}

TEST_F(WalletTest, ChangesAreLeftToTheFlushAtPauseOrQuit) {
    T_Money* money = AddWallet();
    world.Step();
    // Counted after the wallet has started, so only saves caused by the two changes would show.
    int saves = prefs().saveCount();
    money->SetMoney(100);
    money->SetMoney(-20);
    EXPECT_EQ(prefs().saveCount(), saves);
}

TEST_F(WalletTest, PlayAudioFiresTheBuySoundForZeroAndTheErrorSoundOtherwise) {
    T_Money* money = AddWallet();
    // The source has to be on the object before the step below, after which the wallet is expected
    // to hold it.
    auto* source = money->gameObject()->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    money->buyClip = engine::AudioClip::Create("Buy");
    money->errorClip = engine::AudioClip::Create("Error");
    world.Step();
    ASSERT_EQ(money->audioSource.get(), source);
    for (int id : {0, 1, -1, 7})
        money->PlayAudio(id);
    // The list is in call order: only id 0 gives the buy sound, and 1, -1 and 7 each give the
    // error sound.
    EXPECT_EQ(source->oneShots(), (std::vector<std::string>{"Buy", "Error", "Error", "Error"}));
}

TEST_F(WalletTest, PlayAudioWithoutASourceDoesNothing) {
    T_Money* money = AddWallet();
    world.Step();
    EXPECT_EQ(money->audioSource.get(), nullptr);
    money->PlayAudio(0);  // must not crash
}

}  // namespace
}  // namespace game::testing
