/*
 * Carries a reward request from the bus to the ad network and the video's outcome back to the bus
 * or to analytics. start() hooks up both ends, and the handler and the network callbacks then do
 * the rest. The name waits in rewardType between RewardRequest() and onAdsFinish(), which reads it
 * without clearing it.
 */
#include "services/rewarded/rewarded_video.h"

#include "core/bus/notification_center.h"
#include "platform/ads/engine_ads.h"
#include "platform/engine/engine.h"
#include "platform/services/analytics.h"

const std::string& adGameId() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::string id = QM_AD_GAME_ID;
    return id;
}

RewardedVideo::RewardedVideo() : RewardedVideo(adGameId(), kRewardedPlacement) {}

RewardedVideo::RewardedVideo(std::string gameIdIn, std::string placementId)
    : gameId(std::move(gameIdIn)), myPlacementId(std::move(placementId)) {}

void RewardedVideo::start() {
    Bus().AddObserver(this, msg::RewardRequest);
    ads_ = qm::rewardedAdsLink(engine());
    qm::RewardedAds& ads = ads_->network();
    ads.removeListener(this);
    ads.addListener(this);
    // Comes after addListener(), so a callback raised during initialisation already finds this
    // component registered.
    ads.initialize(gameId, testMode);
}

void RewardedVideo::onDestroy() {
    // ads_ is still null when the object is destroyed before its first frame.
    if (ads_) ads_->network().removeListener(this);
}

void RewardedVideo::RewardRequest(const Notification& n) {
    if (const std::string* name = n.text())
        rewardType = *name;
    else
        rewardType.reset();
    ShowRewardedVideo();
}

void RewardedVideo::ShowRewardedVideo() {
    qm::RewardedAds& ads = qm::rewardedAds(engine());
    if (ads.isReady(myPlacementId)) {
        ads.show(myPlacementId);
    } else {
        engine().analytics().event("AD-Error: Rewarded video Not Ready");
    }
}

void RewardedVideo::onAdsReady(const std::string& /*placementId*/) {}
void RewardedVideo::onAdsError(const std::string& /*message*/) {}
void RewardedVideo::onAdsStart(const std::string& /*placementId*/) {}

void RewardedVideo::onAdsFinish(const std::string& /*placementId*/, qm::ShowResult result) {
    switch (result) {
        case qm::ShowResult::Failed:
            engine().analytics().event("AD-Error: Failed Ad");
            break;
        case qm::ShowResult::Skipped:
            engine().analytics().event("AD-Error: Skipped Ad");
            break;
        case qm::ShowResult::Finished:
            // An absent name posts an empty one, which the bus refuses with its null-name line.
            Bus().PostNotification(this, rewardType ? *rewardType : std::string());
            break;
    }
}
