/*
 * Registers one advertising object per World, pays for completed rewarded videos and manages a
 * single banner. Awake decides which object is live; Start then creates the manager if there is
 * none and subscribes the completion handler that OnDestroy removes. The manager and banner sit in
 * state shared through the World, not in the component. A reward runs from ShowRewardedVideo,
 * which records its name and raises a pending flag, to the handler, which lowers the flag and
 * pays.
 */
#include "game/frontend/manager_for_ads.h"

#include <algorithm>

#include "engine/core/prefs.h"
#include "engine/core/text.h"
#include "engine/core/world.h"
#include "game/garage/t_money.h"

namespace game {

namespace {

// What the World's advertising object shares: the service's manager and the banner shown.
struct AdsState {
    engine::Ref<ManagerForAds> live;
    std::shared_ptr<engine::ads::Manager> manager;
    std::shared_ptr<engine::ads::BannerView> lastAdView;
};

}  // namespace

ManagerForAds* ManagerForAds::Instance(engine::World& world) {
    return world.Get<AdsState>().live.get();
}

std::shared_ptr<engine::ads::Manager> ManagerForAds::manager() const {
    return world().Get<AdsState>().manager;
}

std::shared_ptr<engine::ads::BannerView> ManagerForAds::banner() const {
    return world().Get<AdsState>().lastAdView;
}

void ManagerForAds::Awake() {
    engine::World& w = world();
    AdsState& st = w.Get<AdsState>();
    if (ManagerForAds* other = st.live.get(); other && other != this) {
        // The garage screen that brought this copy is the one on show now.
        if (canShowADS) other->canShowADS = canShowADS;
        if (moneyy) other->moneyy = moneyy;
        // live_ stays false in this copy, so its Start and OnDestroy return before touching the
        // shared state.
        w.Destroy(gameObject());
        return;
    }
    st.live = this;
    live_ = true;
    w.DontDestroyOnLoad(gameObject());
}

void ManagerForAds::Start() {
    if (!live_) return;
    engine::World& w = world();
    engine::ads::Sdk& sdk = engine::ads::Sdk::Of(w);
    sdk.SetEventsOnMainThread(true);
    sdk.ValidateIntegration();
    AdsState& st = w.Get<AdsState>();
    // A manager already in the shared state is reused; only the handler is added anew.
    if (!st.manager) {
        std::optional<std::string> id = sdk.firstManagerId();
        if (!id) {
            // The manager stays null here, so the video and banner calls return without asking for
            // anything.
            w.log().Warning("Advertising: no manager id is configured; no videos or banners");
            return;
        }
        st.manager = sdk.CreateManager(*id);
        st.manager->Initialize();
    }
    listener_ =
        st.manager->onRewardedVideoCompleted.AddListener([this] { OnRewardedVideoCompleted(); });
}

void ManagerForAds::OnDestroy() {
    if (!live_) return;
    AdsState& st = world().Get<AdsState>();
    if (st.manager && listener_ != 0)
        st.manager->onRewardedVideoCompleted.RemoveListener(listener_);
    listener_ = 0;
    // Clears the slot only when it holds this object or nothing, so another object's registration
    // stays.
    if (st.live.get() == this || !st.live) st.live = nullptr;
}

void ManagerForAds::ShowRewardedVideo(std::string rewardName) {
    _currentMethods = std::move(rewardName);
    engine::World& w = world();
    std::shared_ptr<engine::ads::Manager> m = w.Get<AdsState>().manager;
    if (!m) return;
    if (_currentMethods == kCoinsReward && w.prefs().GetInt(kAllowanceKey, 0) <= 0) return;
    if (m->ShowRewardedAd()) rewardPending_ = true;
}

void ManagerForAds::OnRewardedVideoCompleted() {
    if (!rewardPending_) return;
    // Lowered before the reward name is compared, so a completion for another name also uses up
    // the request.
    rewardPending_ = false;
    if (_currentMethods != kCoinsReward) return;
    engine::World& w = world();
    engine::PlayerPrefs& prefs = w.prefs();
    const int coins = T_Money::AddToStored(w, kRewardCoins);
    if (engine::Label* l = moneyy.get()) l->set_text(engine::text::FormatMoney(coins) + " $");
    // 3 left becomes 2, and 0 stays 0.
    const int left = std::max(0, prefs.GetInt(kAllowanceKey, 0) - 1);
    prefs.SetInt(kAllowanceKey, left);
    if (engine::Label* l = canShowADS.get()) l->set_text(std::to_string(left));
}

void ManagerForAds::ShowBanner() {
    // Releases the previous banner first, since the assignment below replaces the stored pointer
    // to it.
    HideBanner();
    AdsState& st = world().Get<AdsState>();
    if (!st.manager) return;
    st.lastAdView = st.manager->CreateBannerView(engine::ads::BannerSize::Standard);
    if (!st.lastAdView) return;
    st.lastAdView->SetPosition(engine::ads::BannerPosition::TopCenter);
    st.lastAdView->Activate();
}

void ManagerForAds::HideBanner() {
    AdsState& st = world().Get<AdsState>();
    if (!st.lastAdView) return;
    st.lastAdView->Deactivate();
    // A caller still holding the pointer from banner() keeps a disposed view.
    st.lastAdView->Dispose();
    st.lastAdView = nullptr;
}

}  // namespace game
