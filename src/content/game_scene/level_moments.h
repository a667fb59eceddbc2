#pragma once
// The big moments of a level's end, marked on its end panels:
//  - the success panel counts the stars in one by one (the one-star display, then two, then three, each with
//    its chime; the last one keeps the result display's fanfare);
//  - a final level won (its knight freed) gets its own celebration there: the freed knight in a glow with a
//    ring of stars, the world's completion line and a fanfare;
//  - a final level lost for want of a star says so on the game-over panel ("Three stars free the knight -
//    you had two") beside the stars it had, instead of looking like a time-out.
// Each sits on its panel and acts when the panel is shown; the counting runs on real time.
#include <array>

#include "platform/audio/audio_clip.h"
#include "platform/object/component.h"
#include "platform/object/handle.h"

class GameController;

namespace gamescene {

class SuccessMoments : public qm::Behaviour<SuccessMoments> {
  public:
    static constexpr float kStarStepSec = 0.4f;

    qm::Handle<GameController> controller;
    // Child w - 1: world w's freed knight, its glow and stars, and its completion line.
    qm::Handle<qm::GameObject> knightFreed;
    qm::AudioClipRef starSfx;
    qm::AudioClipRef fanfareSfx;

    void onEnable() override;
    void update() override;
    // The stars shown so far while counting in (the result once done).
    int starsShown() const { return shown_; }

  private:
    void showRank(int stars);
    int shown_ = 0;
    int target_ = 0;
    double nextAt_ = 0.0;
};

class ShortOfStars : public qm::Behaviour<ShortOfStars> {
  public:
    qm::Handle<GameController> controller;
    // Index n: the line and the star display for a final met with n stars (0 to 2).
    std::array<qm::Handle<qm::GameObject>, 3> lines;
    std::array<qm::Handle<qm::GameObject>, 3> stars;

    void onEnable() override;
};

}  // namespace gamescene
