/*
 * Imitates the ad service in memory: an initialized manager accepts rewarded videos and hands out
 * banners, while the World's Sdk counts them and reports how a video ended. The Sdk holds managers
 * and banners weakly, so they live only as long as other owners keep them. A granted request marks
 * its manager as showing; completing or closing clears the mark, but only completing raises the
 * event.
 */
#include "engine/ads/ads.h"

#include "engine/core/world.h"

namespace engine::ads {

void BannerView::SetPosition(BannerPosition p) {
    if (!disposed_) position_ = p;
}

void BannerView::Activate() {
    if (!disposed_) active_ = true;
}

void BannerView::Deactivate() {
    active_ = false;
}

void BannerView::Dispose() {
    active_ = false;
    disposed_ = true;
}

bool Manager::ShowRewardedAd() {
    if (!initialized_ || rewardedShowing_) return false;
    rewardedShowing_ = true;
    ++rewardedRequests_;
    ++sdk_->rewardedShown_;
    return true;
}

std::shared_ptr<BannerView> Manager::CreateBannerView(BannerSize size) {
    if (!initialized_) return nullptr;
    auto view = std::make_shared<BannerView>(size);
    sdk_->banners_.push_back(view);
    ++sdk_->bannersCreated_;
    return view;
}

Sdk& Sdk::Of(World& world) {
    auto& s = world.Get<Sdk>();
    s.world_ = &world;
    return s;
}

Sdk& Sdk::Current() {
    return Of(World::Require());
}

std::optional<std::string> Sdk::firstManagerId() const {
    if (managerIds.empty()) return std::nullopt;
    return managerIds.front();
}

bool Sdk::ValidateIntegration() {
    ++integrationChecks_;
    return !managerIds.empty();
}

std::shared_ptr<Manager> Sdk::CreateManager(const std::string& id) {
    auto m = std::make_shared<Manager>(*this, id);
    std::erase_if(managers_, [](const std::weak_ptr<Manager>& w) { return w.expired(); });
    managers_.push_back(m);
    return m;
}

// Searches from the newest manager back, so with two videos on, the later created manager's video
// ends first.
std::shared_ptr<Manager> Sdk::Showing() const {
    for (auto it = managers_.rbegin(); it != managers_.rend(); ++it)
        if (auto m = it->lock(); m && m->rewardedShowing_) return m;
    return nullptr;
}

bool Sdk::CompleteRewardedVideo() {
    auto m = Showing();
    if (!m) return false;
    // Cleared before the event goes out, so that a handler can ask for the next video at once.
    m->rewardedShowing_ = false;
    // Held weakly so that a queued delivery lapses if the manager is released before the queue
    // runs.
    std::weak_ptr<Manager> weak = m;
    auto deliver = [weak] {
        if (auto live = weak.lock()) live->onRewardedVideoCompleted.Invoke();
    };
    if (mainThread_ && world_)
        world_->mainQueue().Post(deliver);
    else
        deliver();
    return true;
}

bool Sdk::CloseRewardedVideo() {
    auto m = Showing();
    if (!m) return false;
    m->rewardedShowing_ = false;
    return true;
}

int Sdk::liveBannerCount() const {
    int n = 0;
    for (auto& w : banners_)
        if (auto b = w.lock(); b && !b->isDisposed()) ++n;
    return n;
}

int Sdk::activeBannerCount() const {
    int n = 0;
    for (auto& w : banners_)
        if (auto b = w.lock(); b && b->isActive()) ++n;
    return n;
}

}  // namespace engine::ads
