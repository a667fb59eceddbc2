#pragma once
// The rewarded-video network of an engine. Whoever makes the network plugs it in (the game's main, the bot,
// a test); everyone else looks it up here. Without one plugged in, the engine's own NoRewardedAds answers:
// nothing is ever ready and every show fails.
//
// The first plugging or look-up on an engine registers one of its frame hooks (Engine::addFrameHook), which
// hands the network's queued answers to its listeners (RewardedAds::deliverPending) in every frame once the
// input is delivered: so the engine itself knows nothing of advertising. A plugged network must outlive its
// plugging: unplug it (null) or destroy the engine first.
#include <memory>

namespace qm {

class Engine;
class NoRewardedAds;
class RewardedAds;

// The engine's link to its network: the one plugged in, else its own NoRewardedAds.
class RewardedAdsLink {
  public:
    RewardedAdsLink();
    ~RewardedAdsLink();
    RewardedAdsLink(const RewardedAdsLink&) = delete;
    RewardedAdsLink& operator=(const RewardedAdsLink&) = delete;

    RewardedAds& network();
    void plug(RewardedAds* network) { plugged_ = network; }
    // The network plugged in or made for lack of one so far, or null: whose answers the frame hook delivers.
    RewardedAds* answering() const;

  private:
    RewardedAds* plugged_ = nullptr;
    std::unique_ptr<NoRewardedAds> none_;  // made the first time it must answer
};

RewardedAds& rewardedAds(Engine& engine);
void plugRewardedAds(Engine& engine, RewardedAds* network);
// The link itself, for a listener that leaves the network in its onDestroy: the engine drops its context
// slots before its scenes' objects are torn down, so a listener keeps the link (and through it the network
// then plugged in, or the engine's own) to leave it then.
std::shared_ptr<RewardedAdsLink> rewardedAdsLink(Engine& engine);

}  // namespace qm
