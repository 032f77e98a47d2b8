/*
 * Checks rewarded videos and banner views of the ads SDK that belongs to a World. The fixture
 * configures two manager ids, and Started() hands out an initialised manager with main-thread
 * events switched on. A test shows an ad through the manager, then plays the viewer's part through
 * the Sdk by completing or closing it. The completion reaches the listeners at the next World
 * step, or at once when main-thread delivery is off.
 */
#include <gtest/gtest.h>

#include "engine/ads/ads.h"
#include "engine/core/world.h"

namespace engine {
namespace {

struct AdsTest : ::testing::Test {
    World w;
    // Bound to the World above, so w has to stay declared before it.
    ads::Sdk& sdk = ads::Sdk::Of(w);
    void SetUp() override { sdk.managerIds = {"app-key-1", "app-key-2"}; }
    std::shared_ptr<ads::Manager> Started() {
        sdk.SetEventsOnMainThread(true);
        auto m = sdk.CreateManager(*sdk.firstManagerId());
        m->Initialize();
        return m;
    }
};

TEST_F(AdsTest, ManagerForTheFirstConfiguredIdAndIntegrationCheck) {
    EXPECT_TRUE(sdk.ValidateIntegration());
    auto m = sdk.CreateManager(*sdk.firstManagerId());
    EXPECT_EQ(m->id(), "app-key-1");
    EXPECT_FALSE(m->isInitialized());
    EXPECT_FALSE(m->ShowRewardedAd());  // not initialised: nothing shown
    EXPECT_EQ(sdk.rewardedShown(), 0);
    sdk.managerIds.clear();
    EXPECT_FALSE(sdk.firstManagerId().has_value());
    EXPECT_FALSE(sdk.ValidateIntegration());
    // The failed check is counted as well as the one that passed.
    EXPECT_EQ(sdk.integrationChecks(), 2);
}

TEST_F(AdsTest, CompletionIsDeliveredOnTheMainThreadAtTheNextFrame) {
    auto m = Started();
    int rewards = 0;
    int id = m->onRewardedVideoCompleted.AddListener([&] { ++rewards; });
    EXPECT_FALSE(sdk.CompleteRewardedVideo());  // nothing on screen
    EXPECT_TRUE(m->ShowRewardedAd());
    EXPECT_FALSE(m->ShowRewardedAd());  // one at a time
    EXPECT_TRUE(m->isRewardedShowing());
    EXPECT_TRUE(sdk.CompleteRewardedVideo());
    // The completion is waiting for the main thread here; the Step below delivers it.
    EXPECT_EQ(rewards, 0);
    w.Step();
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(sdk.CompleteRewardedVideo());  // completes once

    // Closed early: no reward.
    EXPECT_TRUE(m->ShowRewardedAd());
    EXPECT_TRUE(sdk.CloseRewardedVideo());
    w.Step();
    EXPECT_EQ(rewards, 1);

    // Without main-thread delivery the event comes at once; an unsubscribed handler hears none.
    sdk.SetEventsOnMainThread(false);
    m->ShowRewardedAd();
    sdk.CompleteRewardedVideo();
    EXPECT_EQ(rewards, 2);
    m->onRewardedVideoCompleted.RemoveListener(id);
    m->ShowRewardedAd();
    sdk.CompleteRewardedVideo();
    EXPECT_EQ(rewards, 2);
    // The four are the first video, the one closed early and the two without main-thread delivery.
    // The attempt refused while a video was showing is not counted.
    EXPECT_EQ(m->rewardedRequests(), 4);
}

TEST_F(AdsTest, ManagerGoneBeforeDeliveryIsHarmless) {
    auto m = Started();
    int rewards = 0;
    m->onRewardedVideoCompleted.AddListener([&] { ++rewards; });
    m->ShowRewardedAd();
    sdk.CompleteRewardedVideo();
    // Drops the test's pointer while the completion is still waiting, so the Step finds no manager
    // to tell and the listener is not called.
    m.reset();
    w.Step();
    EXPECT_EQ(rewards, 0);
}

TEST_F(AdsTest, BannerViewsShowHideAndDispose) {
    auto m = Started();
    auto banner = m->CreateBannerView(ads::BannerSize::Standard);
    ASSERT_NE(banner, nullptr);
    banner->SetPosition(ads::BannerPosition::TopCenter);
    banner->Activate();
    EXPECT_EQ(banner->position(), ads::BannerPosition::TopCenter);
    EXPECT_EQ(sdk.activeBannerCount(), 1);

    // Showing again disposes the first before taking a second.
    banner->Deactivate();
    banner->Dispose();
    auto second = m->CreateBannerView(ads::BannerSize::Standard);
    second->Activate();
    // The test still holds the first banner, but a disposed view no longer counts as live.
    EXPECT_EQ(sdk.liveBannerCount(), 1);
    EXPECT_EQ(sdk.activeBannerCount(), 1);
    EXPECT_EQ(sdk.bannerViewsCreated(), 2);
    banner->Activate();  // a disposed view stays down
    EXPECT_FALSE(banner->isActive());
    // Letting go of the last pointer takes the view down without a call to Dispose.
    second.reset();
    EXPECT_EQ(sdk.liveBannerCount(), 0);

    // This manager was never initialised, so it gives no banner, just as it would show no rewarded
    // ad.
    auto idle = sdk.CreateManager("app-key-2");
    EXPECT_EQ(idle->CreateBannerView(ads::BannerSize::Standard), nullptr);
}

}  // namespace
}  // namespace engine
