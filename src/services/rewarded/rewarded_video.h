#pragma once
// RewardedVideo: the one component that talks to the advertising network. Whoever wants to pay the player for
// watching a video posts msg::RewardRequest naming the reward notification (a string, or nothing); this
// component keeps the name, shows its placement when the network has it ready, and when the video was
// watched to the end posts that name on the bus, as its sender, with no data. The granting is done by the
// components observing that name; nothing here touches the saved state.
//
// Requests do not queue: each one overwrites the name, and the video that finishes next pays the latest.
// A request with no name still shows a video, whose end then posts an empty name (which the bus refuses
// with its null-name line). Not ready, failed and skipped send one analytics event each and pay nothing.
//
// One lives in the main menu and one in the game scene. At its first frame it registers for
// msg::RewardRequest, takes itself off the network's listeners and puts itself back (so it is there exactly
// once even when started again), and initialises the network; when destroyed it leaves the listeners.
#include <memory>
#include <optional>
#include <string>

#include "core/bus/notification.h"
#include "core/bus/notification_names.h"
#include "platform/ads/engine_ads.h"
#include "platform/ads/rewarded_ads.h"
#include "platform/object/component.h"

class RewardedVideo : public qm::Behaviour<RewardedVideo>, public qm::RewardedAdsListener {
  public:
    static void declareHandlers(qm::HandlerTable::Builder<RewardedVideo>& t) {
        t.on(msg::RewardRequest, &RewardedVideo::RewardRequest);
    }

    // The game's identifier at the network (this build's deployment setting) and the placement
    // "rewardedVideo".
    RewardedVideo();
    RewardedVideo(std::string gameIdIn, std::string placementId);

    std::string gameId;
    std::string myPlacementId;
    bool testMode = false;
    std::optional<std::string> rewardType;

    void RewardRequest(const Notification& n);
    void ShowRewardedVideo();

    void onAdsReady(const std::string& placementId) override;
    void onAdsError(const std::string& message) override;
    void onAdsStart(const std::string& placementId) override;
    void onAdsFinish(const std::string& placementId, qm::ShowResult result) override;

    void start() override;
    void onDestroy() override;

  private:
    // The engine's link to its network, kept to leave the network at onDestroy (the engine may have dropped
    // the link by then).
    std::shared_ptr<qm::RewardedAdsLink> ads_;
};

// This build's identifier at the advertising network (the CMake cache value QM_AD_GAME_ID).
const std::string& adGameId();
// The placement every reward is shown in.
inline constexpr const char* kRewardedPlacement = "rewardedVideo";
