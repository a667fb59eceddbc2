#pragma once
// PendingPowerUpRewards: the power-up videos asked for in this run that have not paid yet. A video may end
// after the level that asked for it: the player closed the offer and played on, the level ended, the scene
// changed. The reward is then paid to the saved state alone (one unit and the video's coins), once; while a
// level's PowerUpsController is in play, that controller pays it instead, with its pop-up and sound.
//
// One instance for the run, on an object of its own that survives scene loads, made by the first request and
// registered with the bus at once (a video service may answer within the request).
#include <array>

#include "core/bus/notification_names.h"
#include "platform/object/component.h"
#include "platform/object/handle.h"

namespace qm {
class Engine;
}

class PendingPowerUpRewards : public qm::Behaviour<PendingPowerUpRewards> {
  public:
    // Videos asked for and not paid, by power-up (colour bomb first).
    std::array<int, 4> asked{};

    static void declareHandlers(qm::HandlerTable::Builder<PendingPowerUpRewards>& t) {
        t.on(msg::RewardedColorBomb, &PendingPowerUpRewards::RewardedColorBomb);
        t.on(msg::RewardedCrossBomb, &PendingPowerUpRewards::RewardedCrossBomb);
        t.on(msg::RewardedMagicTouch, &PendingPowerUpRewards::RewardedMagicTouch);
        t.on(msg::RewardedFreezeTouch, &PendingPowerUpRewards::RewardedFreezeTouch);
    }

    // The run's instance, made when there is none.
    static PendingPowerUpRewards& of(qm::Engine& engine);
    // The run's instance, or null when nothing was asked for yet.
    static PendingPowerUpRewards* find();

    // A video for power-up n (1-4) was asked for.
    void asking(int n);
    // A video for power-up n is being paid: one asked video of that kind is settled. False when none was
    // outstanding.
    bool settle(int n);

    void RewardedColorBomb() { paid(1); }
    void RewardedCrossBomb() { paid(2); }
    void RewardedMagicTouch() { paid(3); }
    void RewardedFreezeTouch() { paid(4); }

  private:
    void paid(int n);
    static inline qm::Handle<PendingPowerUpRewards> instance_;
};
