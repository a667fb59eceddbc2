#pragma once
// Idle life for menu widgets, on real time, moved about 20 times a second (an idle window draws only the
// frames in which something moved; each move is shown at once, not blended between steps, so the frames in
// between stay the same and cost nothing): a gentle bob of a widget around its place, and a pulse of a
// button while it shows one picture (the map's next level, which invites the tap).
#include "platform/math/vec2.h"
#include "platform/object/component.h"
#include "platform/render/sprite.h"

namespace qm {
class Engine;
}

namespace kit {

// How often idle motion moves (seconds).
inline constexpr float kMoveEverySec = 0.05f;

// True in the frames where idle motion moves: one beat every kMoveEverySec of the engine's real time, the
// same for every moving thing, so that they all move in the same frames and the others are not drawn.
// `lastBeat` is the caller's (start it at -1).
bool motionBeat(const qm::Engine& engine, long& lastBeat);

class IdleBob : public qm::Behaviour<IdleBob> {
  public:
    float amplitude = 10.0f;  // canvas units up and down
    float periodSec = 3.0f;
    float phaseSec = 0.0f;

    void start() override;
    void update() override;

  private:
    qm::Vec2 home_{};
    float clock_ = 0.0f;
    long beat_ = -1;
};

class PulseWhileShowing : public qm::Behaviour<PulseWhileShowing> {
  public:
    qm::SpriteRef sprite;  // pulses while the object's image shows this picture
    float amount = 0.06f;
    float periodSec = 1.4f;

    void update() override;

  private:
    float clock_ = 0.0f;
    long beat_ = -1;
    bool pulsing_ = false;
};

}  // namespace kit
