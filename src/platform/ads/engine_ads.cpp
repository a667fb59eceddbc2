/*
 * Keeps one link per engine in the engine's context. Looking up and plugging both go through it,
 * so whichever comes first creates the slot and the hook that delivers answers.
 */
#include "platform/ads/engine_ads.h"

#include "platform/ads/rewarded_ads.h"
#include "platform/engine/engine.h"

namespace qm {

// Defined here because the unique_ptr needs the complete NoRewardedAds type.
RewardedAdsLink::RewardedAdsLink() = default;
RewardedAdsLink::~RewardedAdsLink() = default;

RewardedAds& RewardedAdsLink::network() {
    if (plugged_) return *plugged_;
    if (!none_) none_ = std::make_unique<NoRewardedAds>();
    return *none_;
}

RewardedAds* RewardedAdsLink::answering() const {
    if (plugged_) return plugged_;
    return none_.get();
}

namespace {

// The engine's context slot. The frame hook goes with the engine (never removed: the slot dies while the
// engine is torn down).
struct EngineAdsSlot {
    std::shared_ptr<RewardedAdsLink> link = std::make_shared<RewardedAdsLink>();
};

}  // namespace

std::shared_ptr<RewardedAdsLink> rewardedAdsLink(Engine& engine) {
    // Returning early for an existing slot also keeps the hook from being added twice.
    if (EngineAdsSlot* slot = engine.context().find<EngineAdsSlot>()) return slot->link;
    EngineAdsSlot& slot = engine.context().emplace<EngineAdsSlot>();
    engine.addFrameHook([&engine] {
        // Looked up again in each frame, so a hook that runs after the slot is gone does nothing.
        const EngineAdsSlot* s = engine.context().find<EngineAdsSlot>();
        if (RewardedAds* network = s ? s->link->answering() : nullptr) network->deliverPending();
    });
    return slot.link;
}

RewardedAds& rewardedAds(Engine& engine) {
    return rewardedAdsLink(engine)->network();
}

void plugRewardedAds(Engine& engine, RewardedAds* network) {
    rewardedAdsLink(engine)->plug(network);
}

}  // namespace qm
