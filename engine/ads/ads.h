#pragma once
// Stand-in of the advertising mediation SDK. The game builds a manager for a configured id,
// initialises it, asks it for rewarded videos and banner views. No ad is ever shown: a test or
// the host plays the ad network's part and reports a rewarded video as completed (or closed
// without reward). When the game has asked for main-thread delivery, events reach it at the
// start of the next frame through the World's main-thread queue, as from the real service;
// otherwise they are raised at once. Everything here is called on the main thread (the host's
// session script runs there too).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"

namespace engine {
class World;
}

namespace engine::ads {

enum class BannerSize { Standard };
enum class BannerPosition {
    TopCenter,
    TopLeft,
    TopRight,
    Center,
    BottomCenter,
    BottomLeft,
    BottomRight
};

class BannerView {
public:
    explicit BannerView(BannerSize size) : size_(size) {}

    void SetPosition(BannerPosition p);
    BannerPosition position() const { return position_; }
    BannerSize size() const { return size_; }
    // Shows and hides the banner; a disposed view does nothing any more.
    void Activate();
    void Deactivate();
    void Dispose();
    bool isActive() const { return active_; }
    bool isDisposed() const { return disposed_; }

private:
    BannerSize size_;
    BannerPosition position_ = BannerPosition::BottomCenter;
    bool active_ = false;
    bool disposed_ = false;
};

class Sdk;

class Manager {
public:
    Manager(Sdk& sdk, std::string id) : sdk_(&sdk), id_(std::move(id)) {}

    const std::string& id() const { return id_; }
    void Initialize() { initialized_ = true; }
    bool isInitialized() const { return initialized_; }

    // Raised when a rewarded video the player watched to its end is reported.
    Event<> onRewardedVideoCompleted;

    // Asks for a rewarded video; false (nothing shown) before Initialize or while one is on.
    bool ShowRewardedAd();
    bool isRewardedShowing() const { return rewardedShowing_; }
    int rewardedRequests() const { return rewardedRequests_; }

    // A banner view of the given size (null before Initialize).
    std::shared_ptr<BannerView> CreateBannerView(BannerSize size);

private:
    friend class Sdk;
    Sdk* sdk_;
    std::string id_;
    bool initialized_ = false;
    bool rewardedShowing_ = false;
    int rewardedRequests_ = 0;
};

class Sdk {
public:
    static Sdk& Of(World& world);
    static Sdk& Current();  // of World::Require()

    // The application's configured manager ids (content or host configuration).
    std::vector<std::string> managerIds;
    std::optional<std::string> firstManagerId() const;

    void SetEventsOnMainThread(bool on) { mainThread_ = on; }
    bool eventsOnMainThread() const { return mainThread_; }

    // The integration check: passes when at least one manager id is configured.
    bool ValidateIntegration();
    int integrationChecks() const { return integrationChecks_; }

    std::shared_ptr<Manager> CreateManager(const std::string& id);

    // --- the ad network's side (tests, host) ---------------------------------------------
    // The rewarded video on screen was watched to the end: its manager raises its completed
    // event. False when no rewarded video is showing.
    bool CompleteRewardedVideo();
    // The rewarded video on screen was closed early: no reward. False when none is showing.
    bool CloseRewardedVideo();
    int rewardedShown() const { return rewardedShown_; }
    int bannerViewsCreated() const { return bannersCreated_; }
    // Banner views neither disposed nor released, and of those the ones shown now.
    int liveBannerCount() const;
    int activeBannerCount() const;

private:
    friend class Manager;
    std::shared_ptr<Manager> Showing() const;

    World* world_ = nullptr;
    bool mainThread_ = false;
    int integrationChecks_ = 0;
    int rewardedShown_ = 0;
    int bannersCreated_ = 0;
    std::vector<std::weak_ptr<Manager>> managers_;
    std::vector<std::weak_ptr<BannerView>> banners_;
};

}  // namespace engine::ads
