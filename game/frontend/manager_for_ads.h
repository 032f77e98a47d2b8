#pragma once
// The game's one advertising object (tag "ADS"), alive for the whole process: it starts the
// advertising service, shows rewarded videos and pays their reward, and shows and hides a
// banner at the top centre of the screen.
//
// The only reward is "CoinsReward": 5000 coins added to the stored balance, and one rewarded
// video fewer left under "canShowAds". A reward is paid once per video asked for: a video is
// not asked for when none are left, the count never goes below 0, and a second completion
// report for the same video pays nothing.
//
// One per World: a copy that arrives with a later scene (or a second one in the same scene)
// hands the live object its labels, goes away at once and never touches the service, so it
// can neither subscribe a second handler nor remove the live one's.
#include <memory>
#include <string>

#include "engine/ads/ads.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/label.h"

namespace game {

class ManagerForAds : public engine::Component {
    ENGINE_COMPONENT(ManagerForAds)
public:
    ManagerForAds() = default;
    // A copy takes the editor values only: it has subscribed to nothing.
    ManagerForAds(const ManagerForAds& o)
        : engine::Component(o), canShowADS(o.canShowADS), moneyy(o.moneyy) {}

    static constexpr const char* kTag = "ADS";
    static constexpr const char* kCoinsReward = "CoinsReward";
    static constexpr int kRewardCoins = 5000;
    static constexpr const char* kAllowanceKey = "canShowAds";

    // --- editor values: labels of the garage screen, skipped once gone ----------------------
    engine::Ref<engine::Label> canShowADS;  // rewarded videos left
    engine::Ref<engine::Label> moneyy;      // the balance

    std::string _currentMethods;  // the reward of the video last asked for

    // The live advertising object of a World, if any.
    static ManagerForAds* Instance(engine::World& world);

    void ShowRewardedVideo(std::string rewardName);
    void ShowBanner();
    void HideBanner();

    // The service's manager, once started (shared by the World's advertising object).
    std::shared_ptr<engine::ads::Manager> manager() const;
    std::shared_ptr<engine::ads::BannerView> banner() const;
    // Whether a rewarded video has been asked for and not yet paid.
    bool rewardPending() const { return rewardPending_; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnRewardedVideoCompleted();

    bool live_ = false;  // this is the World's advertising object
    int listener_ = 0;   // our handler on the manager's completion event, 0 when none
    bool rewardPending_ = false;
};

}  // namespace game
