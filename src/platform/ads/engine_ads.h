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
class RewardedAds;

RewardedAds& rewardedAds(Engine& engine);
void plugRewardedAds(Engine& engine, RewardedAds* network);
// The same network, for a listener that leaves it in its onDestroy: the engine drops its link (and its own
// NoRewardedAds) before the scenes' objects are torn down, so a listener keeps the network it joined; the
// engine's own stays alive while held (a plugged one outlives its plugging anyway).
std::shared_ptr<RewardedAds> holdRewardedAds(Engine& engine);

}  // namespace qm
