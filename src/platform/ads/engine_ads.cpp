#include "platform/ads/engine_ads.h"

#include <memory>

#include "platform/ads/rewarded_ads.h"
#include "platform/engine/engine.h"

namespace qm {
namespace {

// Kept in the engine's context slots. The frame hook goes with the engine (never removed: the slot dies
// while the engine is torn down).
struct EngineAds {
    RewardedAds* plugged = nullptr;
    std::shared_ptr<NoRewardedAds> none;  // made the first time it must answer
};

EngineAds& linkOf(Engine& engine) {
    if (EngineAds* link = engine.context().find<EngineAds>()) return *link;
    EngineAds& link = engine.context().emplace<EngineAds>();
    engine.addFrameHook([&engine] {
        EngineAds* l = engine.context().find<EngineAds>();
        if (!l) return;
        if (l->plugged)
            l->plugged->deliverPending();
        else if (l->none)
            l->none->deliverPending();
    });
    return link;
}

}  // namespace

RewardedAds& rewardedAds(Engine& engine) {
    return *holdRewardedAds(engine);
}

std::shared_ptr<RewardedAds> holdRewardedAds(Engine& engine) {
    EngineAds& link = linkOf(engine);
    if (link.plugged)
        return std::shared_ptr<RewardedAds>(std::shared_ptr<void>(), link.plugged);  // not owned
    if (!link.none) link.none = std::make_shared<NoRewardedAds>();
    return link.none;
}

void plugRewardedAds(Engine& engine, RewardedAds* network) {
    linkOf(engine).plugged = network;
}

}  // namespace qm
