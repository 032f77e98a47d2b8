// The advertising object: one per run, rewarded videos paid once each within their allowance,
// the coins added to the stored balance, and one banner at a time.
#include <gtest/gtest.h>

#include <string>

#include "engine/ads/ads.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/ui/label.h"
#include "game/frontend/manager_for_ads.h"
#include "game/garage/t_money.h"

namespace game::testing {
namespace {

using engine::GameObject;

// A scene with the advertising object and its two labels; `copies` of it in the scene.
void AddAds(engine::World& w, int copies) {
    // Both labels belong to the scene and are shared by all copies in it. They go with their
    // scene, so an advertising object that outlives it needs the next scene's labels.
    GameObject* left = w.CreateObject("Left");
    auto* leftLabel = left->AddComponent<engine::Label>();
    auto* money = w.CreateObject("Money")->AddComponent<engine::Label>();
    for (int i = 0; i < copies; ++i) {
        GameObject* go = w.CreateObject("ADS");
        go->set_tag(ManagerForAds::kTag);
        auto* ads = go->AddComponent<ManagerForAds>();
        ads->canShowADS = leftLabel;
        ads->moneyy = money;
    }
}

// The builders run on each load, so every visit to a scene brings new labels and new copies. Index
// 0 holds one advertising object and index 1 holds two.
engine::WorldOptions Options() {
    engine::WorldOptions o;
    o.seed = 9;
    o.buildList = {{"Garage", [](engine::World& w) { AddAds(w, 1); }},
                   {"Twice", [](engine::World& w) { AddAds(w, 2); }}};
    return o;
}

// The SDK and the preferences belong to the world, so no coins, allowance or banner carry over
// between tests.
class Ads : public ::testing::Test {
protected:
    engine::World world{Options()};
    engine::World::Scope scope{world};

    // These values are in place before any scene opens. Tests that need other ones also change
    // them before calling Open, so the advertising object starts with them.
    void SetUp() override {
        sdk().managerIds = {"test-manager"};
        world.prefs().SetInt("Coins", 2000);
        world.prefs().SetInt("canShowAds", 10);
    }
    engine::ads::Sdk& sdk() { return engine::ads::Sdk::Of(world); }
    // Loads the scene and runs one frame, so surplus copies are gone by the time it returns. The
    // result is the live instance, which may have come from an earlier scene and not from the one
    // just loaded.
    ManagerForAds* Open(int buildIndex = 0) {
        world.LoadSceneNow(buildIndex);
        world.Step();
        return ManagerForAds::Instance(world);
    }
    // The player asks for a video and watches it to its end; the event arrives next frame.
    void Watch(ManagerForAds* ads) {
        ads->ShowRewardedVideo(ManagerForAds::kCoinsReward);
        sdk().CompleteRewardedVideo();
        world.Step();
    }
    // Reads the stored balance and not a label, so the checks cover what would survive a restart.
    int Coins() { return world.prefs().GetInt("Coins"); }
    int Left() { return world.prefs().GetInt("canShowAds"); }
    // The path must name an object with a Label, since the result is used without a check. The
    // current world is found through `scope`.
    static std::string Text(const char* path) {
        return engine::World::Require().Find(path)->GetComponent<engine::Label>()->text();
    }
};

TEST_F(Ads, ARewardedVideoPaysFiveThousandAndLowersTheAllowance) {
    ManagerForAds* ads = Open();
    ASSERT_NE(ads, nullptr);
    EXPECT_TRUE(sdk().eventsOnMainThread());
    EXPECT_EQ(sdk().integrationChecks(), 1);
    ads->ShowRewardedVideo(ManagerForAds::kCoinsReward);
    ASSERT_TRUE(sdk().CompleteRewardedVideo());
    EXPECT_EQ(Coins(), 2000) << "paid on the main thread's next frame, not inside the SDK";
    world.Step();
    EXPECT_EQ(Coins(), 7000);
    EXPECT_EQ(Left(), 9);
    EXPECT_EQ(Text("Money"), "7,000 $");
    EXPECT_EQ(Text("Left"), "9");
}

// Ten videos bring 2000 + 10 * 5000 = 52000 and lower the allowance from 10 to 0.
TEST_F(Ads, TenVideosEmptyTheAllowanceAndThenNoneIsShown) {
    ManagerForAds* ads = Open();
    for (int i = 0; i < 10; ++i)
        Watch(ads);
    EXPECT_EQ(Coins(), 52000);
    EXPECT_EQ(Left(), 0);
    // The count before the refused request; comparing with it shows that no video was started, not
    // merely that none was paid.
    const int shown = sdk().rewardedShown();
    ads->ShowRewardedVideo(ManagerForAds::kCoinsReward);
    EXPECT_EQ(sdk().rewardedShown(), shown);
    // False here means the SDK has no video on show to complete.
    EXPECT_FALSE(sdk().CompleteRewardedVideo());
    world.Step();
    EXPECT_EQ(Coins(), 52000);
    EXPECT_EQ(Left(), 0);
}

TEST_F(Ads, ANegativeAllowanceIsRefusedAndNeverGoesLower) {
    // A test for exactly zero would let -3 through, so the refusal has to cover everything below
    // one.
    world.prefs().SetInt("canShowAds", -3);
    ManagerForAds* ads = Open();
    ads->ShowRewardedVideo(ManagerForAds::kCoinsReward);
    EXPECT_EQ(sdk().rewardedShown(), 0);
    world.Step();
    EXPECT_EQ(Left(), -3);
    EXPECT_EQ(Coins(), 2000);
}

// The event is raised directly on the manager, without the SDK's wait for the next frame, so the
// balance is checked with no Step. One request was made, so two completions pay 5000 once and use
// one of the ten.
TEST_F(Ads, ACompletionReportedTwiceForOneVideoPaysOnce) {
    ManagerForAds* ads = Open();
    ads->ShowRewardedVideo(ManagerForAds::kCoinsReward);
    // The service raising its event twice for the same video.
    ads->manager()->onRewardedVideoCompleted.Invoke();
    ads->manager()->onRewardedVideoCompleted.Invoke();
    EXPECT_EQ(Coins(), 7000);
    EXPECT_EQ(Left(), 9);
}

TEST_F(Ads, AnotherRewardNamePaysNothing) {
    ManagerForAds* ads = Open();
    // The video is shown and completed as usual; only the name given here decides that neither
    // coins nor allowance change.
    ads->ShowRewardedVideo("SkipLevel");
    sdk().CompleteRewardedVideo();
    world.Step();
    EXPECT_EQ(Coins(), 2000);
    EXPECT_EQ(Left(), 10);
}

TEST_F(Ads, TwoInOneSceneAndACopyInEachLaterScenePayOnce) {
    ManagerForAds* ads = Open(1);
    ASSERT_NE(ads, nullptr);
    // Scene 1 creates two objects with this tag, and one must be left after its first frame.
    EXPECT_EQ(world.FindGameObjectsWithTag("ADS").size(), 1u);
    Watch(ads);
    EXPECT_EQ(Coins(), 7000);
    // Later scenes bring their copies, which go at once without touching the live handler.
    Open(0);
    Open(1);
    EXPECT_EQ(ManagerForAds::Instance(world), ads);
    EXPECT_EQ(world.FindGameObjectsWithTag("ADS").size(), 1u);
    // A copy that left its handler behind would raise this count and could pay again for the same
    // video. With one handler, two videos give 2000 + 2 * 5000 = 12000 and an allowance of 8.
    EXPECT_EQ(ads->manager()->onRewardedVideoCompleted.runtimeCount(), 1);
    Watch(ads);
    EXPECT_EQ(Coins(), 12000);
    EXPECT_EQ(Left(), 8);
    // The live object now shows on the labels of the scene on show.
    EXPECT_EQ(Text("Left"), "8");
}

TEST_F(Ads, ARewardWhileAWalletIsAliveIsNotLostByTheWallet) {
    ManagerForAds* ads = Open();
    GameObject* go = world.CreateObject("Wallet");
    auto* wallet = go->AddComponent<T_Money>();
    wallet->totalMoneyText = go->AddComponent<engine::Label>();
    // The wallet has its first frame while the balance is still 2000, before the reward arrives.
    world.Step();
    Watch(ads);
    // The argument is a change, not a new total. It must apply to the stored 7000, giving 6500; a
    // wallet working from the 2000 it started with would store 1500 and lose the reward.
    wallet->SetMoney(-500);
    EXPECT_EQ(Coins(), 6500);
    world.Step();
    EXPECT_EQ(wallet->totalMoneyText->text(), "6,500 $");
}

TEST_F(Ads, ShowingTheBannerTwiceKeepsOneBanner) {
    ManagerForAds* ads = Open();
    ads->ShowBanner();
    // The first banner is kept so that it can still be asked whether it was disposed after the
    // second call replaces it.
    auto first = ads->banner();
    ads->ShowBanner();
    EXPECT_TRUE(first->isDisposed());
    EXPECT_EQ(sdk().liveBannerCount(), 1);
    EXPECT_EQ(sdk().activeBannerCount(), 1);
    EXPECT_EQ(ads->banner()->position(), engine::ads::BannerPosition::TopCenter);
    ads->HideBanner();
    EXPECT_EQ(sdk().liveBannerCount(), 0);
    EXPECT_EQ(ads->banner(), nullptr);
}

TEST_F(Ads, WithoutAConfiguredManagerVideosAndBannersDoNothing) {
    // Cleared before Open, so the advertising object starts with no manager to create.
    sdk().managerIds.clear();
    ManagerForAds* ads = Open();
    ads->ShowRewardedVideo(ManagerForAds::kCoinsReward);
    ads->ShowBanner();
    EXPECT_EQ(sdk().rewardedShown(), 0);
    // Counts views ever created, so a banner made and then hidden would fail here too.
    EXPECT_EQ(sdk().bannerViewsCreated(), 0);
}

}  // namespace
}  // namespace game::testing
